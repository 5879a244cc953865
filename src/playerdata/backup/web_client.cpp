/*
 * Posts a form through the engine's web requests and hands the answer to a callback. Send starts
 * Exchange on the client's one fiber; Exchange copies the form into an outgoing request, suspends
 * until the engine is done with it, and then reports either a network error or the status with its
 * body.
 */
#include "playerdata/backup/web_client.h"

#include "base/error.h"
#include "engine/net/web_request.h"

namespace tobrin::playerdata {

void WebForm::AddField(std::string key, std::string value) {
  for (const auto& [name, _] : fields) {
    if (name == key) throw ArgumentError("The form has a field \"" + key + "\" already.");
  }
  fields.emplace_back(std::move(key), std::move(value));
}

void WebForm::AddBinaryData(std::string fieldName, std::string bytes, std::string fileName, std::string mimeType) {
  file = BinaryData{std::move(fieldName), std::move(bytes), std::move(fileName), std::move(mimeType)};
}

void EngineWebClient::Send(HttpRequest httpRequest, std::function<void(const HttpResponse&)> onResponse) {
  if (!fiber.IsTerminated()) return;
  fiber.Start(Exchange(std::move(httpRequest), std::move(onResponse)));
}

Routine EngineWebClient::Exchange(HttpRequest httpRequest, std::function<void(const HttpResponse&)> onResponse) {
  // The comparison is exact, so "post" is refused just like "GET", before anything is sent.
  if (httpRequest.Method != "POST") {
    throw InvalidOperationError("Method " + httpRequest.Method + " is not supported yet.");
  }
  OutgoingRequest outgoing{.method = "POST", .url = httpRequest.Url, .timeout = kTimeout};
  for (const auto& [name, value] : httpRequest.Headers) outgoing.headers[name] = value;
  if (httpRequest.Form) {
    for (const auto& [name, value] : httpRequest.Form->Fields())
      outgoing.form.push_back({.name = name, .content = value});
    // The file part follows all the text fields, whatever the order in which the form was filled.
    if (const auto& file = httpRequest.Form->File()) {
      outgoing.form.push_back(
          {.name = file->FieldName, .content = file->Bytes, .fileName = file->FileName, .mimeType = file->MimeType});
    }
  }
  const std::shared_ptr<WebRequest> request = WebRequest::Send(outgoing);
  co_yield request;
  // A null callback is allowed: the request still goes out and its answer is ignored.
  if (!onResponse) co_return;
  if (request->IsNetworkError()) {
    onResponse(HttpResponse::WithNetworkError());
  } else {
    onResponse(HttpResponse::WithBody(request->StatusCode(), request->Text()));
  }
}

}  // namespace tobrin::playerdata
