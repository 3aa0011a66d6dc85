#include "platform/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"

namespace qv {

WebRequests::WebRequests() {
  // curl_global_init is not thread-safe and must run once before any other libcurl call.
  static std::once_flag once;
  static CURLcode globalResult = CURLE_OK;
  std::call_once(once, [] { globalResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (globalResult != CURLE_OK) {
    log::error(std::string("net: libcurl could not be set up: ") + curl_easy_strerror(globalResult));
    return;
  }
  multi_ = curl_multi_init();
  if (!multi_) log::error("net: libcurl could not make a multi handle; web requests will fail");
}

WebRequests::~WebRequests() {
  // Copy: ownerGone() leaves the request without an owner, and it must not call back in.
  std::vector<WebRequest*> requests = attached_;
  for (WebRequest* request : requests) {
    cancel(request);
    request->ownerGone();
  }
  attached_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequests::attach(WebRequest* request) { attached_.push_back(request); }

void WebRequests::detach(WebRequest* request) {
  cancel(request);
  std::erase(attached_, request);
}

bool WebRequests::begin(WebRequest* request) {
  if (request->fileMode_) {  // read by the request's own thread; poll() only looks
    running_.push_back(request);
    return true;
  }
  if (!multi_) return false;
  CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), request->easy_);
  if (rc != CURLM_OK) {
    request->fail(std::string("cannot start the request: ") + curl_multi_strerror(rc));
    return false;
  }
  running_.push_back(request);
  return true;
}

void WebRequests::cancel(WebRequest* request) {
  auto it = std::find(running_.begin(), running_.end(), request);
  if (it == running_.end()) return;
  running_.erase(it);
  if (request->fileMode_) {
    request->stopFile();
  } else {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), request->easy_);
  }
}

void WebRequests::poll() {
  // File addresses: their threads read; here they are only handed over once done.
  std::vector<WebRequest*> finishedFiles;
  for (WebRequest* request : running_) {
    if (request->fileMode_ && request->fileDone()) finishedFiles.push_back(request);
  }
  for (WebRequest* request : finishedFiles) {
    std::erase(running_, request);
    request->finishFile();
  }
  if (!multi_ || running_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int stillRunning = 0;
  // curl_multi_perform only does what the sockets allow right now; it never waits. File
  // addresses never reach libcurl: it would open and read them inside this call.
  CURLMcode rc = curl_multi_perform(multi, &stillRunning);
  if (rc != CURLM_OK) {
    log::error(std::string("net: ") + curl_multi_strerror(rc));
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* request = reinterpret_cast<WebRequest*>(priv);
    if (std::find(running_.begin(), running_.end(), request) == running_.end()) continue;
    int result = msg->data.result;
    // The message points into the handle; take everything before the handle leaves the multi.
    cancel(request);
    request->finish(result);
  }
}

}  // namespace qv
