/*
 * Turns one notification into a Notify method call on a private D-Bus connection. show() first
 * gets a live connection from connect(), which reuses the open one or opens and registers a new
 * one at the address that address() resolves. It then cleans the three texts with validUtf8(),
 * appends the arguments in the order the service expects, and queues and flushes the message. The
 * connection is the state shared between calls: a failed send drops it, so the next show() starts
 * again from the address lookup. Failures come back as false with the reason in `why`.
 */
#include "platform/bridge/SessionBusPresenter.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace qv {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr std::int32_t kExpireDefault = -1;  // the daemon's own display time

// A non-empty variable wins without a check that anything listens there. The fallback is used only
// if the socket file exists: XDG_RUNTIME_DIR=/run/user/1000 gives "unix:path=/run/user/1000/bus".
// The error_code form of exists() keeps a file system error from throwing; it then counts as not
// found.
std::string sessionAddress() {
  if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return env;
  if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
    std::filesystem::path socket = std::filesystem::path(runtimeDir) / "bus";
    std::error_code ec;
    if (std::filesystem::exists(socket, ec)) return "unix:path=" + socket.string();
  }
  return "";
}

}  // namespace

SessionBusPresenter::SessionBusPresenter(std::string address, std::string appName)
    : address_(std::move(address)), appName_(std::move(appName)) {}

SessionBusPresenter::~SessionBusPresenter() { disconnect(); }

// With no fixed address the environment is read again at each call, so a reconnect sees its
// current values.
std::string SessionBusPresenter::address() const { return address_.empty() ? sessionAddress() : address_; }

std::string SessionBusPresenter::validUtf8(const std::string& text) {
  // dbus_validate_utf8 stops at the first NUL, so a text with an embedded NUL would pass on its
  // front part alone; the find() catches that.
  if (dbus_validate_utf8(text.c_str(), nullptr) && text.find('\0') == std::string::npos) return text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // Sequence length from the lead byte: 0xC3 gives 2, 0xE2 gives 3, and a stray continuation
    // byte such as 0x82 gives 0, which is never accepted.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    std::string piece = n && i + n <= text.size() ? text.substr(i, n) : std::string();
    // A NUL byte would make an empty C string, which validates, so it is ruled out by hand and
    // becomes '?'.
    if (!piece.empty() && piece[0] != '\0' && dbus_validate_utf8(piece.c_str(), nullptr)) {
      out += piece;
      i += n;
    } else {
      out += '?';
      // Skips one byte, not the whole presumed sequence, so good bytes after a bad lead survive:
      // 0xC3 followed by 'A' becomes "?A".
      ++i;
    }
  }
  return out;
}

void SessionBusPresenter::disconnect() {
  if (!connection_) return;
  auto* c = static_cast<DBusConnection*>(connection_);
  // A private connection must be closed by its owner before the last reference goes; unref alone
  // is not enough.
  dbus_connection_close(c);
  dbus_connection_unref(c);
  connection_ = nullptr;
}

bool SessionBusPresenter::connect(std::string& why) {
  if (connection_ && dbus_connection_get_is_connected(static_cast<DBusConnection*>(connection_))) return true;
  // Releases a handle whose connection has dropped, before connection_ is overwritten below.
  disconnect();
  const std::string where = address();
  if (where.empty()) {
    why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* c = dbus_connection_open_private(where.c_str(), &error);
  // The bus accepts no other calls from a client until it has registered. On failure c is cleared,
  // so the branch below reports both a failed open and a failed registration from the same
  // `error`.
  if (c && !dbus_bus_register(c, &error)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  if (!c) {
    why = std::string("cannot reach the session bus: ") + (error.message ? error.message : "unknown error");
    dbus_error_free(&error);
    return false;
  }
  // libdbus would end the whole process when the bus goes away; the app only loses its
  // notifications.
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  connection_ = c;
  return true;
}

bool SessionBusPresenter::show(const std::string& title, const std::string& body, std::string& why) {
  if (!connect(why)) return false;
  auto* c = static_cast<DBusConnection*>(connection_);
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
  if (!call) {
    why = "out of memory for a notification";
    return false;
  }
  // These strings must outlive the append calls, because the char pointers below point into them.
  const std::string app = validUtf8(appName_), summary = validUtf8(title), text = validUtf8(body);
  const char* appText = app.c_str();
  const char* icon = "";
  const char* summaryText = summary.c_str();
  const char* bodyText = text.c_str();
  dbus_uint32_t replaces = 0;
  dbus_int32_t expire = kExpireDefault;
  DBusMessageIter args, actions, hints;
  dbus_message_iter_init_append(call, &args);
  // The order and types must match Notify's signature, susssasa{sv}i; `replaces` 0 asks for a new
  // notification instead of updating an earlier one. The chain stops at the first append that
  // fails.
  bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appText) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
  // The actions and hints are empty, but each array must still be opened and closed to appear in
  // the signature.
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
       dbus_message_iter_close_container(&args, &actions);
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
       dbus_message_iter_close_container(&args, &hints);
  ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
  // No reply is awaited (see the header); a missing service still shows up as an error reply
  // that nobody reads, and the next notification tries again.
  dbus_message_set_no_reply(call, TRUE);
  ok = ok && dbus_connection_send(c, call, nullptr);
  // The connection holds its own reference to a queued message, so ours is released whether or not
  // the send worked.
  dbus_message_unref(call);
  if (!ok) {
    why = "the notification could not be sent on the session bus";
    disconnect();
    return false;
  }
  // Sending only queues the message; the flush writes it out to the socket.
  dbus_connection_flush(c);
  return true;
}

}  // namespace qv
