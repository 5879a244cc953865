/*
 * Collects what other modules add to request bodies: pairs for the context, and decorators picked
 * by matching the endpoint's path against their patterns. Providers are asked for their pairs at
 * each call, so a changed value shows up in the next request.
 */
#include "cloud/pipeline/request_decorators.h"

#include <cctype>

namespace tobrin::cloud {
namespace {

bool MatchesStart(std::string_view pattern, std::string_view path) {
  if (pattern.empty()) return true;
  if (path.empty()) return false;
  const std::string_view rest = path.substr(1);
  if (pattern[0] != '*') return pattern[0] == path[0] && MatchesStart(pattern.substr(1), rest);
  return std::isalnum(static_cast<unsigned char>(path[0])) &&
         (MatchesStart(pattern.substr(1), rest) || MatchesStart(pattern, rest));
}

bool MatchesAnywhere(std::string_view pattern, std::string_view path) {
  return MatchesStart(pattern, path) || (!path.empty() && MatchesAnywhere(pattern, path.substr(1)));
}

}  // namespace

Hashtable ContextDecorator::GetContextDecorationData() const {
  Hashtable pairs;
  for (const auto& provider : providers) {
    const std::string key = provider->GetKey();
    const std::string value = provider->GetValue();
    // Two providers with the same key make Add throw.
    if (!key.empty() && !value.empty()) pairs.Add(key, value);
  }
  return pairs;
}

void ContextDecorator::Register(std::shared_ptr<IContextDecorationProvider> provider) {
  providers.push_back(std::move(provider));
}

void RequestMetaDataDecoratorRegistry::RegisterProvider(std::shared_ptr<IRequestMetaDataDecorator> decorator) {
  for (const std::string& pattern : decorator->GetEndPoints()) {
    // Only a new pattern gets an empty list; otherwise the decorators registered before would be
    // lost.
    if (!byPattern.Find(pattern)) byPattern.Set(pattern, {});
    byPattern.Find(pattern)->push_back(decorator);
  }
}

auto RequestMetaDataDecoratorRegistry::GetProviders(std::string_view endPoint) const -> Decorators {
  for (const auto& [pattern, decorators] : byPattern) {
    if (MatchesAnywhere(pattern, endPoint)) return decorators;
  }
  return {};
}

}  // namespace tobrin::cloud
