/*
 * Wraps the engine's web request behind IWebRequest and supplies two factories for it. Both make
 * the same class and differ in when it is sent and in how a text body is written. Until it is
 * sent, a request reports that it is not done and has no error, text or headers.
 */
#include "cloud/web/web_requests.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/net/web_request.h"

namespace tobrin::cloud {
namespace {

class QuorvelWebRequest final : public Object, public IWebRequest {
 public:
  explicit QuorvelWebRequest(OutgoingRequest request) : request(std::move(request)) {}

  void Send() {
    // Sending twice does nothing, so waiting for a request that its factory has already started
    // just joins the open transfer.
    if (!sent) sent = WebRequest::Send(request);
  }

  Routine WaitForCompletion() override {
    Send();
    co_yield sent;
  }

  void Dispose() override {
    if (sent && !sent->IsDone()) sent->Abort();
  }

  bool IsDone() const override { return sent && sent->IsDone(); }
  const std::string& Url() const override { return request.url; }
  std::optional<std::string> Error() const override { return sent ? sent->Error() : std::nullopt; }
  const std::string& Text() const override {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::string kNothing;
    return sent ? sent->Text() : kNothing;
  }
  WebHeaders ResponseHeaders() const override { return sent ? sent->ResponseHeaders() : WebHeaders(); }

 private:
  OutgoingRequest request;
  std::shared_ptr<WebRequest> sent;
};

std::string PercentEscaped(std::string_view text) {
  std::string escaped;
  // Goes byte by byte, unsigned because isalnum must not get a negative value. "a b" becomes
  // "a%20b", and "=" and "&" are escaped too, as "%3D" and "%26".
  for (const unsigned char byte : text) {
    const bool isUnreserved = std::isalnum(byte) || std::string_view("-._~").find(byte) != std::string_view::npos;
    escaped += isUnreserved ? std::string(1, byte) : fmt::format("%{:02X}", byte);
  }
  return escaped;
}

}  // namespace

OutgoingRequest PostOf(std::string url, WebForm form) {
  return {.method = "POST", .url = std::move(url), .form = std::move(form)};
}

OutgoingRequest PostOf(std::string url, std::string postData, WebHeaders headers) {
  return {.method = "POST", .url = std::move(url), .headers = std::move(headers), .body = std::move(postData)};
}

std::shared_ptr<IWebRequest> WWWFactory::Create(OutgoingRequest request) {
  const auto started = std::make_shared<QuorvelWebRequest>(std::move(request));
  // QuorvelRequest only polls IsDone, which stays false for a request that was never sent, so it
  // has to be started here.
  started->Send();
  return started;
}

std::shared_ptr<IWebRequest> EngineWebRequestFactory::Create(OutgoingRequest request) {
  // Only the text body is escaped; the parts of a form go on as they are.
  request.body = PercentEscaped(request.body);
  return std::make_shared<QuorvelWebRequest>(std::move(request));
}

}  // namespace tobrin::cloud
