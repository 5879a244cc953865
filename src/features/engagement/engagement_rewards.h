#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/deeplinks/deep_links.h"
#include "base/event.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "platform/storage/local_storage_object.h"

// Gifts that the makers hand out through links posted outside the game. A link "…://engagement-reward/ID" stores
// its identifier; the claim flow (engagement_rewards_flow.h) asks the service what it holds, claims it and hands the
// items over.
namespace tobrin::features {

inline constexpr std::string_view kEngagementRewardsLogCategory = "EngagementRewards";

struct PersistedRewardIdentifier {
  static void Describe(TypeBuilder<PersistedRewardIdentifier>& type);
  bool operator==(const PersistedRewardIdentifier&) const = default;
  std::string RewardIdentifier;
  // The claim has been sent at least once, so the service may hold it for this device although no answer came.
  bool ClaimSent = false;
};

// Stored under "QuorvelModules.EngagementRewards" / "RewardIdentifiers", oldest first, each identifier once.
struct PersistedRewardIdentifiers {
  static void Describe(TypeBuilder<PersistedRewardIdentifiers>& type);
  std::vector<PersistedRewardIdentifier> RewardIdentifiers;
};

class IPersistedRewardIdentifiersCache {
 public:
  virtual ~IPersistedRewardIdentifiersCache() = default;
  virtual std::vector<PersistedRewardIdentifier> GetAll() const = 0;
  virtual void Add(const std::string& identifier) = 0;
  virtual void Remove(const std::string& identifier) = 0;
  virtual void MarkClaimSent(const std::string& identifier) = 0;
};

// Every change is saved at once, so it reaches the disk in the frame's commit.
class PersistedRewardIdentifiersCache final : public IPersistedRewardIdentifiersCache {
 public:
  explicit PersistedRewardIdentifiersCache(
      std::shared_ptr<platform::ILocalStorageObject<PersistedRewardIdentifiers>> storage);
  std::vector<PersistedRewardIdentifier> GetAll() const override { return stored.RewardIdentifiers; }
  void Add(const std::string& identifier) override;
  void Remove(const std::string& identifier) override;
  void MarkClaimSent(const std::string& identifier) override;
  bool Exists(const std::string& identifier) const;

 private:
  PersistedRewardIdentifier* Find(const std::string& identifier);

  std::shared_ptr<platform::ILocalStorageObject<PersistedRewardIdentifiers>> storage;
  PersistedRewardIdentifiers stored;
};

struct GameItem {
  std::string ItemType;
  std::string ItemId;  // the inventory item
  int Amount = 0;
};

struct EngagementReward {
  bool Success = false;
  // The service does not know the identifier (mistyped, expired) or refused it: asking again will not help.
  bool Refused = false;
  bool ClaimedAlready = false;
  std::string Network;
  std::vector<GameItem> Rewards;
  std::string CampaignId;
};

enum class ClaimAnswer {
  Claimed,  // this device holds the claim
  Refused,  // another device holds it, this device holds another of the campaign, or the service knows no such reward
  NoAnswer,
};

class IEngagementRewardsCloud {
 public:
  virtual ~IEngagementRewardsCloud() = default;
  virtual Routine GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) = 0;
  virtual Routine ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) = 0;
};

class EngagementRewardsCloud final : public Object, public IEngagementRewardsCloud {
 public:
  explicit EngagementRewardsCloud(cloud::IRequestFactory& requestFactory) : requestFactory(requestFactory) {}
  Routine GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) override;
  Routine ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) override;

 private:
  cloud::IRequestFactory& requestFactory;
};

class IEngagementRewards {
 public:
  virtual ~IEngagementRewards() = default;
  virtual std::vector<PersistedRewardIdentifier> GetRewardIdentifiers() const = 0;
  // Drops the identifier when the reward is claimed already (unless this device sent a claim for it) or refused.
  virtual Routine GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) = 0;
  // Marks the identifier as sent and lets a frame commit that before the request goes. A refusal drops it; a claim
  // keeps it until `RemoveRewardIdentifier`, which the hand-over calls in the step that adds the items; without an
  // answer it stays for the next run.
  virtual Routine ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) = 0;
  virtual void RemoveRewardIdentifier(const std::string& identifier) = 0;
};

class EngagementRewards final : public Object, public IEngagementRewards {
 public:
  EngagementRewards(std::shared_ptr<IPersistedRewardIdentifiersCache> cache,
                    std::shared_ptr<IEngagementRewardsCloud> cloud)
      : cache(std::move(cache)), cloud(std::move(cloud)) {}
  std::vector<PersistedRewardIdentifier> GetRewardIdentifiers() const override { return cache->GetAll(); }
  Routine GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) override;
  Routine ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) override;
  void RemoveRewardIdentifier(const std::string& identifier) override { cache->Remove(identifier); }

 private:
  bool WasClaimSent(const std::string& identifier) const;

  std::shared_ptr<IPersistedRewardIdentifiersCache> cache;
  std::shared_ptr<IEngagementRewardsCloud> cloud;
};

class EngagementRewardsDeepLinkHandler final : public analytics::DeepLinking::IDeepLinkHandler {
 public:
  static constexpr std::string_view kDomain = "engagement-reward";
  explicit EngagementRewardsDeepLinkHandler(std::shared_ptr<IPersistedRewardIdentifiersCache> cache)
      : cache(std::move(cache)) {}
  std::string GetDomain() const override { return std::string(kDomain); }
  // Stores the last segment of the link's path; a link without one is ignored.
  void Handle(const analytics::DeepLinking::DeepLink& deepLink) override;

  Event<> DeepLinkReceived;

 private:
  std::shared_ptr<IPersistedRewardIdentifiersCache> cache;
};

// The developer console's "EngagementRewards" commands, over the repository's service.
struct EngagementRewardsCommands {
  static void Describe(TypeBuilder<EngagementRewardsCommands>& type);
};

struct EngagementRewardsSystem {
  std::shared_ptr<IEngagementRewards> engagementRewards;
};

struct EngagementRewardsSystemBuilder : ISystemBuilder {
  static EngagementRewardsSystem Build(cloud::IRequestFactory& requestFactory,
                                       analytics::DeepLinking::IDeepLinkHandlersRegistry& deepLinkHandlersRegistry);
};

}  // namespace tobrin::features
