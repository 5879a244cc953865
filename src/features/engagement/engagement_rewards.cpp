/*
 * Keeps the reward identifiers that arrive by deep link, fetches and claims their rewards from the
 * service, and offers console commands to do so by hand. The link handler and the rewards service
 * share one cache, which saves its whole list after each change. An identifier is dropped when the
 * service refuses it or holds a claim that this device did not send. After a granted claim it
 * stays until the caller removes it. A claim is marked in storage before it is sent, so that an
 * interrupted one can be repeated.
 */
#include "features/engagement/engagement_rewards.h"

#include <algorithm>

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "cloud/api/engagement_rewards.h"
#include "platform/console/runtime_console.h"
#include "platform/logging/log.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::features {

using platform::ConsoleCommand;
namespace Log = platform::Log;

void PersistedRewardIdentifier::Describe(TypeBuilder<PersistedRewardIdentifier>& type) {
  // The strings given to Json are the keys in the stored text. Changing one would cut the field
  // off from entries that players have already saved.
  type.FullName("QuorvelModules.EngagementRewards.PersistedRewardIdentifier")
      .Json("rewardIdentifier", &PersistedRewardIdentifier::RewardIdentifier)
      .Json("claimSent", &PersistedRewardIdentifier::ClaimSent);
}

void PersistedRewardIdentifiers::Describe(TypeBuilder<PersistedRewardIdentifiers>& type) {
  type.FullName("QuorvelModules.EngagementRewards.PersistedRewardIdentifiers")
      .Json("rewardIdentifiers", &PersistedRewardIdentifiers::RewardIdentifiers);
}

// Storage is read once, here; later lookups use the copy in memory. The parameter has been moved
// from by the time of the load, hence this->storage, and that member must be declared before
// stored to be ready in time.
PersistedRewardIdentifiersCache::PersistedRewardIdentifiersCache(
    std::shared_ptr<platform::ILocalStorageObject<PersistedRewardIdentifiers>> storage)
    : storage(std::move(storage)), stored(this->storage->Load()) {}

// The pointer leads into the vector, so it must not be kept across an Add or Remove.
PersistedRewardIdentifier* PersistedRewardIdentifiersCache::Find(const std::string& identifier) {
  const auto found =
      std::ranges::find(stored.RewardIdentifiers, identifier, &PersistedRewardIdentifier::RewardIdentifier);
  return found == stored.RewardIdentifiers.end() ? nullptr : &*found;
}

bool PersistedRewardIdentifiersCache::Exists(const std::string& identifier) const {
  return std::ranges::find(stored.RewardIdentifiers, identifier, &PersistedRewardIdentifier::RewardIdentifier) !=
         stored.RewardIdentifiers.end();
}

void PersistedRewardIdentifiersCache::Add(const std::string& identifier) {
  // Opening the same link twice leaves one entry, and an entry whose claim was sent keeps its
  // mark.
  if (Exists(identifier)) return;
  stored.RewardIdentifiers.push_back({.RewardIdentifier = identifier});
  storage->Save(stored);
}

void PersistedRewardIdentifiersCache::Remove(const std::string& identifier) {
  const auto found =
      std::ranges::find(stored.RewardIdentifiers, identifier, &PersistedRewardIdentifier::RewardIdentifier);
  // An unknown identifier changes nothing, so nothing is saved.
  if (found == stored.RewardIdentifiers.end()) return;
  stored.RewardIdentifiers.erase(found);
  storage->Save(stored);
}

void PersistedRewardIdentifiersCache::MarkClaimSent(const std::string& identifier) {
  PersistedRewardIdentifier* entry = Find(identifier);
  // The mark goes one way: nothing here clears it, and it disappears only with its entry. An
  // unknown or already marked identifier causes no save.
  if (!entry || entry->ClaimSent) return;
  entry->ClaimSent = true;
  storage->Save(stored);
}

namespace {

// Answers that say the identifier will never be good: the service knows no such reward, or refuses what was sent.
bool IsRefusal(cloud::ReturnCode code) {
  return code == cloud::ReturnCode::NotFound || code == cloud::ReturnCode::InvalidOrMissingDataInBody;
}

}  // namespace

Routine EngagementRewardsCloud::GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) {
  // Set before the request so that the caller finds a value whatever happens. Success is raised
  // only on the last line, once every field is filled.
  result.Set(EngagementReward());
  auto request = requestFactory.Create<cloud::EngagementRewardGetRequest>({.RewardId = identifier},
                                                                          cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  // Refers to the value inside the result, so the writes below reach the caller directly.
  EngagementReward& reward = result.Value();
  // A successful answer that carries no reward ends here as well. Only the codes in IsRefusal mark
  // it as refused; after any other failure the identifier stays good for a later try.
  if (!response.WasSuccessful() || !response.GetResult()->Reward) {
    reward.Refused = IsRefusal(response.GetReturnCode());
    co_return;
  }
  const cloud::EngagementRewardDTO& answer = *response.GetResult()->Reward;
  reward.Network = answer.Network;
  reward.CampaignId = answer.CampaignId;
  for (const auto& prize : answer.Prizes) {
    reward.Rewards.push_back({.ItemType = prize.Name, .ItemId = prize.GameEnum, .Amount = prize.Amount});
  }
  // True for a claim by any device, this one included; EngagementRewards::GetReward tells the two
  // apart by the stored mark.
  reward.ClaimedAlready = !answer.ClaimedByDeviceId.empty();
  reward.Success = true;
}

Routine EngagementRewardsCloud::ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) {
  // Stays in place for every failure that is not a refusal, and tells the caller that the claim
  // may be tried again.
  result.Set(ClaimAnswer::NoAnswer);
  auto request = requestFactory.Create<cloud::EngagementRewardClaimRequest>({.RewardId = identifier},
                                                                            cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (response.WasSuccessful()) {
    // The request can succeed while the claim does not; that counts as a refusal and not as a
    // missing answer.
    result.Set(response.GetResult()->Claimed ? ClaimAnswer::Claimed : ClaimAnswer::Refused);
  } else if (IsRefusal(response.GetReturnCode())) {
    result.Set(ClaimAnswer::Refused);
  }
}

bool EngagementRewards::WasClaimSent(const std::string& identifier) const {
  const auto all = cache->GetAll();
  const auto found = std::ranges::find(all, identifier, &PersistedRewardIdentifier::RewardIdentifier);
  return found != all.end() && found->ClaimSent;
}

Routine EngagementRewards::GetReward(std::string identifier, EnumeratorResult<EngagementReward> result) {
  co_yield cloud->GetReward(identifier, result);
  // With a claim already held by the service, an identifier marked as sent stays and an unmarked
  // one goes. A refused one goes whatever its mark, and a fetch that merely failed leaves the
  // cache as it is.
  const EngagementReward& reward = result.Value();
  // A claim that this device sent may be the one that the service holds: the flow claims it again.
  if (reward.Refused || (reward.Success && reward.ClaimedAlready && !WasClaimSent(identifier))) {
    cache->Remove(identifier);
  }
}

Routine EngagementRewards::ConsumeReward(std::string identifier, EnumeratorResult<ClaimAnswer> result) {
  // The mark must come first. If the game stops after the service took the claim but before its
  // answer arrives, the next GetReward finds the reward claimed and the mark set, and keeps the
  // identifier. Without the mark it would be dropped as another device's claim.
  cache->MarkClaimSent(identifier);
  co_yield kNextFrame;  // the frame's commit stores the mark before the claim can reach the service
  co_yield cloud->ConsumeReward(identifier, result);
  // A granted claim leaves the entry in place, so the caller can hand out the reward before
  // removing it. A claim without an answer leaves it too.
  if (result.Value() == ClaimAnswer::Refused) cache->Remove(identifier);
}

void EngagementRewardsDeepLinkHandler::Handle(const analytics::DeepLinking::DeepLink& deepLink) {
  const auto& path = deepLink.GetPath();
  // The identifier is the last part of the path: a path of "rewards" and "abc" gives "abc". A link
  // with no path, or with an empty last part, is ignored and raises no event.
  if (path.empty() || path.back().empty()) return;
  cache->Add(path.back());
  // Raised after the identifier is in the cache, so listeners can already find it there. A link
  // that was known before raises it too.
  DeepLinkReceived.Raise();
}

namespace {

// The text is passed as an argument and not as the format, so braces in an identifier are printed
// as they are.
void Say(std::string_view text) { Log::Info(kEngagementRewardsLogCategory, "{}", text); }

// One fiber for each fetching command; a command does nothing while its fiber runs.
struct CommandFibers {
  std::optional<boot::Fiber> get, consume;
};

CommandFibers& Fibers() {
  static CommandFibers fibers;
  return fibers;
}

bool StartOn(std::optional<boot::Fiber>& fiber, Routine routine) {
  // A running fiber is left alone and the new routine is dropped unstarted. A finished fiber is
  // replaced by a fresh one.
  if (fiber && !fiber->IsTerminated()) return false;
  fiber = FiberCtrl::Pool().AllocateFiber(FiberBucket::Update);
  fiber->Start(std::move(routine));
  return true;
}

Routine LogRewards(std::shared_ptr<IEngagementRewards> rewards) {
  // A copy of the list, so the loop stays valid when GetReward removes an entry from the cache
  // between two rounds.
  const auto identifiers = rewards->GetRewardIdentifiers();
  if (identifiers.empty()) co_return Say("No rewards identifiers");
  for (const auto& entry : identifiers) {
    Say("Fetch reward for identifier: " + entry.RewardIdentifier);
    EnumeratorResult<EngagementReward> reward;
    co_yield rewards->GetReward(entry.RewardIdentifier, reward);
    // Covers refusals as well as failed requests; the loop goes on with the next identifier in
    // either case.
    if (!reward.Value().Success) {
      Say("Rewards could not be fetched this time.");
      continue;
    }
    Say("Network=" + reward.Value().Network);
    for (const GameItem& item : reward.Value().Rewards) {
      Say(fmt::format("Reward gameItem=Type={0}, Id={1}, Amount={2}", item.ItemType, item.ItemId, item.Amount));
    }
  }
}

Routine ConsumeRewards(std::shared_ptr<IEngagementRewards> rewards) {
  const auto identifiers = rewards->GetRewardIdentifiers();
  if (identifiers.empty()) co_return Say("No rewards identifiers");
  for (const auto& entry : identifiers) {
    Say("Consume reward for identifier: " + entry.RewardIdentifier);
    EnumeratorResult<ClaimAnswer> answer;
    // Claims go out one at a time, each waiting for the answer to the one before.
    co_yield rewards->ConsumeReward(entry.RewardIdentifier, answer);
    // Nothing is handed out here, so a claim that the service holds is done with.
    if (answer.Value() == ClaimAnswer::Claimed) rewards->RemoveRewardIdentifier(entry.RewardIdentifier);
    Say(answer.Value() == ClaimAnswer::Claimed ? "Consume succeeded" : "Consume failed");
  }
}

std::shared_ptr<IEngagementRewards> Service() {
  return ManagerRepository::Has<IEngagementRewards>() ? ManagerRepository::GetShared<IEngagementRewards>() : nullptr;
}

void GetRewardsCommand() {
  // The routine takes shared ownership of the service, which keeps it alive over the frames that
  // the requests take.
  if (const auto rewards = Service()) StartOn(Fibers().get, LogRewards(rewards));
}

void PrintPendingRewardIdentifiersCommand() {
  const auto rewards = Service();
  // A missing service is treated as an empty list and prints the same line.
  const auto identifiers = rewards ? rewards->GetRewardIdentifiers() : std::vector<PersistedRewardIdentifier>();
  if (identifiers.empty()) return Say("No Reward Identifiers.");
  for (const auto& entry : identifiers) Say("Reward Identifier=" + entry.RewardIdentifier);
}

void ConsumeRewardsCommand() {
  // Uses a fiber of its own, so a running GetRewards does not block it, while a second
  // ConsumeRewards is ignored until the first ends.
  if (const auto rewards = Service()) StartOn(Fibers().consume, ConsumeRewards(rewards));
}

}  // namespace

void EngagementRewardsCommands::Describe(TypeBuilder<EngagementRewardsCommands>& type) {
  type.Handler("GetRewards", &GetRewardsCommand,
               ConsoleCommand{"EngagementRewards", "GetRewards", "Logs all pending rewards."})
      .Handler(
          "PrintPendingRewardIdentifiers", &PrintPendingRewardIdentifiersCommand,
          ConsoleCommand{"EngagementRewards", "PrintPendingRewardIdentifiers", "Logs all pending reward identifiers."})
      .Handler("ConsumeRewards", &ConsumeRewardsCommand,
               ConsoleCommand{"EngagementRewards", "ConsumeRewards", "Consume all pending rewards."});
}

EngagementRewardsSystem EngagementRewardsSystemBuilder::Build(
    cloud::IRequestFactory& requestFactory,
    analytics::DeepLinking::IDeepLinkHandlersRegistry& deepLinkHandlersRegistry) {
  const auto storage = std::make_shared<platform::LocalStorageJSONObject<PersistedRewardIdentifiers>>(
      platform::PlayerPrefsSignedString("QuorvelModules.EngagementRewards", "RewardIdentifiers"));
  // One cache must serve both the handler and the service. With two, an identifier from a link
  // would not be seen by the service, and each save would overwrite the other's list.
  const auto cache = std::make_shared<PersistedRewardIdentifiersCache>(storage);
  deepLinkHandlersRegistry.Add(std::make_shared<EngagementRewardsDeepLinkHandler>(cache));
  const auto cloud = std::make_shared<EngagementRewardsCloud>(requestFactory);
  return {.engagementRewards = std::make_shared<EngagementRewards>(cache, cloud)};
}

}  // namespace tobrin::features
