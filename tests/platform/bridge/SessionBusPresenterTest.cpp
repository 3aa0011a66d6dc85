// Notifications on a private session bus started by the test: a stand-in notification
// service owns org.freedesktop.Notifications and records the Notify calls it gets. Skipped
// with a message when dbus-daemon cannot be started here.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/bridge/Notifications.h"
#include "platform/bridge/SessionBusPresenter.h"
#include "platform/log/Log.h"
#include "tests/harness/TempDir.h"

namespace qv {
namespace {

// dbus-daemon --session on a socket in a temporary folder; its address is read from the pipe
// it prints to, with a bounded wait.
class PrivateBus {
 public:
  // Runs dbus-daemon as a child process and keeps the first line it prints as the address. If the
  // pipe, the fork or the daemon fails, the address stays empty, and SetUp turns that into a skip.
  explicit PrivateBus(const std::filesystem::path& dir) {
    int out[2];
    // With O_CLOEXEC the child's own copies of both pipe ends close at exec, while the dup2 copy
    // on stdout lacks the flag and stays open for the daemon to print to.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    const std::string listen = "--address=unix:dir=" + dir.string();
    // A failed fork leaves pid_ at -1. The parent then closes the last write end, so the read
    // below meets end of file and the address stays empty.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
               listen.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The line may arrive in pieces, so reading goes on until a newline is seen. Polling in slices
    // of 100 ms lets the five-second deadline be checked even when the daemon prints nothing.
    while (address_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      // When exec fails the child exits with 127 and its write end closes, so a missing
      // dbus-daemon ends the wait here instead of at the deadline.
      if (n <= 0) break;
      address_.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // Text without its newline may be a cut-off address, so it is dropped rather than used.
    if (auto end = address_.find('\n'); end != std::string::npos) {
      address_.resize(end);
    } else {
      address_.clear();
    }
  }
  ~PrivateBus() {
    // The guard matters because kill with a pid of -1 would signal every process this user may
    // signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// Owns the notification service's name on the bus and records summary and body of each
// Notify call, answering with an id as a real daemon does.
class FakeNotificationService {
 public:
  // Opens a connection of its own, registers it and claims the name, in that order, since the bus
  // accepts no other call before registration. The thread starts after all three succeed;
  // otherwise ready_ stays false.
  explicit FakeNotificationService(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    if (connection_ && dbus_bus_register(connection_, &error) &&
        dbus_bus_request_name(connection_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
      ready_ = true;
      thread_ = std::thread([this] { serve(); });
    }
    dbus_error_free(&error);
  }
  // The thread must be joined before the connection is closed, as serve() uses it until it sees
  // stop_. Closing it here is allowed because the connection is private; libdbus forbids closing
  // shared ones.
  ~FakeNotificationService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (connection_) {
      dbus_connection_close(connection_);
      dbus_connection_unref(connection_);
    }
  }
  bool ready() const { return ready_; }
  // Checks every 5 ms until at least count calls are recorded. After five seconds it returns what
  // there is, so a failed comparison shows the calls that did arrive.
  std::vector<std::string> waitFor(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        // The lock ends with this inner block, before the sleep, so that serve() can record in the
        // meantime.
        std::lock_guard lock(mutex_);
        if (calls_.size() >= count) return calls_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void serve() {
    // Waits at most 20 ms for traffic, which bounds how long the destructor waits for the join. A
    // lost connection returns false and ends the loop too.
    while (!stop_ && dbus_connection_read_write(connection_, 20)) {
      while (DBusMessage* m = dbus_connection_pop_message(connection_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
          const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
          dbus_uint32_t replaces = 0;
          DBusError error;
          dbus_error_init(&error);
          // Reads the five leading arguments; libdbus accepts a list that stops before the
          // message's last argument. The strings point into the message, so they are copied into
          // calls_ before it is released.
          if (dbus_message_get_args(m, &error, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32, &replaces, DBUS_TYPE_STRING,
                                    &icon, DBUS_TYPE_STRING, &summary, DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID)) {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::string(app) + "|" + summary + "|" + body);
          }
          dbus_error_free(&error);
          if (!dbus_message_get_no_reply(m)) {
            DBusMessage* reply = dbus_message_new_method_return(m);
            dbus_uint32_t id = 1;
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            dbus_connection_send(connection_, reply, nullptr);
            dbus_message_unref(reply);
          }
        }
        dbus_message_unref(m);
      }
    }
  }

  DBusConnection* connection_ = nullptr;
  bool ready_ = false;
  // Set by the destroying thread and read by the serving one, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards calls_, which serve() fills while the test thread reads it in waitFor().
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

class SessionBusPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = std::make_unique<PrivateBus>(dir_.path());
    if (bus_->address().empty()) GTEST_SKIP() << "dbus-daemon could not be started here; no private session bus";
    service_ = std::make_unique<FakeNotificationService>(bus_->address());
    if (!service_->ready()) GTEST_SKIP() << "could not own the notification service's name on the private bus";
  }

  // Members are destroyed in reverse order: the service disconnects before the daemon is stopped,
  // and the daemon is gone before the folder that holds its socket.
  test::TempDir dir_{"quorvel-bus"};
  std::unique_ptr<PrivateBus> bus_;
  std::unique_ptr<FakeNotificationService> service_;
};

// The store reads now by reference. Sent at 5000 with a delay of 60, the texts are looked at when
// the clock is 5061 and again at 5121, which gives the two calls in order. D-Bus strings must be
// valid UTF-8, so the lone 0xff byte has to arrive as a question mark.
TEST_F(SessionBusPresenterTest, ADueNotificationBecomesANotifyCallOnTheSessionBus) {
  SessionBusPresenter presenter(bus_->address());
  std::int64_t now = 5000;
  Notifications store(Notifications::fileIn(dir_.path()), [&] { return now; });
  store.setPresenter(&presenter);
  store.sendNotification({"", "Time for a mix", "bad \xff byte"}, 60);
  now += 61;
  store.update();
  now += 60;
  store.update();
  auto calls = service_->waitFor(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"Quorvel|Quorvel|Time for a mix", "Quorvel|Quorvel|bad ? byte"}));
}

TEST(SessionBusFallback, WithoutABusANotificationIsOneLogLineAndAThrowingServiceIsCaught) {
  test::TempDir dir{"quorvel-nobus"};
  std::vector<std::string> lines;
  int listener = log::addListener([&](log::Level, const std::string& m) { lines.push_back(m); });
  struct Throwing final : NotificationPresenter {
    bool show(const std::string&, const std::string&, std::string&) override { throw std::runtime_error("boom"); }
  } throwing;
  SessionBusPresenter nowhere("unix:path=" + (dir.path() / "no-bus").string());
  // Both ways of failing, an address where nobody listens and a presenter that throws, must lead
  // to the same log lines.
  for (NotificationPresenter* presenter : std::initializer_list<NotificationPresenter*>{&nowhere, &throwing}) {
    lines.clear();
    std::int64_t now = 100;
    Notifications store(Notifications::fileIn(dir.path()), [&] { return now; });
    store.setPresenter(presenter);
    store.sendNotification({"hello"}, 10);
    // Drops whatever was logged while the notification was being queued, so that the count below
    // covers the update alone.
    lines.clear();
    now += 11;
    store.update();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("notification: Quorvel: hello [not shown on the desktop: ", 0), 0u) << lines[0];
    now += 10;
    store.update();
    EXPECT_EQ(lines.back(), "notification: Quorvel: hello") << "the reason is told once";
    EXPECT_EQ(store.currentMessage(), "hello");
  }
  log::removeListener(listener);
}

}  // namespace
}  // namespace qv
