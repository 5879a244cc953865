#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/routine.h"
#include "engine/net/web_transport.h"

namespace tobrin::cloud {

// A plain request to any server but the game's web service.
class IWebRequest {
 public:
  virtual ~IWebRequest() = default;
  virtual Routine WaitForCompletion() = 0;
  // Cancels it if it is still open.
  virtual void Dispose() = 0;

  virtual bool IsDone() const = 0;
  virtual const std::string& Url() const = 0;
  // Nothing when the transfer and its status were fine.
  virtual std::optional<std::string> Error() const = 0;
  // The body as it came, for as long as the request lives: an answer of megabytes is never copied to be read.
  virtual const std::string& Text() const = 0;
  const std::string& Bytes() const { return Text(); }
  virtual WebHeaders ResponseHeaders() const = 0;
};

using WebForm = std::vector<FormPart>;

OutgoingRequest PostOf(std::string url, WebForm form);
OutgoingRequest PostOf(std::string url, std::string postData, WebHeaders headers);

class IWebRequestFactory {
 public:
  virtual ~IWebRequestFactory() = default;
  virtual std::shared_ptr<IWebRequest> Create(OutgoingRequest request) = 0;

  std::shared_ptr<IWebRequest> CreateRequest(std::string url) { return Create({.url = std::move(url)}); }
  std::shared_ptr<IWebRequest> CreateRequest(std::string url, WebForm form) {
    return Create(PostOf(std::move(url), std::move(form)));
  }
  std::shared_ptr<IWebRequest> CreateRequest(std::string url, std::string postData, WebHeaders headers = {}) {
    return Create(PostOf(std::move(url), std::move(postData), std::move(headers)));
  }
};

// Its requests start as they are made, and post a text as it is.
class WWWFactory final : public IWebRequestFactory {
 public:
  std::shared_ptr<IWebRequest> Create(OutgoingRequest request) override;
};

// Its requests start when they are waited for, and post a text percent-escaped.
class EngineWebRequestFactory final : public IWebRequestFactory {
 public:
  std::shared_ptr<IWebRequest> Create(OutgoingRequest request) override;
};

}  // namespace tobrin::cloud
