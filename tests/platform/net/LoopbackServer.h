// A tiny HTTP/1.1 server on 127.0.0.1 for the web request tests: one thread accepts, one
// thread per connection answers from a fixed set of paths. Nothing leaves the machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

// The acceptor thread hands each connection to a worker, which reads one request, answers it and
// closes. Workers stay in the list until the destructor joins them, so a server is meant to live
// for a test, not for long.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so parallel test runs do not collide; getsockname
    // then tells which it was.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last: the socket already listens and the port is known, so url() holds as soon as
    // the constructor returns.
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackServer() {
    // The order matters. The flag ends the polling loops, release() wakes a worker held in
    // "/half", and the acceptor is joined before the workers because it may still add one to the
    // list.
    stop_ = true;
    release();
    acceptor_.join();
    for (std::thread& t : workers_) t.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // "/half" sends half of its body and waits for this before sending the rest.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

  int requestsServed() const { return served_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms limit brings the loop back to check stop_ even when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  static void sendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      // send may take only part of the data, so the loop goes on from there. MSG_NOSIGNAL turns a
      // client that hung up into an error return instead of a SIGPIPE that would end the test
      // program.
      ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  static std::string reply(int code, const std::string& reason, const std::string& body,
                           const std::string& extra = "") {
    // Each line in `extra` must bring its own "\r\n", as the blank line that ends the headers
    // follows directly.
    return "HTTP/1.1 " + std::to_string(code) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra +
           "\r\n" + body;
  }

  void serve(int fd) {
    std::string request;
    char buffer[4096];
    // A request may come in pieces; the blank line marks the end of its headers.
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    if (request.size() < 5) {  // the client went away before asking anything
      ::close(fd);
      return;
    }
    // Takes a three-letter method for granted: in "GET /hello HTTP/1.1" the path starts at 4 and
    // the next space is at 10, which leaves 6 characters.
    std::string path = request.substr(4, request.find(' ', 4) - 4);
    // Counted before the answer goes out, so a client that has its reply finds itself included;
    // unknown paths count too.
    ++served_;
    if (path == "/hello") {
      sendAll(fd, reply(200, "OK", "hello from loopback"));
    } else if (path == "/missing") {
      sendAll(fd, reply(404, "Not Found", "no such page"));
    } else if (path == "/empty") {
      sendAll(fd, reply(200, "OK", ""));
    } else if (path == "/to-file") {
      sendAll(fd, reply(302, "Found", "", "Location: file:///etc/hostname\r\n"));
    } else if (path == "/to-hello") {
      sendAll(fd, reply(302, "Found", "", "Location: /hello\r\n"));
    } else if (path == "/half") {
      std::string body(1000, 'h');
      std::string all = reply(200, "OK", body);
      // Counted from the end, so the first part holds all the headers and 500 of the 1000 body
      // bytes.
      std::size_t split = all.size() - 500;
      sendAll(fd, all.substr(0, split));
      std::unique_lock lock(mutex_);
      // The condition also covers a release() that came before the request, which then does not
      // wait at all.
      wake_.wait(lock, [this] { return released_ || stop_.load(); });
      lock.unlock();
      sendAll(fd, all.substr(split));
    } else if (path == "/silent") {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      sendAll(fd, reply(500, "Server Error", "unknown path"));
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  std::thread acceptor_;
  std::vector<std::thread> workers_;  // touched by the acceptor thread only until the join
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_ and never set back: after one release() every later "/half" is sent without
  // a pause.
  bool released_ = false;
};

}  // namespace qv::test
