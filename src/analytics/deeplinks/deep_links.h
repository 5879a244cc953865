#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "sdk/deeplinks/deep_link_plugin.h"

// Links that open the game: "scheme://domain/segment/segment?key=value". The domain picks the feature's handler.
namespace tobrin::analytics::DeepLinking {

// One link, parsed without ever failing: a text that is no absolute address has an empty domain.
class DeepLink {
 public:
  explicit DeepLink(std::string url);

  const std::string& Url() const { return url; }
  bool IsValid() const { return valid; }
  // The host, in lower case.
  const std::string& GetDomain() const { return domain; }
  // The unescaped path's segments, without empty ones.
  const std::vector<std::string>& GetPath() const { return path; }
  // The query's pieces that hold "=", taken literally; of a repeated key the first counts.
  const OrderedMap<std::string, std::string>& GetParameters() const { return parameters; }

 private:
  std::string url;
  bool valid = false;
  std::string domain;
  std::vector<std::string> path;
  OrderedMap<std::string, std::string> parameters;
};

class IDeepLinkHandler {
 public:
  virtual ~IDeepLinkHandler() = default;
  virtual std::string GetDomain() const = 0;
  virtual void Handle(const DeepLink& deepLink) = 0;
};

class IDeepLinkHandlersRegistry {
 public:
  virtual ~IDeepLinkHandlersRegistry() = default;
  // The first handler of a domain keeps it.
  virtual void Add(std::shared_ptr<IDeepLinkHandler> handler) = 0;
};

class DeepLinkHandlersRegistry final : public IDeepLinkHandlersRegistry {
 public:
  void Add(std::shared_ptr<IDeepLinkHandler> handler) override;
  bool DoesHandlerExist(const std::string& domain) const { return deepLinkHandlers.contains(domain); }
  std::shared_ptr<IDeepLinkHandler> GetHandler(const std::string& domain) const;

 private:
  std::map<std::string, std::shared_ptr<IDeepLinkHandler>> deepLinkHandlers;
};

class IDeepLinkRetriever {
 public:
  virtual ~IDeepLinkRetriever() = default;
  virtual bool HasDeepLink() = 0;
  virtual std::string GetUrl() = 0;
  virtual void Consume() = 0;
};

// The native plugin. One that fails answers that there is no link.
class DeepLinkRetrieverAndroid final : public IDeepLinkRetriever {
 public:
  DeepLinkRetrieverAndroid();
  bool HasDeepLink() override;
  std::string GetUrl() override;
  void Consume() override;

 private:
  std::shared_ptr<sdk::DeepLinkPlugin> plugin;
};

struct DeepLinkEvent {
  static void Describe(TypeBuilder<DeepLinkEvent>& type);
  RequiredParam<std::string> deepLinkUrl;
  RequiredParam<bool> hasHandler;
};

class AnalyticsReporter {
 public:
  explicit AnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void ReportDeepLinkEvent(const std::string& deepLinkUrl, bool hasHandler);
  // In a catch block.
  void ReportHandlerFailure(const std::string& deepLinkUrl);

 private:
  IAnalytics& analytics;
};

// Follows a pending link when the boot completes and at each return to the game.
class DeepLinksController final : public Object {
 public:
  DeepLinksController(std::shared_ptr<IDeepLinkRetriever> deepLinkRetriever,
                      std::shared_ptr<DeepLinkHandlersRegistry> deepLinkHandlersRegistry,
                      AnalyticsReporter analyticsReporter);
  void Subscribe(IApplicationLifeCycleEvents& lifeCycleEvents);
  void HandleDeepLink();

 private:
  std::shared_ptr<IDeepLinkRetriever> deepLinkRetriever;
  std::shared_ptr<DeepLinkHandlersRegistry> deepLinkHandlersRegistry;
  AnalyticsReporter analyticsReporter;
};

struct DeepLinkSystem {
  std::shared_ptr<IDeepLinkHandlersRegistry> deepLinkHandlersRegistry;
  Owned controller;
};

struct DeepLinkingSystemBuilder : ISystemBuilder {
  static DeepLinkSystem Build(IApplicationLifeCycleEvents& lifeCycleEvents, IAnalytics& analytics);
};

}  // namespace tobrin::analytics::DeepLinking
