/*
 * Turns the bytes of a connection into a Request, and a Response back into bytes, without keeping
 * any state between calls. ParseHead is tried on what has arrived until it returns a head, whose
 * headLength and contentLength say where the body starts and ends. MakeRequest then takes that
 * head with the complete body, and WriteAnswer builds the reply. What cannot be served leaves as
 * an HttpError with its status, so a caller has to catch it around both ParseHead and MakeRequest.
 */
#include "service/http_message.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The parameter is an unsigned char because std::isalnum is undefined for negative values, which a
// plain char above 0x7f can have.
bool IsTokenCharacter(unsigned char letter) {
  return std::isalnum(letter) ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(letter)) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::ranges::all_of(text, IsTokenCharacter); }

// A field's value may hold visible characters, spaces and tabs, nothing else of the control characters.
bool IsFieldValue(std::string_view text) {
  // Bytes above 0x7f pass, so UTF-8 text is accepted. CR and LF do not, and both ParseHead and
  // WriteAnswer rely on that to keep a value within its line.
  return std::ranges::none_of(text,
                              [](unsigned char letter) { return (letter < 0x20 && letter != '\t') || letter == 0x7f; });
}

// The result is a view into the same bytes, so it lives no longer than the text it was cut from.
std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether a comma-separated field such as Connection holds this word.
bool Lists(std::string_view field, std::string_view word) {
  // Only the items are lowered, so `word` must be given in lower case. "Keep-Alive, Upgrade" lists
  // "keep-alive".
  for (const std::string& item : Split(field, ',')) {
    if (ToLower(TrimSpace(item)) == word) return true;
  }
  return false;
}

// Digits alone are taken: "12x" stops before its end, "-1" and "+1" do not start with a digit, and
// a number too big for size_t sets the error. Each of them ends in a 400.
size_t ParseLength(std::string_view text) {
  size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw HttpError(400, "The length of the body is no number.");
  }
  return length;
}

void ParseQuery(std::string_view text, std::map<std::string, std::string>& into) {
  // The text is split before it is decoded, so an escaped separator stays in its value:
  // "q=a%26b&r" gives q as "a&b" and r as an empty text.
  for (const std::string& pair : Split(text, '&', EmptyPieces::Remove)) {
    const size_t equals = pair.find('=');
    const std::string name = DecodeUrl(std::string_view(pair).substr(0, equals), true);
    const std::string value =
        equals == std::string::npos ? "" : DecodeUrl(std::string_view(pair).substr(equals + 1), true);
    into.emplace(name, value);  // the first of a name stays, the query's before the body's
  }
}

// The value of a parameter such as `boundary` in "multipart/form-data; boundary=x", unquoted.
std::optional<std::string> Parameter(std::string_view field, std::string_view name) {
  // The media type before the first semicolon has no equals sign and is skipped like any other
  // such piece. `name` must be given in lower case, while the value keeps its case, which matters
  // for a boundary.
  for (const std::string& piece : Split(field, ';')) {
    const std::string_view part = TrimSpace(piece);
    const size_t equals = part.find('=');
    if (equals == std::string_view::npos || ToLower(TrimSpace(part.substr(0, equals))) != name) continue;
    std::string_view value = TrimSpace(part.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The view points into `piece`, which ends with this turn of the loop, so the value is copied.
    return std::string(value);
  }
  return std::nullopt;
}

// The parts of a multipart body by the names of their Content-Disposition; a repeated name keeps its last part.
void ParseMultipart(std::string_view body, const std::string& boundary, std::map<std::string, std::string>& into) {
  // MakeRequest passes an empty text when the Content-Type names no boundary, and that is refused
  // here.
  if (boundary.empty() || boundary.size() > 70) throw HttpError(400, "The multipart body has no usable boundary.");
  const std::string delimiter = "--" + boundary;
  // The first delimiter needs no line break before it, and whatever precedes it is skipped.
  size_t at = body.find(delimiter);
  if (at == std::string_view::npos) throw HttpError(400, "The multipart body has no parts.");
  at += delimiter.size();
  while (true) {
    if (body.substr(at).starts_with("--")) return;  // the last delimiter
    if (!body.substr(at).starts_with(kLineEnd)) throw HttpError(400, "A part of the multipart body is broken.");
    at += kLineEnd.size();
    const size_t headEnd = body.find("\r\n\r\n", at);
    // The line break before a delimiter belongs to the delimiter, not to the content. With the
    // boundary "x", the content in "hi\r\n--x" is "hi".
    const size_t next = body.find("\r\n" + delimiter, at);
    if (headEnd == std::string_view::npos || next == std::string_view::npos || headEnd > next) {
      throw HttpError(400, "A part of the multipart body is broken.");
    }
    std::optional<std::string> name;
    for (const std::string& line : Split(body.substr(at, headEnd - at), kLineEnd)) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos &&
          ToLower(TrimSpace(std::string_view(line).substr(0, colon))) == "content-disposition") {
        name = Parameter(std::string_view(line).substr(colon + 1), "name");
      }
    }
    const size_t contentStart = headEnd + 4;
    // A part without a name is dropped. The content is copied byte for byte, so binary data
    // survives.
    if (name) into[*name] = std::string(body.substr(contentStart, next - contentStart));
    // Moves right behind the delimiter just found, where each turn of the loop expects to stand:
    // "--" there ends the body, a line break starts another part.
    at = next + kLineEnd.size() + delimiter.size();
  }
}

// Clients go by the number, so a status without a case here still makes a valid status line.
std::string_view Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

}  // namespace

std::optional<RequestHead> ParseHead(std::string_view bytes, const HttpLimits& limits) {
  // The search covers the longest head allowed plus the four bytes that end it. Once that many
  // bytes are there without an end, waiting for more cannot help, so the request is refused rather
  // than buffered further.
  const size_t end = bytes.substr(0, limits.head + 4).find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (bytes.size() >= limits.head + 4) throw HttpError(431, "The head of the request is too long.");
    return std::nullopt;
  }
  // For "GET / HTTP/1.1" followed by the empty line, `end` is 14 and headLength 18, which is where
  // the body starts.
  RequestHead head{.headLength = end + 4};
  const std::vector<std::string> lines = Split(bytes.substr(0, end), kLineEnd);
  // The first line is the request line and does not count as a field.
  if (lines.size() - 1 > limits.fields) throw HttpError(431, "The request has too many header fields.");

  const std::vector<std::string> start = Split(lines.front(), ' ');
  // The target has to start with a slash, so "*" and a full URL are refused. IsFieldValue lets a
  // tab through, hence the extra search.
  if (start.size() != 3 || !IsToken(start[0]) || !start[1].starts_with('/') || !IsFieldValue(start[1]) ||
      start[1].find_first_of(" \t") != std::string::npos) {
    throw HttpError(400, "That is no request line.");
  }
  if (start[2] != "HTTP/1.1" && start[2] != "HTTP/1.0") throw HttpError(505, "Only HTTP/1.0 and 1.1 are spoken.");
  head.method = start[0];
  head.target = start[1];

  for (size_t index = 1; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const size_t colon = line.find(':');
    // The name must reach right up to the colon: "Host : x" fails because a space is no token
    // character, and so does a continued line that starts with a space.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)) || !IsFieldValue(line)) {
      throw HttpError(400, "That is no header field.");
    }
    const std::string name = ToLower(line.substr(0, colon));
    const std::string value(TrimSpace(line.substr(colon + 1)));
    // This must come before the assignment below, which would overwrite the earlier length. The
    // same length stated twice is accepted.
    if (name == "content-length" && head.fields.contains(name) && head.fields[name] != value) {
      throw HttpError(400, "The request states two lengths.");
    }
    head.fields[name] = value;
  }

  // Content-Length is the one thing that tells where a body ends, so a request that frames its
  // body in another way is refused before any length is read.
  if (head.fields.contains("transfer-encoding")) throw HttpError(411, "A body is taken only with its length stated.");
  if (const auto encoding = head.fields.find("content-encoding");
      encoding != head.fields.end() && ToLower(encoding->second) != "identity") {
    throw HttpError(415, "A body is taken only as it is, not compressed.");
  }
  if (const auto length = head.fields.find("content-length"); length != head.fields.end()) {
    head.contentLength = ParseLength(length->second);
    if (head.contentLength > limits.body) throw HttpError(413, "The body is too large.");
  }
  const std::string connection = head.fields.contains("connection") ? head.fields["connection"] : "";
  // HTTP/1.1 keeps the connection unless told to close it, HTTP/1.0 closes it unless told to keep
  // it.
  head.keepAlive = start[2] == "HTTP/1.1" ? !Lists(connection, "close") : Lists(connection, "keep-alive");
  if (const auto expect = head.fields.find("expect"); expect != head.fields.end()) {
    if (ToLower(expect->second) != "100-continue") throw HttpError(417, "Only 100-continue is expected.");
    // With no body to come there is nothing to wait for, and HTTP/1.0 knows no interim answer.
    head.expectsContinue = start[2] == "HTTP/1.1" && head.contentLength > 0;
  }
  return head;
}

Request MakeRequest(const RequestHead& head, std::string body) {
  const size_t question = head.target.find('?');
  Request request{.method = head.method, .path = DecodeUrl(std::string_view(head.target).substr(0, question), false)};
  // Checked after decoding, since a zero can arrive as "%00", which ParseHead lets through.
  if (request.path.find('\0') != std::string::npos) throw HttpError(400, "The path holds a zero.");
  if (question != std::string::npos) ParseQuery(std::string_view(head.target).substr(question + 1), request.query);
  request.headers = head.fields;

  const std::string type = request.Header("content-type");
  const std::string mediaType = ToLower(TrimSpace(std::string_view(type).substr(0, type.find(';'))));
  // The target's query has been read already, and ParseQuery keeps the first of a name, so a form
  // field cannot replace a query parameter.
  if (mediaType == "application/x-www-form-urlencoded") ParseQuery(body, request.query);
  if (mediaType == "multipart/form-data") {
    ParseMultipart(body, Parameter(type, "boundary").value_or(""), request.form);
  }
  // Moved only now, because the parsers above read from `body`.
  request.body = std::move(body);
  return request;
}

std::string WriteAnswer(const Response& response, bool keepAlive, std::optional<size_t> bodyBytes) {
  // HTTP gives 1xx, 204 and 304 answers no body, so for these the type, the length and the body
  // are all left out.
  const bool hasBody = response.status != 204 && response.status != 304 && response.status >= 200;
  std::string bytes = fmt::format("HTTP/1.1 {} {}\r\n", response.status, Reason(response.status));
  if (hasBody) {
    bytes += fmt::format("Content-Type: {}\r\nContent-Length: {}\r\n", response.contentType, response.body.size());
  }
  for (const auto& [name, value] : response.headers) {
    // An endpoint's header never ends the head or starts another field.
    if (!IsToken(name) || !IsFieldValue(value)) continue;
    const std::string lowerName = ToLower(name);
    // These fields are written by this function itself; a second copy from an endpoint could
    // contradict them.
    if (lowerName == "content-length" || lowerName == "connection" || lowerName == "content-type" ||
        lowerName == "transfer-encoding") {
      continue;
    }
    bytes += fmt::format("{}: {}\r\n", name, value);
  }
  bytes += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  // Content-Length above still states the whole body. With 1000 bytes and a bodyBytes of 500, the
  // client is told 1000 and gets 500; 0 sends the head alone.
  if (hasBody) bytes.append(response.body, 0, std::min(response.body.size(), bodyBytes.value_or(response.body.size())));
  return bytes;
}

std::string DecodeUrl(std::string_view text, bool plusIsSpace) {
  const auto digit = [](char letter) { return std::isxdigit(static_cast<unsigned char>(letter)) != 0; };
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const char letter = text[at];
    // A "%" without two hex digits after it stays as it is, so "100%" is unchanged. Decoding is a
    // single pass: "%2541" becomes "%41" and "%2B" a plus, even when plusIsSpace holds.
    if (letter == '%' && at + 2 < text.size() && digit(text[at + 1]) && digit(text[at + 2])) {
      unsigned value = 0;
      std::from_chars(text.data() + at + 1, text.data() + at + 3, value, 16);
      decoded += static_cast<char>(value);
      at += 2;
    } else {
      decoded += plusIsSpace && letter == '+' ? ' ' : letter;
    }
  }
  return decoded;
}

}  // namespace tobrin::service
