// Reads any text as the social network's answers: a batch of the player's record, friends and permissions, each part
// as a body of its own, the list of requests that friends sent, and a friend's picture with the answer that names it.
// Nothing may be thrown but what the parts declare, every part of a batch ends with a body or an error, every request
// read has a sender and an id that is safe in an address, and a picture's answer names an address or none.

#include <cstdlib>

#include "base/diagnostics.h"
#include "base/json.h"
#include "social/app_requests/app_requests.h"
#include "social/facebook/facebook_requests.h"
#include "social/facebook/graph_requests.h"

namespace tobrin::social {
namespace {

void ReadBodies(const std::optional<Hashtable>& body) {
  const FacebookResponseParser parser;
  parser.ParseUser(body);
  parser.ParseUserList(body);
  parser.ParsePermissions(body);
  if (const auto picture = ParsePortraitData(body); picture && picture->Url.empty()) std::abort();
}

void ReadRequests(const std::optional<Hashtable>& body) {
  for (const AppRequest& request : AppRequestFilter().GetFilteredRequests(AppRequestParser().Parse(body))) {
    if (!IsSafeFacebookId(request.Id) || !request.From) std::abort();
    request.Data();
    request.ToString();
    try {
      request.TimeOfCreation();
    } catch (const FormatError&) {
      // A time that is neither a date nor unix seconds says so.
    }
  }
}

void Exercise(std::string_view text) {
  FacebookEventBroadcaster events;
  const BatchResponses parts{std::make_shared<FacebookJsonResponse>(), std::make_shared<FacebookJsonResponse>(),
                             std::make_shared<FacebookJsonResponse>()};
  BatchRequestFiller::Fill(text, parts);
  FacebookBodyErrorHandler errors(events);
  errors.HandleErrors(parts);
  for (const auto& part : parts) {
    if (!part->Body() && !part->HasError()) std::abort();
    ReadBodies(part->Body());
    ReadRequests(part->Body());
  }
  const std::optional<Hashtable> whole = ParseJson(text).TryMap();
  ReadBodies(whole);
  ReadRequests(whole);
  // And the bytes as a friend's picture, which is a picture or none.
  FacebookImageResponse picture;
  picture.SetBytes(std::string(text));
  picture.LoadAsTexture();
}

}  // namespace
}  // namespace tobrin::social

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::social::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
