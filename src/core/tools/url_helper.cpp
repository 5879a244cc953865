/*
 * Opens web addresses and reads the parameters of a query.
 */
#include "core/tools/url_helper.h"

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "engine/system/application.h"

namespace tobrin::core::URLHelper {

void OpenURL(std::string_view url) { Application::OpenURL(std::string(url)); }

void OpenFacebookApp(std::string_view facebookAppId) {
  // The host is read at each call, so a changed setting applies from the next one.
  OpenURL(fmt::format("https://{}/{}", socialAppsHost, facebookAppId));
}

std::string UrlDecode(std::string_view text) {
  std::string decoded;
  while (!text.empty()) {
    // Needs two characters after the "%" before trying them as hex. "%41+b%" decodes to "A b%".
    const auto escaped = text[0] == '%' && text.size() >= 3 ? FromHex(text.substr(1, 2)) : std::nullopt;
    decoded += escaped ? escaped->front() : text[0] == '+' ? ' ' : text[0];
    text.remove_prefix(escaped ? 3 : 1);
  }
  return decoded;
}

Hashtable ParseQueryParams(std::string_view text) {
  if (const size_t mark = text.find('?'); mark != std::string::npos) text.remove_prefix(mark + 1);
  Hashtable parameters;
  // Splits before decoding, so an escaped "&" or "=" stays part of its key or value.
  for (const std::string& piece : Split(text, '&')) {
    // The first "=" divides: "a=b=c" gives "b=c" for "a". A piece without one becomes a key with
    // an empty text.
    const size_t equals = piece.find('=');
    parameters.Set(UrlDecode(piece.substr(0, equals)),
                   equals == std::string::npos ? "" : UrlDecode(piece.substr(equals + 1)));
  }
  return parameters;
}

}  // namespace tobrin::core::URLHelper
