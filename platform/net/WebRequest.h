// One web request for a file address (file://), a web address (https://, or http://) through
// libcurl: start(url), then poll once per frame until done(). The received data, the error
// text, the progress and the HTTP status are read from the request afterwards (and, for the
// progress and the data, while it runs).
//
// Main thread only. A request belongs to a WebRequests owner that the frame loop polls; a
// request made without one gets a private owner that its own poll() drives (for tools and
// tests). start() again restarts; the destructor abandons a running transfer.
//
// - Certificates of https addresses are always checked (peer and host name); there is no way
//   to turn that off.
// - Redirects are followed (at most 10), only to http and https addresses.
// - file:// addresses are taken as the app builds them, "file://" + a path (spaces, '#', '?'
//   and non-ASCII letters as they are); a %XX escape is decoded, so a path that literally
//   contains "%20" is read as a space (filePath()). They never reach libcurl.
// - A file address is read on a thread of the request's own, never on the caller's: poll()
//   only looks whether it is done, so neither a slow disk nor a hundred MiB stall a frame, and
//   progress() grows as the slices of a few MiB come in. Only a regular file is read: a named
//   pipe, a device, a socket or a folder fails the request before anything opens it ("cannot
//   read <path>: it is a named pipe, not a regular file"), and the open never waits (see
//   files::openRegularFile). The bytes are there once the request is done.
// - An answer with an HTTP status of 400 or more is an error ("The requested URL returned
//   error: 404", as libcurl words it), and its body is still kept in text().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace qv {

class WebRequests;

class WebRequest {
 public:
  WebRequest();
  explicit WebRequest(WebRequests& owner);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Time limit for the whole transfer in seconds, counted from start(); 0 (the default) means
  // none. Applies to the next start().
  void setTimeout(double seconds) { timeoutSeconds_ = seconds; }
  double timeout() const { return timeoutSeconds_; }

  // Largest body accepted, in bytes (256 MiB by default); a larger one fails the request.
  void setMaxBytes(std::int64_t bytes) { maxBytes_ = bytes; }

  // Starts (or restarts) the request. Returns false when it could not even start; the request
  // is then done at once with the reason in error().
  bool start(const std::string& url);

  // Drives the owner (all its requests) once. The frame loop polls the owner instead.
  void poll();

  // Abandons a running transfer: done() becomes true with the error "request abandoned".
  void abort();

  bool running() const { return state_ == State::Running; }
  bool done() const { return state_ == State::Done; }

  // "" while running and after success; libcurl's own error text after a failure.
  const std::string& error() const { return error_; }
  bool failed() const { return done() && !error_.empty(); }

  // 0..1: received bytes over the announced length (0 while the length is unknown); 1 once a
  // request has succeeded.
  float progress() const;

  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }
  const std::string& text() const { return body_; }
  std::size_t receivedBytes() const { return body_.size(); }

  // HTTP status of the answer; 0 for file addresses and when no answer came.
  long status() const { return status_; }

  const std::string& url() const { return url_; }

  // The URL as handed to libcurl (file addresses percent-encoded).
  static std::string encodeFileUrl(const std::string& url);
  // The path a file address names ("" for another address or a host other than this one):
  // "file://" and an optional "localhost" taken off, %XX escapes decoded.
  static std::string filePath(const std::string& url);

  // Bytes read from a file address in one go by its reading thread.
  static constexpr std::int64_t kFileSliceBytes = std::int64_t{4} << 20;

 private:
  friend class WebRequests;
  friend struct WebRequestCallbacks;
  enum class State { Idle, Running, Done };

  struct FileRead;

  [[nodiscard]] bool configure(const std::string& curlUrl);
  bool startFile();
  // The file's reading thread is done (poll() asks) and what it read.
  bool fileDone() const;
  void finishFile();
  void stopFile();
  void finish(int curlCode);
  void fail(const std::string& why);
  void ownerGone();

  std::unique_ptr<WebRequests> ownOwner_;
  WebRequests* owner_ = nullptr;
  void* easy_ = nullptr;  // CURL*
  State state_ = State::Idle;
  std::string url_;
  std::string body_;
  std::string error_;
  std::array<char, 256> curlError_{};  // CURL_ERROR_SIZE
  std::int64_t total_ = 0;
  std::int64_t now_ = 0;
  long status_ = 0;
  bool tooLarge_ = false;
  // file:// addresses: read by `reader_` into `file_`, handed over when it is done.
  bool fileMode_ = false;
  std::shared_ptr<FileRead> file_;
  std::thread reader_;
  double timeoutSeconds_ = 0;
  std::int64_t maxBytes_ = std::int64_t{256} << 20;
};

}  // namespace qv
