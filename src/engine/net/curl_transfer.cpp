/*
 * Turns an OutgoingRequest into a configured libcurl handle and collects its answer. The
 * constructor checks the request and sets the options, throwing ArgumentError before anything is
 * sent. The callbacks then fill the shared TransferState as data comes in, and Finish adds the
 * status or the error and releases the state to the main thread. libcurl keeps pointers to the
 * body, the header list, the error buffer and the state instead of copies, so these must outlive
 * the handle.
 */
#include "engine/net/curl_transfer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <arpa/inet.h>
#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace tobrin::engine {
namespace {

constexpr size_t kMaxBodyBytes = 256 << 20;
constexpr long kMaxRedirects = 5;
constexpr long kStallSeconds = 60;

std::string TakeText(char* text) {
  const std::unique_ptr<char, decltype(&curl_free)> owned(text, CurlLibrary::Get().free);
  return text ? text : "";
}

std::string HostOf(const std::string& url) {
  const CurlLibrary& curl = CurlLibrary::Get();
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl.url(), curl.urlCleanup);
  char* host = nullptr;
  // c_str() ends at a zero byte, so libcurl would check only the part before it; such a URL is
  // refused first.
  if (url.find('\0') != std::string::npos || curl.urlSet(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    throw ArgumentError("Malformed URL");
  }
  curl.urlGet(parsed.get(), CURLUPART_HOST, &host, 0);
  return TakeText(host);
}

bool IsLoopback(const std::string& host) {
  in_addr address{};
  // The first byte alone decides, so the whole 127 block counts: 0x7F000001 shifted right by 24
  // bits leaves 127.
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return ntohl(address.s_addr) >> 24 == IN_LOOPBACKNET;
  return EqualsIgnoreCase(host, "localhost") || host == "[::1]";
}

// A line break would let a value write headers of its own.
void RequireOneLine(std::string_view text) {
  if (text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return;
  throw ArgumentError("A request header holds a line break");
}

std::string Escape(const std::string& text) {
  return text.empty() ? ""
                      : TakeText(CurlLibrary::Get().easyEscape(nullptr, text.data(), static_cast<int>(text.size())));
}

std::string EncodeForm(const std::vector<FormPart>& form) {
  std::string encoded;
  for (const FormPart& part : form) {
    encoded += fmt::format("{}{}={}", encoded.empty() ? "" : "&", Escape(part.name), Escape(part.content));
  }
  return encoded;
}

// libcurl's size argument is always 1, so count is in bytes. They arrive unzipped, so the limit
// holds for the unpacked body. With maxBytes 100 and 90 bytes held, a piece of 20 is refused
// whole, and returning 0 instead of 20 makes libcurl end the transfer with an error.
size_t ReceiveBody(char* bytes, size_t, size_t count, TransferState* state) {
  const size_t limit = state->request.maxBytes > 0 ? std::min(state->request.maxBytes, kMaxBodyBytes) : kMaxBodyBytes;
  if (state->response.body.size() + count > limit) {
    state->response.tooLong = true;
    return 0;
  }
  state->response.body.append(bytes, count);
  return count;
}

size_t ReceiveHeader(char* bytes, size_t, size_t count, TransferState* state) {
  const std::string_view line(bytes, count);
  WebHeaders& headers = state->response.headers;
  if (line.starts_with("HTTP/")) {
    headers.clear();  // those of a redirect
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    // Names that differ only in case share an entry, so a repeated header is joined: "Vary: a" and
    // "vary: b" give "a, b".
    std::string& value = headers[std::string(line.substr(0, colon))];
    value += (value.empty() ? "" : ", ") + Trim(line.substr(colon + 1));
  }
  return count;
}

int ReceiveProgress(TransferState* state, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  // The total is 0 while the size is unknown; progress then keeps its value and nothing is divided
  // by zero.
  if (total > 0) state->progress = std::min(1.0f, static_cast<float>(received) / static_cast<float>(total));
  return 0;
}

}  // namespace

CurlTransfer::CurlTransfer(std::shared_ptr<TransferState> state, const std::filesystem::path& loopbackCertificate)
    : state(std::move(state)), handle(curl.easyInit()) {
  SetDestination(loopbackCertificate);
  SetTimeLimits();
  SetHeaders();
  SetBody();
  SetCallbacks();
}

// easySetopt takes its value through variadic arguments, unconverted, so each caller must pass the
// exact type that the option reads: long, curl_off_t or a pointer. A plain int could be misread.
template <class Value>
void CurlTransfer::Set(CURLoption option, Value value) {
  const CURLcode result = curl.easySetopt(Handle(), option, value);
  if (result != CURLE_OK) throw ArgumentError(curl.easyStrerror(result));
}

void CurlTransfer::SetDestination(const std::filesystem::path& loopbackCertificate) {
  const OutgoingRequest& request = state->request;
  const bool loopback = IsLoopback(HostOf(request.url));
  Set(CURLOPT_URL, request.url.c_str());
  Set(CURLOPT_PROTOCOLS_STR, "http,https");
  // An empty proxy also overrides the proxy variables of the environment, which could send a
  // loopback request off the machine.
  if (loopback) Set(CURLOPT_PROXY, "");
  if (loopback && !loopbackCertificate.empty()) {
    Set(CURLOPT_CAINFO, loopbackCertificate.c_str());
    // Without this, certificates from the system's directory would be accepted beside the given
    // one.
    Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }

  // Only downloads follow redirects, and never from HTTPS to plain HTTP: a signed body goes where it was addressed.
  Set(CURLOPT_FOLLOWLOCATION, long{request.method == "GET"});
  Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  Set(CURLOPT_REDIR_PROTOCOLS_STR, request.url.starts_with("http:") ? "http,https" : "https");
}

void CurlTransfer::SetTimeLimits() {
  // Without this, libcurl may time name look-ups with signals, which does not work well with
  // several threads.
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_TIMEOUT_MS, static_cast<long>(state->request.timeout.count()));
  Set(CURLOPT_CONNECTTIMEOUT, kStallSeconds);
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  Set(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

void CurlTransfer::SetHeaders() {
  const auto append = [this](const std::string& line) {
    RequireOneLine(line);
    // libcurl returns the head of the list, the same pointer from the second line on, so it must
    // be released first or reset would free the list it is given.
    headers.reset(curl.slistAppend(headers.release(), line.c_str()));
  };
  const OutgoingRequest& request = state->request;
  // "Name;" is how libcurl spells an empty value, and "Name:" drops a header that it would add.
  for (const auto& [name, value] : request.headers) append(value.empty() ? name + ";" : name + ": " + value);
  // libcurl may otherwise send "Expect: 100-continue" with a body and wait for the server's
  // go-ahead.
  append("Expect:");
  if (!request.body.empty() && request.form.empty() && !request.headers.contains("Content-Type")) {
    append("Content-Type: application/octet-stream");
  }
  Set(CURLOPT_HTTPHEADER, headers.get());
  Set(CURLOPT_ACCEPT_ENCODING, "gzip");
}

void CurlTransfer::SetBody() {
  const OutgoingRequest& request = state->request;
  RequireOneLine(request.method);
  if (request.method == "GET") return;
  if (request.method == "HEAD") return Set(CURLOPT_NOBODY, 1L);

  Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (std::ranges::any_of(request.form, [](const FormPart& part) { return !part.fileName.empty(); })) {
    return SetMultipartBody();
  }
  encodedForm = EncodeForm(request.form);
  const std::string& body = request.form.empty() ? request.body : encodedForm;
  // The size must be given, or libcurl would measure the body up to its first zero byte.
  Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  Set(CURLOPT_POSTFIELDS, body.data());
}

void CurlTransfer::SetMultipartBody() {
  multipart.reset(curl.mimeInit(Handle()));
  for (const FormPart& part : state->request.form) {
    RequireOneLine(part.mimeType);
    curl_mimepart* added = curl.mimeAddpart(multipart.get());
    curl.mimeName(added, part.name.c_str());
    curl.mimeData(added, part.content.data(), part.content.size());
    if (!part.fileName.empty()) curl.mimeFilename(added, part.fileName.c_str());
    if (!part.mimeType.empty()) curl.mimeType(added, part.mimeType.c_str());
  }
  Set(CURLOPT_MIMEPOST, multipart.get());
}

void CurlTransfer::SetCallbacks() {
  Set(CURLOPT_ERRORBUFFER, errorText);
  Set(CURLOPT_WRITEFUNCTION, ReceiveBody);
  Set(CURLOPT_WRITEDATA, state.get());
  Set(CURLOPT_HEADERFUNCTION, ReceiveHeader);
  Set(CURLOPT_HEADERDATA, state.get());
  Set(CURLOPT_XFERINFOFUNCTION, ReceiveProgress);
  Set(CURLOPT_XFERINFODATA, state.get());
  Set(CURLOPT_NOPROGRESS, 0L);
}

void CurlTransfer::Finish(CURLcode result) {
  if (result == CURLE_OK) {
    long statusCode = 0;
    curl.easyGetinfo(Handle(), CURLINFO_RESPONSE_CODE, &statusCode);
    state->response.statusCode = static_cast<int>(statusCode);
  } else {
    // Half a body is worse than none.
    state->response = {.networkError = errorText[0] ? errorText : curl.easyStrerror(result),
                       .timedOut = result == CURLE_OPERATION_TIMEDOUT,
                       .tooLong = state->response.tooLong};
  }
  // Last, because from here on the main thread may move the response away.
  state->finished = true;
}

}  // namespace tobrin::engine
