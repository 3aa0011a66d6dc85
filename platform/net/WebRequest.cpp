/*
 * Runs one request at a time along one of two paths chosen by the address. start() resets the
 * previous run, then either hands a configured libcurl handle to the owner or starts a thread that
 * reads a local file. The owner's poll() drives both on the main thread: libcurl fills the body
 * through the callbacks and ends in finish(), while a file's bytes stay in the shared FileRead
 * until finishFile() moves them over. Both paths end in State::Done, where an empty error text
 * means success. A handle must leave the owner before it is reset or freed, and a reading thread
 * must be joined before its record is dropped.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequests.h"

namespace qv {

static_assert(CURL_ERROR_SIZE <= 256, "the error buffer in WebRequest.h is too small");

// libcurl calls these from inside curl_multi_perform, that is on the main thread during poll().
struct WebRequestCallbacks {
  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    std::size_t n = size * count;
    // Checked before appending, so the body never grows past the limit. With a limit of 10 and 6
    // bytes held, 4 more are accepted and 5 more stop the transfer; the flag lets finish() name
    // the real reason.
    if (static_cast<std::int64_t>(request->body_.size() + n) > request->maxBytes_) {
      request->tooLarge_ = true;
      return 0;  // makes libcurl stop the transfer
    }
    // No exception may unwind through libcurl's C frames: an allocation failure stops the
    // transfer instead.
    try {
      request->body_.append(data, n);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return n;
  }

  static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* request = static_cast<WebRequest*>(self);
    request->total_ = total;
    request->now_ = now;
    // Zero lets the transfer go on; another value could make libcurl abort it.
    return 0;
  }
};

// owner_ reads ownOwner_, which works because the header declares ownOwner_ first and members are
// initialised in that order.
WebRequest::WebRequest() : ownOwner_(std::make_unique<WebRequests>()), owner_(ownOwner_.get()) {
  owner_->attach(this);
}

WebRequest::WebRequest(WebRequests& owner) : owner_(&owner) { owner_->attach(this); }

// What the reading thread of a file address shares with the request. The thread writes
// `body`, `error` and `tooLarge` and then sets `finished`; the request reads them only after
// it has seen `finished`, or after joining the thread.
struct WebRequest::FileRead {
  std::string path;
  std::int64_t maxBytes = 0;
  // -1 until the file has been opened and measured. This and `got` only feed progress(), so
  // relaxed ordering is enough for them.
  std::atomic<std::int64_t> length{-1};
  std::atomic<std::int64_t> got{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::string body;
  std::string error;
  bool tooLarge = false;

  void run() {
    read();
    // The release store pairs with the acquire load in fileDone(): whoever sees true also sees the
    // plain fields written before it.
    finished.store(true, std::memory_order_release);
  }

  void read() {
    int fd = files::openRegularFile(path, &error);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return;
    }
    const auto size = static_cast<std::int64_t>(st.st_size);
    // Refuses an oversized file before any memory is reserved for it. The loop below checks again,
    // because the file may grow after this measurement.
    if (size > maxBytes) {
      tooLarge = true;
      ::close(fd);
      return;
    }
    try {
      body.reserve(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      error = "cannot read " + path + ": out of memory for " + std::to_string(size) + " bytes";
      ::close(fd);
      return;
    }
    length.store(size, std::memory_order_relaxed);
    // Slice by slice, so a request given up is let go of within one slice. A file that grows
    // while being read is read on up to the limit; one that shrinks gives what is there.
    std::vector<char> slice(static_cast<std::size_t>(std::min<std::int64_t>(kFileSliceBytes, std::max<std::int64_t>(size, 65536))));
    // The buffer above holds between 64 KiB and kFileSliceBytes: a 10-byte file gets 64 KiB, a 100
    // MiB file gets 4 MiB.
    while (!cancelled.load(std::memory_order_relaxed)) {
      ssize_t n = ::read(fd, slice.data(), slice.size());
      // A signal interrupted the read before any data came; going round again also looks at the
      // cancel flag.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      if (static_cast<std::int64_t>(body.size()) + n > maxBytes) {
        tooLarge = true;
        break;
      }
      try {
        body.append(slice.data(), static_cast<std::size_t>(n));
      } catch (const std::bad_alloc&) {
        error = "cannot read " + path + ": out of memory";
        break;
      }
      got.store(static_cast<std::int64_t>(body.size()), std::memory_order_relaxed);
    }
    ::close(fd);
  }
};

// Detaching comes first because it takes the easy handle out of the multi handle, which must
// happen before the cleanup. The thread has to be joined too: destroying a joinable std::thread
// ends the program.
WebRequest::~WebRequest() {
  if (owner_) owner_->detach(this);
  stopFile();
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

namespace {

constexpr std::string_view kFileScheme = "file://";

bool isFileUrl(const std::string& url) {
  return url.size() >= kFileScheme.size() &&
         std::equal(kFileScheme.begin(), kFileScheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::string WebRequest::encodeFileUrl(const std::string& url) {
  constexpr std::string_view scheme = kFileScheme;
  if (!isFileUrl(url)) return url;
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  static const std::string_view allowed = "/:@!$&'()*+,;=~-._";
  std::string out(url, 0, scheme.size());
  for (std::size_t i = scheme.size(); i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    // A complete escape is kept so it isn't encoded twice: "%20" stays as it is, while the lone
    // percent sign in "100%" becomes "%25".
    bool keep = std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos ||
                (c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]));
    // Bytes from 0x80 up are escaped even if the locale calls them letters: the UTF-8 bytes C3 A9
    // become "%C3%A9".
    if (keep && c < 0x80) {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string WebRequest::filePath(const std::string& url) {
  if (!isFileUrl(url)) return "";
  std::string rest = url.substr(kFileScheme.size());
  for (std::string_view host : {"localhost/", "127.0.0.1/"}) {
    // Leaves the slash that ends the host, since the path starts with it: "localhost/tmp/a"
    // becomes "/tmp/a".
    if (rest.compare(0, host.size(), host) == 0) rest.erase(0, host.size() - 1);
  }
  if (rest.empty() || rest[0] != '/') return "";  // another host's file
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Decodes in a single pass: "%41" gives 4 * 16 + 1 = 65, "A", and "%2541" gives "%41", not
    // "A". An incomplete or invalid escape is copied literally.
    if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
      path += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // A NUL would cut the path short where the system reads it.
  if (path.find('\0') != std::string::npos) return "";
  return path;
}

// `why` must not be empty, because failed() tells failure from success by the error text alone.
// Data already in body_ is left there.
void WebRequest::fail(const std::string& why) {
  error_ = why;
  state_ = State::Done;
}

// The owner's destructor calls this after cancelling the request. A finished request keeps its
// result, but a later start() fails for want of an owner.
void WebRequest::ownerGone() {
  owner_ = nullptr;
  if (state_ == State::Running) fail("request abandoned: its owner was destroyed");
}

bool WebRequest::configure(const std::string& curlUrl) {
  CURL* easy = static_cast<CURL*>(easy_);
  // libcurl may fail without writing to this buffer; finish() then sees it empty and falls back to
  // the generic text for the code.
  curlError_[0] = '\0';
  bool ok = true;
  // The value goes to a variadic C function with the exact type it has here, so numeric options
  // need the L suffix. After the first refusal the remaining options are skipped and that error is
  // kept.
  auto set = [&](CURLoption option, auto value) {
    if (ok && curl_easy_setopt(easy, option, value) != CURLE_OK) {
      ok = false;
      fail(std::string("cannot set up the request: option ") + std::to_string(option) + " refused");
    }
  };
  set(CURLOPT_URL, curlUrl.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_ERRORBUFFER, curlError_.data());
  set(CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::onData);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::onProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
  set(CURLOPT_NOPROGRESS, 0L);
  // Only these schemes, and a redirect may never lead from the web into a local file.
  set(CURLOPT_PROTOCOLS_STR, "file,http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  // Certificate checks stay on: the peer's chain and the host name are both verified.
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // Signals would interrupt the app's other threads; the threaded resolver needs none.
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_USERAGENT, "Quorvel/0.1");
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  // libcurl takes 0 ms as no limit, so a tiny timeout is raised to 1 ms: 0.0004 s would otherwise
  // truncate to 0.
  if (timeoutSeconds_ > 0) {
    set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeoutSeconds_ * 1000.0)));
  }
  return ok;
}

bool WebRequest::start(const std::string& url) {
  // Must run before fileMode_ is changed below: cancel() uses the old value to decide between
  // stopping the thread and removing the handle. It also frees the handle from the multi before it
  // is reset.
  if (owner_) owner_->cancel(this);
  state_ = State::Idle;
  url_ = url;
  std::string().swap(body_);  // a restart must not keep the last body's memory
  error_.clear();
  total_ = now_ = 0;
  status_ = 0;
  tooLarge_ = false;
  stopFile();
  fileMode_ = isFileUrl(url);
  if (!owner_) {
    fail("cannot start the request: its owner was destroyed");
    return false;
  }
  if (fileMode_) return startFile();
  if (!owner_->usable()) {
    fail("cannot start the request: web requests are unavailable (libcurl could not be set up)");
    return false;
  }
  if (!easy_) {
    easy_ = curl_easy_init();
    if (!easy_) {
      fail("cannot start the request: libcurl could not make a handle");
      return false;
    }
  } else {
    // Reset puts the options back to their defaults, which is why configure() sets the whole list
    // on each start.
    curl_easy_reset(static_cast<CURL*>(easy_));
  }
  if (!configure(encodeFileUrl(url))) return false;
  state_ = State::Running;
  if (!owner_->begin(this)) {
    // begin() may already have failed the request with libcurl's own reason, leaving it Done; the
    // general text is used only when it has not.
    if (state_ == State::Running) fail("cannot start the request");
    return false;
  }
  return true;
}

bool WebRequest::startFile() {
  const std::string path = filePath(url_);
  if (path.empty()) {
    fail("cannot read " + url_ + ": not the address of a file on this machine (file:// and a full path)");
    return false;
  }
  file_ = std::make_shared<FileRead>();
  file_->path = path;
  file_->maxBytes = maxBytes_;
  try {
    // The thread holds its own shared reference, so the record exists for as long as run() uses
    // it.
    reader_ = std::thread([read = file_] { read->run(); });
  } catch (const std::system_error& e) {
    file_.reset();
    fail(std::string("cannot start the request: no thread to read the file: ") + e.what());
    return false;
  }
  state_ = State::Running;
  if (!owner_->begin(this)) {
    if (state_ == State::Running) fail("cannot start the request");
    return false;
  }
  return true;
}

bool WebRequest::fileDone() const { return file_ && file_->finished.load(std::memory_order_acquire); }

void WebRequest::stopFile() {
  if (!file_) return;
  // The flag is set before joining; otherwise the join would wait for the whole file to be read.
  file_->cancelled.store(true, std::memory_order_relaxed);
  // At most one slice away: the thread looks at the flag between slices.
  if (reader_.joinable()) reader_.join();
  file_.reset();
}

// The owner calls this once fileDone() is true and the request is off its running list, so the
// join is brief. After a read error the bytes read so far are still handed over; an oversized file
// leaves the body empty.
void WebRequest::finishFile() {
  if (reader_.joinable()) reader_.join();
  state_ = State::Done;
  if (file_->tooLarge) {
    error_ = std::string(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)) + " (limit " + std::to_string(maxBytes_) +
             " bytes)";
  } else {
    error_ = file_->error;
    body_ = std::move(file_->body);
  }
  file_.reset();
}

void WebRequest::poll() {
  if (owner_) owner_->poll();
}

void WebRequest::abort() {
  if (state_ != State::Running) return;
  // Cancelling first stops the thread or the transfer, so nothing can finish the request after it
  // is marked abandoned.
  if (owner_) owner_->cancel(this);
  fail("request abandoned");
}

void WebRequest::finish(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
  state_ = State::Done;
  // Tested before the code, because a stop from onData reaches here as a write error that would
  // hide the size limit. When libcurl itself refuses an announced size, the flag is unset and the
  // next branch reports it.
  if (tooLarge_) {
    error_ = std::string(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)) + " (limit " +
             std::to_string(maxBytes_) + " bytes)";
  } else if (code != CURLE_OK) {
    error_ = curlError_[0] != '\0' ? curlError_.data() : curl_easy_strerror(code);
  } else if (status_ >= 400) {
    error_ = "The requested URL returned error: " + std::to_string(status_);
  }
}

// A running file stays at or below 0.999 because its bytes may all be read but not yet handed
// over, and a growing file can pass its measured length. Reading 50 of 200 bytes gives 0.25; an
// empty file shows 0 until it is done.
float WebRequest::progress() const {
  if (state_ == State::Done && error_.empty()) return 1.f;
  if (fileMode_) {
    if (!file_) return 0.f;
    const std::int64_t length = file_->length.load(std::memory_order_relaxed);
    if (length <= 0) return 0.f;
    return std::clamp(static_cast<float>(file_->got.load(std::memory_order_relaxed)) / static_cast<float>(length), 0.f,
                      0.999f);
  }
  if (total_ <= 0) return 0.f;
  return std::clamp(static_cast<float>(now_) / static_cast<float>(total_), 0.f, 1.f);
}

}  // namespace qv
