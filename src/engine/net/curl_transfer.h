#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/curl_library.h"
#include "engine/net/web_transport.h"

namespace tobrin::engine {

// What the main thread and the worker share of one request.
struct TransferState {
  explicit TransferState(OutgoingRequest request) : request(std::move(request)) {}

  const OutgoingRequest request;
  // The worker's until `finished` is set.
  IncomingResponse response;
  std::atomic<float> progress = 0;
  std::atomic<bool> finished = false;
  std::atomic<bool> cancelled = false;
};

// One request as a libcurl handle. Worker thread only.
class CurlTransfer {
 public:
  // Throws ArgumentError for a request that cannot be sent as it is.
  CurlTransfer(std::shared_ptr<TransferState> state, const std::filesystem::path& loopbackCertificate);
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* Handle() const { return handle.get(); }
  bool IsCancelled() const { return state->cancelled; }
  // Hands the outcome to the main thread.
  void Finish(CURLcode result);

 private:
  struct Free {
    void operator()(CURL* easy) const { CurlLibrary::Get().easyCleanup(easy); }
    void operator()(curl_slist* list) const { CurlLibrary::Get().slistFreeAll(list); }
    void operator()(curl_mime* mime) const { CurlLibrary::Get().mimeFree(mime); }
  };

  template <class Value>
  void Set(CURLoption option, Value value);
  void SetDestination(const std::filesystem::path& loopbackCertificate);
  void SetTimeLimits();
  void SetHeaders();
  void SetBody();
  void SetMultipartBody();
  void SetCallbacks();

  const CurlLibrary& curl = CurlLibrary::Get();
  std::shared_ptr<TransferState> state;
  char errorText[CURL_ERROR_SIZE] = {};
  std::string encodedForm;
  std::unique_ptr<curl_slist, Free> headers;
  std::unique_ptr<curl_mime, Free> multipart;
  std::unique_ptr<CURL, Free> handle;
};

}  // namespace tobrin::engine
