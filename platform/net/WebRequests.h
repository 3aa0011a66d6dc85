// Owner of the libcurl multi handle that runs every WebRequest attached to it. The frame loop
// calls poll() once per frame; poll() moves all transfers forward without blocking and marks
// the finished ones done. Requests are attached at construction and may live longer or shorter
// than their owner: destroying the owner abandons the transfers still running (their error then
// says so), and destroying a request removes it from the owner.
//
// Main thread only (libcurl handles are not shared between threads; file addresses are read by
// threads of their requests' own, which poll() never waits for).
#pragma once

#include <cstddef>
#include <vector>

namespace qv {

class WebRequest;

class WebRequests {
 public:
  WebRequests();
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Drives every running transfer once (curl_multi_perform) and finishes the completed ones.
  // Returns at once; nothing here waits for the network.
  void poll();

  // Number of transfers currently running.
  std::size_t running() const { return running_.size(); }

  // False when libcurl could not be set up (then every request fails at start, with a reason).
  bool usable() const { return multi_ != nullptr; }

 private:
  friend class WebRequest;

  void attach(WebRequest* request);
  void detach(WebRequest* request);
  [[nodiscard]] bool begin(WebRequest* request);
  void cancel(WebRequest* request);

  void* multi_ = nullptr;  // CURLM*
  std::vector<WebRequest*> attached_;
  std::vector<WebRequest*> running_;
};

}  // namespace qv
