// Shows notifications through the freedesktop notification service
// (org.freedesktop.Notifications, method Notify) on the D-Bus session bus, with libdbus. The
// bus is the one named by DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that
// exists; there is no auto-launching of a bus. Connects at the first notification and again
// after a failure; the call is sent without waiting for the service's reply, so a slow
// notification daemon never stalls a frame. Texts that are not valid UTF-8 are repaired
// ('?' for bad bytes) because the bus refuses them.
//
// Main thread.
#pragma once

#include <string>

#include "platform/bridge/NotificationPresenter.h"

namespace qv {

class SessionBusPresenter final : public NotificationPresenter {
 public:
  // `address` "" = the user's session bus as above; tests pass a private bus's address.
  explicit SessionBusPresenter(std::string address = "", std::string appName = "Quorvel");
  ~SessionBusPresenter() override;
  SessionBusPresenter(const SessionBusPresenter&) = delete;
  SessionBusPresenter& operator=(const SessionBusPresenter&) = delete;

  [[nodiscard]] bool show(const std::string& title, const std::string& body, std::string& why) override;

  // The address used, "" when none could be found.
  std::string address() const;
  static std::string validUtf8(const std::string& text);

 private:
  [[nodiscard]] bool connect(std::string& why);
  void disconnect();

  std::string address_;
  std::string appName_;
  void* connection_ = nullptr;  // DBusConnection*
};

}  // namespace qv
