/*
 * Takes one libcurl easy handle through its life: start resets the request, configures the handle
 * and adds it to the owner's multi handle, the owner's poll drives the callbacks that fill body_,
 * and finish turns the result code into the done state and the error text. A file address takes
 * several such rounds, a length probe and then ranged transfers, with finish putting the handle
 * back in for the next one. The handle must be out of the multi before it is reconfigured or
 * freed, so start, abort and the destructor first go through the owner's cancel or detach.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "platform/log/Log.h"
#include "platform/net/WebRequests.h"

namespace qv {

// The header does without the curl include and so spells the size as 256; libcurl may write up to
// CURL_ERROR_SIZE bytes into that buffer.
static_assert(CURL_ERROR_SIZE <= 256, "the error buffer in WebRequest.h is too small");

// libcurl calls these from inside curl_multi_perform, that is on the main thread during poll().
struct WebRequestCallbacks {
  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    std::size_t n = size * count;
    // Checked before the append, so a chunk that crosses the limit is not stored even in part. It
    // also stops bodies whose length was not announced beforehand. The flag lets finish tell this
    // stop from other write errors.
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

  // Returning 0 lets the transfer go on; another value would make libcurl abort it. total stays 0
  // until the length is known, and progress() then reports 0.
  static int onProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* request = static_cast<WebRequest*>(self);
    if (request->fileMode_) return 0;  // a slice's own numbers say nothing about the file
    request->total_ = total;
    request->now_ = now;
    return 0;
  }
};

// ownOwner_ is declared before owner_, so it is already built when owner_ takes its address.
WebRequest::WebRequest() : ownOwner_(std::make_unique<WebRequests>()), owner_(ownOwner_.get()) {
  owner_->attach(this);
}

WebRequest::WebRequest(WebRequests& owner) : owner_(&owner) { owner_->attach(this); }

// Detaching comes first because it takes the handle out of the multi, which libcurl requires
// before the handle is freed. A private owner is still alive here, since members are destroyed
// after this body, and by then it no longer lists this request.
WebRequest::~WebRequest() {
  if (owner_) owner_->detach(this);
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
    bool keep = std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos ||
                (c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]));
    // isalnum may accept bytes above 0x7F in some locales; the second test has them escaped all
    // the same, so a UTF-8 "é" gives "%C3%A9".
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

// Records the outcome only and leaves the handle where it is, so a running transfer has to be
// cancelled before this is called. The text must not be empty, because failed() takes an empty
// error for success.
void WebRequest::fail(const std::string& why) {
  error_ = why;
  state_ = State::Done;
}

// Called by the owner's destructor after it has cancelled the transfer. A request that is idle or
// done keeps its state and data, but a later start() fails.
void WebRequest::ownerGone() {
  owner_ = nullptr;
  if (state_ == State::Running) fail("request abandoned: its owner was destroyed");
}

bool WebRequest::configure(const std::string& curlUrl) {
  CURL* easy = static_cast<CURL*>(easy_);
  curlError_[0] = '\0';
  bool ok = true;
  // After the first refusal the remaining options are skipped and configure returns false, so a
  // half-configured handle is never started. libcurl copies string options, which lets curlUrl be
  // a temporary.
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
  // libcurl takes 0 ms as no limit, so a tiny positive timeout such as 0.0004 s is raised to 1 ms.
  if (timeoutSeconds_ > 0) {
    set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeoutSeconds_ * 1000.0)));
  }
  return ok;
}

bool WebRequest::start(const std::string& url) {
  // Takes a transfer that is still running out of the multi before its handle is reset and its
  // buffers are cleared; it does nothing when none is running.
  if (owner_) owner_->cancel(this);
  state_ = State::Idle;
  url_ = url;
  std::string().swap(body_);  // a restart must not keep the last body's memory
  error_.clear();
  total_ = now_ = 0;
  status_ = 0;
  tooLarge_ = false;
  fileMode_ = isFileUrl(url);
  probing_ = fileMode_;
  fileLength_ = -1;
  sliceStart_ = 0;
  if (!owner_) {
    fail("cannot start the request: its owner was destroyed");
    return false;
  }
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
    // Resetting drops the options of the last run, among them a file slice's range, which would
    // otherwise cut the next download short. Open connections are kept for reuse.
    curl_easy_reset(static_cast<CURL*>(easy_));
  }
  if (!configure(encodeFileUrl(url))) return false;
  // libcurl reads a local file in one go inside a single perform call; asking for the length
  // first lets the body come in slices instead.
  if (probing_ && curl_easy_setopt(static_cast<CURL*>(easy_), CURLOPT_NOBODY, 1L) != CURLE_OK) {
    // Without the probe the file is read whole, like a web address.
    probing_ = fileMode_ = false;
  }
  // Set before begin(), which may call fail() and so move the state to Done; the test below adds a
  // general reason only when begin() gave none.
  state_ = State::Running;
  if (!owner_->begin(this)) {
    if (state_ == State::Running) fail("cannot start the request");
    return false;
  }
  return true;
}

void WebRequest::poll() {
  if (owner_) owner_->poll();
}

void WebRequest::abort() {
  if (state_ != State::Running) return;
  if (owner_) owner_->cancel(this);
  fail("request abandoned");
}

// Asks for the bytes that follow what body_ already holds. Ranges include both ends: a file of
// 10485760 bytes is read as 0-4194303, 4194304-8388607 and 8388608-10485759.
bool WebRequest::nextFileSlice() {
  CURL* easy = static_cast<CURL*>(easy_);
  auto from = static_cast<std::int64_t>(body_.size());
  std::int64_t to = std::min(fileLength_, from + kFileSliceBytes) - 1;
  std::string range = std::to_string(from) + "-" + std::to_string(to);
  sliceStart_ = from;
  curlError_[0] = '\0';
  // The probe left the handle in header-only mode, which has to be undone before a body can
  // arrive.
  if (curl_easy_setopt(easy, CURLOPT_NOBODY, 0L) != CURLE_OK ||
      curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str()) != CURLE_OK) {
    fail("cannot read the file in slices");
    return false;
  }
  if (!owner_) {
    fail("request abandoned: its owner was destroyed");
    return false;
  }
  state_ = State::Running;
  return owner_->begin(this);
}

// The owner calls this after taking the handle out of the multi, so the handle can be changed and
// added again here. Returning early with the state at Running means another round follows on a
// later poll.
void WebRequest::finish(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  CURL* easy = static_cast<CURL*>(easy_);
  if (fileMode_ && code == CURLE_OK && !tooLarge_) {
    bool justProbed = probing_;
    if (probing_) {
      probing_ = false;
      curl_off_t length = -1;
      curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      fileLength_ = length;
      if (fileLength_ < 0) {
        // No length (not a plain file): read it whole the ordinary way.
        fileMode_ = false;
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        state_ = State::Running;
        if (owner_ && owner_->begin(this)) return;
      } else if (fileLength_ > maxBytes_) {
        tooLarge_ = true;
      } else {
        // Reserving the full length once keeps the slices from reallocating the body, and a lack
        // of memory shows up before anything is read.
        try {
          body_.reserve(static_cast<std::size_t>(fileLength_));
        } catch (const std::bad_alloc&) {
          fail("cannot read " + url_ + ": out of memory for " + std::to_string(fileLength_) + " bytes");
          return;
        }
      }
    }
    // A slice that brings nothing means the file shrank while being read: what came is all.
    bool shrank = !justProbed && static_cast<std::int64_t>(body_.size()) == sliceStart_;
    if (!tooLarge_ && fileMode_ && !shrank && static_cast<std::int64_t>(body_.size()) < fileLength_) {
      if (nextFileSlice()) return;
      if (state_ == State::Done) return;  // nextFileSlice failed and said why
    }
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
  state_ = State::Done;
  // Tested before the result code, because a stop from onData arrives as a plain write error that
  // would hide the real reason.
  if (tooLarge_) {
    error_ = std::string(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)) + " (limit " +
             std::to_string(maxBytes_) + " bytes)";
  } else if (code != CURLE_OK) {
    // libcurl does not fill the buffer for every failure; the general text for the code then
    // stands in.
    error_ = curlError_[0] != '\0' ? curlError_.data() : curl_easy_strerror(code);
  } else if (status_ >= 400) {
    error_ = "The requested URL returned error: " + std::to_string(status_);
  }
}

// With 8 MiB of a 10 MiB file read this gives 0.8. A failed request stays at the share it had
// reached, and an empty file still ends at 1 through the first test.
float WebRequest::progress() const {
  if (state_ == State::Done && error_.empty()) return 1.f;
  if (fileMode_) {
    if (fileLength_ <= 0) return 0.f;
    return std::clamp(static_cast<float>(body_.size()) / static_cast<float>(fileLength_), 0.f, 1.f);
  }
  if (total_ <= 0) return 0.f;
  return std::clamp(static_cast<float>(now_) / static_cast<float>(total_), 0.f, 1.f);
}

}  // namespace qv
