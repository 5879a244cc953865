/*
 * Turns an endpoint and its parameters into a JSON POST, signed unless the endpoint's mode is
 * None. The body gathers the parameters, the nonce fields, the device context and the decorators'
 * values. It is written to text once, so the signature covers the same text that is sent. The
 * signing key contains the current nonce value, so a request has to be built anew after the nonce
 * changes.
 */
#include "cloud/pipeline/request_builder.h"

#include <limits>

#include "base/text.h"
#include "core/files/digests.h"
#include "core/random/random_sources.h"

namespace tobrin::cloud {
namespace {

// By characters; the odd one goes to the second half.
std::pair<std::string, std::string> Halves(std::string_view text) {
  // Counting code points keeps a multi-byte character whole. "abcde" has 5, so half is 2 and the
  // result is "ab" and "cde".
  const size_t half = CountCodePoints(text) / 2;
  return {Substring(text, 0, half), Substring(text, half)};
}

}  // namespace

OutgoingRequest RequestBuilder::Build(const CloudEndpoint& endpoint, const Hashtable& parameters) const {
  const std::string path(endpoint.path);
  OutgoingRequest request{.method = "POST",
                          .url = Host + path,
                          .headers = {{"Content-Type", "application/json"}},
                          .body = WriteJson(GetRequestBody(parameters, path))};
  if (endpoint.authenticationMode != AuthenticationMode::None) {
    request.headers["x-cloud-signature"] =
        ToHex(HmacSha256(SigningKey(endpoint.authenticationMode), path + request.body));
  }
  return request;
}

Hashtable RequestBuilder::GetRequestBody(const Hashtable& parameters, std::string_view endPoint) const {
  // The caller passes the same table again for a retry, where adding "nonceValue" a second time
  // would fail.
  Hashtable body = parameters.Clone();
  // One number serves both the body and the hash in the context, so the two agree.
  const int cnonce = EngineRandom().Range(0, std::numeric_limits<int>::max());
  if (const auto session = server->GetNonceSession()) body.Add("nonceSession", *session);
  body.Add("nonceValue", server->GetNonceValue());
  body.Add("cnonce", cnonce);

  if (body["context"].IsNull()) body.Set("context", Hashtable());
  // AddContext returns nothing and relies on a copied Hashtable sharing its contents with the
  // original.
  AddContext(body["context"].AsMap(), cnonce);

  for (const auto& decorator : metaDataDecorators->GetProviders(endPoint)) {
    // Set, unlike Add, lets a decorator replace a key that is already in the body.
    body.Set(decorator->GetMetaDataKey(), decorator->GetMetaDataValue(endPoint));
  }
  return body;
}

void RequestBuilder::AddContext(Hashtable context, int cnonce) const {
  const std::string identity = systemInfo.GetSignature() + systemInfo.GetDeviceId() + ToText(cnonce);
  context.Add("packageName", systemInfo.GetPackageName());
  context.Add("versionCode", TryParseInt(systemInfo.GetVersionCode()).value_or(0));
  context.Add("versionName", systemInfo.GetVersionName());
  context.Add("deviceUid", systemInfo.GetDeviceId());
  context.Add("signature", ToLower(Md5Utilities::CreateMd5(ToLower(identity))));
  context.Add("buildId", buildProperties.GetBuildId());
  // A decoration that reuses one of the keys above makes Add throw.
  for (const auto& [key, value] : contextDecorator->GetContextDecorationData()) context.Add(key, value);
}

std::string RequestBuilder::SigningKey(AuthenticationMode mode) const {
  const auto [ownStart, ownEnd] = Halves(authentication->GetAuthenticationProvider(mode).GetSecretPart());
  const auto [sharedStart, sharedEnd] = Halves(SharedGameSecret);
  // With "abcd" as the provider's part, "wxyz" as the shared one and "7" as the nonce, the key is
  // "abwx7cdyz".
  return ownStart + sharedStart + server->GetNonceValue() + ownEnd + sharedEnd;
}

}  // namespace tobrin::cloud
