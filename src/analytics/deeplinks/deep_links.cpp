/*
 * Follows links that open the game. The controller asks the retriever for a pending link, parses
 * it, looks up a handler by the link's domain and runs it, then reports the link and consumes it.
 * The retriever wraps a native plugin and turns its exceptions into log warnings, so the
 * controller sees only plain answers. Handlers come from a registry that the builder shares
 * between the controller and its caller.
 */
#include "analytics/deeplinks/deep_links.h"

#include <cctype>

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/device/activity_android.h"
#include "platform/logging/log.h"

namespace tobrin::analytics::DeepLinking {
namespace {

constexpr std::string_view kLogCategory = "DeepLinking";

// "a%20b" becomes "a b". A percent sign without two hex digits after it is kept as it stands, so
// "100%" passes unchanged, and "+" is not turned into a space.
std::string Unescape(std::string_view text) {
  std::string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
      plain += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 2)), nullptr, 16));
      // Skips the two digits; the loop's own step passes the percent sign.
      at += 2;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

// A letter must come first, then letters, digits, "+", "-" or "." may follow.
bool IsScheme(std::string_view scheme) {
  return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
         std::ranges::all_of(scheme, [](unsigned char letter) {
           return std::isalnum(letter) || letter == '+' || letter == '-' || letter == '.';
         });
}

}  // namespace

// An early return before `valid` is set leaves domain, path and parameters empty. Only the scheme
// and the authority decide validity; nothing in the path or query can undo it.
DeepLink::DeepLink(std::string url) : url(std::move(url)) {
  std::string_view rest = this->url;
  const size_t schemeEnd = rest.find("://");
  if (schemeEnd == rest.npos || !IsScheme(rest.substr(0, schemeEnd))) return;
  rest.remove_prefix(schemeEnd + 3);
  // The fragment goes first, so that a "/" or "?" inside it is not taken for the start of the path
  // or query.
  if (const size_t fragment = rest.find('#'); fragment != rest.npos) rest = rest.substr(0, fragment);

  // npos is the largest size_t, so min picks whichever mark exists. With neither, substr takes the
  // whole rest.
  const size_t authorityEnd = std::min(rest.find('/'), rest.find('?'));
  std::string_view authority = rest.substr(0, authorityEnd);
  // Unlike substr, remove_prefix does not clamp its count, so npos has to be cut down to the size.
  rest.remove_prefix(std::min(authorityEnd, rest.size()));
  // The user part is removed before the port because it may hold a colon itself: "me:x@Shop:80"
  // becomes "Shop:80", then "Shop", and is stored as "shop".
  if (const size_t user = authority.rfind('@'); user != authority.npos) authority.remove_prefix(user + 1);
  if (const size_t port = authority.rfind(':'); port != authority.npos) authority = authority.substr(0, port);
  if (authority.empty() || authority.find_first_of(" \t\r\n") != authority.npos) return;
  domain = ToLower(authority);
  valid = true;

  const size_t queryStart = rest.find('?');
  // Unescaping comes before the split, so an escaped slash also divides: "/a%2Fb//c" gives a, b
  // and c.
  for (std::string& segment : Split(Unescape(rest.substr(0, queryStart)), '/', EmptyPieces::Remove)) {
    path.push_back(std::move(segment));
  }
  if (queryStart == rest.npos) return;
  for (const std::string& piece : Split(rest.substr(queryStart + 1), '&')) {
    // The first "=" divides, so "k=a=b" gives the key "k" with the value "a=b". A piece without
    // "=" is passed over.
    const size_t equals = piece.find('=');
    if (equals != piece.npos) parameters.TryAdd(piece.substr(0, equals), piece.substr(equals + 1));
  }
}

// Lookup compares domains exactly and DeepLink lowers the case of its own, so a handler must name
// its domain in lower case to be found. A second handler for a domain is ignored without notice.
void DeepLinkHandlersRegistry::Add(std::shared_ptr<IDeepLinkHandler> handler) {
  const std::string domain = handler->GetDomain();
  deepLinkHandlers.try_emplace(domain, std::move(handler));
}

std::shared_ptr<IDeepLinkHandler> DeepLinkHandlersRegistry::GetHandler(const std::string& domain) const {
  const auto found = deepLinkHandlers.find(domain);
  return found == deepLinkHandlers.end() ? nullptr : found->second;
}

// The plugin may be null, so each method below checks it and then acts as if no link were there.
DeepLinkRetrieverAndroid::DeepLinkRetrieverAndroid() : plugin(AndroidPluginManager::GetPlugin<sdk::DeepLinkPlugin>()) {}

bool DeepLinkRetrieverAndroid::HasDeepLink() {
  try {
    return plugin && plugin->HasDeepLink();
  } catch (const std::exception& error) {
    Log::Warning(kLogCategory, "The deep-link plugin failed: {}", error.what());
    return false;
  }
}

// An empty text returned here parses as an invalid link, which the controller reports without a
// handler.
std::string DeepLinkRetrieverAndroid::GetUrl() {
  try {
    return plugin ? plugin->GetDeepLinkUrl() : std::string();
  } catch (const std::exception& error) {
    Log::Warning(kLogCategory, "The deep-link plugin failed: {}", error.what());
    return {};
  }
}

void DeepLinkRetrieverAndroid::Consume() {
  try {
    if (plugin) plugin->Consume();
  } catch (const std::exception& error) {
    Log::Warning(kLogCategory, "The deep-link plugin failed: {}", error.what());
  }
}

void DeepLinkEvent::Describe(TypeBuilder<DeepLinkEvent>& type) {
  type.FullName("QuorvelModules.DeepLinking.Analytics.DeepLinkEvent")
      .Mark(EventAttribute{"deepLink"})
      .Field("deepLinkUrl", &DeepLinkEvent::deepLinkUrl)
      .Field("hasHandler", &DeepLinkEvent::hasHandler);
}

void AnalyticsReporter::ReportHandlerFailure(const std::string& deepLinkUrl) {
  ClientErrorEvent report = ClientErrorEvent::Of("DeepLinkHandlerException");
  report.data0 = deepLinkUrl;
  analytics.LogEvent(report);
}

void AnalyticsReporter::ReportDeepLinkEvent(const std::string& deepLinkUrl, bool hasHandler) {
  analytics.LogEvent(DeepLinkEvent{.deepLinkUrl = deepLinkUrl, .hasHandler = hasHandler});
}

DeepLinksController::DeepLinksController(std::shared_ptr<IDeepLinkRetriever> deepLinkRetriever,
                                         std::shared_ptr<DeepLinkHandlersRegistry> deepLinkHandlersRegistry,
                                         AnalyticsReporter analyticsReporter)
    : deepLinkRetriever(std::move(deepLinkRetriever)),
      deepLinkHandlersRegistry(std::move(deepLinkHandlersRegistry)),
      analyticsReporter(analyticsReporter) {}

// Both events run the same method. Consuming a link once it is dealt with keeps the next return to
// the game from following it again.
void DeepLinksController::Subscribe(IApplicationLifeCycleEvents& lifeCycleEvents) {
  lifeCycleEvents.BootCompleted.Add(this, &DeepLinksController::HandleDeepLink);
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, &DeepLinksController::HandleDeepLink);
}

// A link that cannot be parsed is reported without a handler and used up. One whose handler fails stays, for the next
// return to the game, and the failure is reported instead of ending the game.
void DeepLinksController::HandleDeepLink() {
  if (!deepLinkRetriever->HasDeepLink()) return;
  const DeepLink deepLink(deepLinkRetriever->GetUrl());
  const std::shared_ptr<IDeepLinkHandler> handler =
      deepLink.IsValid() ? deepLinkHandlersRegistry->GetHandler(deepLink.GetDomain()) : nullptr;
  if (!deepLink.IsValid()) Log::Warning(kLogCategory, "The link \"{}\" is no absolute address.", deepLink.Url());
  if (handler) {
    try {
      handler->Handle(deepLink);
    } catch (const std::exception&) {
      analyticsReporter.ReportHandlerFailure(deepLink.Url());
      // Leaves before both the deep-link event and Consume.
      return;
    }
  }
  // A valid link whose domain has no handler also gets here: it is reported with hasHandler false
  // and used up.
  analyticsReporter.ReportDeepLinkEvent(deepLink.Url(), handler != nullptr);
  deepLinkRetriever->Consume();
}

// The registry is returned empty, so handlers must be added before the boot completes, or a link
// pending then finds none. The reporter keeps only a reference to `analytics`, which must outlive
// the controller.
DeepLinkSystem DeepLinkingSystemBuilder::Build(IApplicationLifeCycleEvents& lifeCycleEvents, IAnalytics& analytics) {
  const auto registry = std::make_shared<DeepLinkHandlersRegistry>();
  const auto controller = std::make_shared<DeepLinksController>(std::make_shared<DeepLinkRetrieverAndroid>(), registry,
                                                                AnalyticsReporter(analytics));
  controller->Subscribe(lifeCycleEvents);
  return {.deepLinkHandlersRegistry = registry, .controller = {controller}};
}

}  // namespace tobrin::analytics::DeepLinking
