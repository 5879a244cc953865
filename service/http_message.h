#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "service/service.h"

// HTTP/1.1 as the service speaks it: requests read from bytes as they come, answers written whole. Nothing here
// touches a socket, so that the connections' loop can read and write at its own pace.
namespace tobrin::service {

// A request that is not served, with the status that says why.
struct HttpError : Error {
  HttpError(int status, const std::string& text) : Error(text), status(status) {}

  int status;
};

struct HttpLimits {
  size_t head = 64 << 10;  // the request line and the header fields together
  size_t fields = 100;
  size_t body = 8 << 20;
};

// What the head of a request says, once it has all come.
struct RequestHead {
  std::string method;
  std::string target;                         // as sent: the path and the query
  std::map<std::string, std::string> fields;  // by lower-case name; a repeated one keeps its last value
  size_t headLength = 0;                      // bytes, with the empty line that ends it
  size_t contentLength = 0;
  bool keepAlive = true;
  bool expectsContinue = false;
};

// The head at the start of `bytes`, or nothing while its end has not come. Throws HttpError for a head that breaks the
// limits or is no request of HTTP/1.0 or 1.1 with a body of a stated length.
std::optional<RequestHead> ParseHead(std::string_view bytes, const HttpLimits& limits);

// The service's request from a head and its body: the query, and a form's fields (of a URL-encoded or a multipart
// body) by name. Throws HttpError for a target or a multipart body that cannot be read.
Request MakeRequest(const RequestHead& head, std::string body);

// The bytes of an answer, its head and its body; only `bodyBytes` of the body when given, for an answer that breaks
// off on purpose or the head alone of an answer to HEAD, which states the whole body's length.
std::string WriteAnswer(const Response& response, bool keepAlive, std::optional<size_t> bodyBytes = std::nullopt);

// %XX escapes decoded, and "+" as a space when `plusIsSpace`.
std::string DecodeUrl(std::string_view text, bool plusIsSpace);

}  // namespace tobrin::service
