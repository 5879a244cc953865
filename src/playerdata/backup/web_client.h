#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "boot/fibers/fiber.h"

// A small client for posting a form to a server that is not the game's web service: one request at a time.
namespace tobrin::playerdata {

struct BinaryData {
  std::string FieldName;
  std::string Bytes;
  std::string FileName;
  std::string MimeType;
};

class WebForm {
 public:
  // A field name may come once.
  void AddField(std::string key, std::string value);
  // The form's one file part, in place of any earlier one.
  void AddBinaryData(std::string fieldName, std::string bytes, std::string fileName, std::string mimeType);

  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }
  const std::optional<BinaryData>& File() const { return file; }

 private:
  std::vector<std::pair<std::string, std::string>> fields;
  std::optional<BinaryData> file;
};

struct HttpRequest {
  std::string Method = "POST";
  std::string Url;
  std::optional<WebForm> Form;
  std::map<std::string, std::string> Headers;

  void AddHeader(std::string headerKey, std::string headerValue) {
    Headers[std::move(headerKey)] = std::move(headerValue);
  }
};

struct HttpResponse {
  static HttpResponse WithNetworkError() { return {.StatusCode = -1, .WasNetworkError = true}; }
  static HttpResponse WithBody(int64_t statusCode, std::string body) { return {statusCode, std::move(body), false}; }

  bool WasSuccessful() const { return StatusCode < 400; }
  bool HasFailed() const { return StatusCode > 399; }

  int64_t StatusCode = 0;
  std::optional<std::string> Body;
  bool WasNetworkError = false;
};

class IWebClient {
 public:
  virtual ~IWebClient() = default;
  // A request made while another is on its way is dropped, and its callback never called.
  virtual void Send(HttpRequest httpRequest, std::function<void(const HttpResponse&)> onResponse) = 0;
};

// Over the engine's web requests. An exchange that takes longer than 30 seconds ends as a network error.
class EngineWebClient final : public IWebClient {
 public:
  static constexpr std::chrono::seconds kTimeout{30};

  ~EngineWebClient() override { fiber.Terminate(); }
  void Send(HttpRequest httpRequest, std::function<void(const HttpResponse&)> onResponse) override;

 private:
  static Routine Exchange(HttpRequest httpRequest, std::function<void(const HttpResponse&)> onResponse);

  Fiber fiber;
};

struct WebClientFactory {
  static std::shared_ptr<IWebClient> Create() { return std::make_shared<EngineWebClient>(); }
};

}  // namespace tobrin::playerdata
