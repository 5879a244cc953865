/*
 * Gathers the amounts to celebrate in one map and hands that map, by shared pointer, to a
 * CelebrationView as its first view parameter. Callers add amounts and then start a celebration,
 * which marks the list as spent, so that the next add begins a fresh one. A caller can run the
 * routine itself or start it on the manager's own fiber and wait for that. The static lookups turn
 * a reward type or an item identifier into the title, description or prefab name that the view
 * shows.
 */
#include "features/celebrations/celebration_manager.h"

#include <array>
#include <utility>

#include "boot/fibers/fiber_ctrl.h"
#include "economy/inventory/amounts.h"
#include "features/celebrations/celebration_view.h"
#include "shop/coins/coins_animation_helper.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

// Identifiers with a celebration prefab of the same name. "CoinStack" is listed but "Coins" is
// not, so GetNameFromReward("Coins") gives an empty name.
constexpr std::array<std::string_view, 10> kCelebrationItems = {
    "GateUnlocker", "TicketGold",      "PowerPieces",  "TicketSilver", "ColorDestroyer",
    "PiecePainter", "RadiusDestroyer", "TicketBronze", "CoinStack",    "ExtraMoves"};

// Neither pointer may be null, since Translated dereferences it; "" stands for no text.
struct Texts {
  const char* title;
  const char* description;
};

// By the value of RewardType.
constexpr std::array<Texts, 16> kTexts = {{
    {L::Source("Reward Unlocked!"), ""},
    {L::Source("Booster Unlocked!"), ""},
    {L::Source("Thank you!"), L::Source("Here is your free booster!")},
    {L::Source("Offer Purchased!"), L::Source("Enjoy!")},
    {L::Source("Song Unlocked!"), ""},
    {L::Source("Gate Unlocked!"), L::Source("Congratulations! You have unlocked the gate!")},
    {L::Source("Congratulations!"), L::Source("You collected enough presents and earned a booster!")},
    {L::Source("Are you a VIT?"), L::Source("The VIT area is now accepting members!")},
    {L::Source("Daily Quests unlocked!"), L::Source("Complete daily quests to win delicious prizes!")},
    {L::Source("Tournaments Unlocked!"), L::Source("Here's three Bronze tickets to get you started!")},
    {L::Source("Zorb-tastic!"), L::Source("You made a fantastic finish as #{0} in the {1} Tournament!")},
    {L::Source("Connection Complete!"), L::Source("Here are your free coins!")},
    {L::Source("A little something from the Goodies!"),
     L::Source("Tobrin found a gift for you! it isn't food, so you can keep it.")},
    {L::Source("Congratulations!"), L::Source("Here is your reward!")},
    {L::Source("Zorb-tastic!"), L::Source("Enjoy!")},
    {L::Source("Zorb-tastic!"), L::Source("Enjoy!")},
}};

struct BoosterText {
  std::string_view booster;
  const char* description;
};

constexpr std::array<BoosterText, 5> kBoosterTexts = {{
    {"ExtraMoves", L::Source("Fizzet's help will give you 5 extra moves.")},
    {"PiecePainter", L::Source("Let Hulda Pastry Bag swap Snacks to remove a starting one!")},
    {"RadiusDestroyer", L::Source("Difficult tiles? Let Pomble take care of business with a Sweet Bite!")},
    {"PowerPieces", L::Source("Start with 2 Rockets on the board.")},
    {"ColorDestroyer", L::Source("Use Velmira's Sweet Shake to remove all Snacks of the same colour.")},
}};

const Texts* TextsOf(RewardType rewardType) {
  const auto index = static_cast<size_t>(rewardType);
  // A value past the table, such as 16, gives null; a negative one wraps to a huge index and does
  // the same.
  return index < kTexts.size() ? &kTexts[index] : nullptr;
}

std::string Translated(const char* text) { return *text ? L::Get(text) : std::string(); }

}  // namespace

void CelebrationManager::Describe(TypeBuilder<CelebrationManager>& type) { (void)type; }

const std::shared_ptr<CelebrationManager>& CelebrationManager::Shared() {
  static const auto shared = std::make_shared<CelebrationManager>();
  return shared;
}

void CelebrationManager::AddRewardForCelebration(std::string_view name, int amount) {
  // The clearing waits until here because the view counts down this same map while it is open.
  if (shouldResetList) ClearRewardList();
  // A first add of 0 or less makes no entry, so the view gets no item with nothing to show. Later
  // adds go into the existing entry, whatever their sign.
  if (int* collected = rewardCollection->Find(name)) {
    *collected = economy::AddAmounts(*collected, amount);
  } else if (amount > 0) {
    rewardCollection->Set(std::string(name), amount);
  }
}

void CelebrationManager::AddMultipleRewardsForCelebration(std::span<const economy::ItemAmount> rewards) {
  for (const economy::ItemAmount& reward : rewards) AddRewardForCelebration(reward);
}

void CelebrationManager::ClearRewardList() {
  // Emptied in place rather than replaced, so whoever holds the pointer keeps seeing the manager's
  // current list.
  rewardCollection->Clear();
  shouldResetList = false;
}

Routine CelebrationManager::ShowCelebrationViewCr(RewardType rewardType, bool, std::vector<Any> optionalParameters) {
  // Registered before anything else, so that coin updates also resume after the early return
  // below.
  co_yield Fiber::OnExit{[] { shop::CoinsAnimationHelper::PauseCoinsUpdate(false); }};
  views::ViewParameters parameters;
  parameters.values.reserve(optionalParameters.size() + 2);
  // ViewLoad reads these by position: 0 is the map, 1 the type, and the caller's own parameters
  // follow from 2.
  parameters.values.emplace_back(rewardCollection);
  parameters.values.emplace_back(rewardType);
  for (Any& parameter : optionalParameters) parameters.values.push_back(std::move(parameter));
  shouldResetList = true;
  // Without a view manager, as in tests of the flows that celebrate, a celebration ends unseen.
  if (!views::UIViewManager::HasInstance()) co_return;
  const views::UIViewState state = views::UIViewManager::Instance().ShowView(typeid(CelebrationView), parameters);
  co_yield state.WaitForClose();
}

void CelebrationManager::ShowCelebrationView(RewardType rewardType, bool forceViewChange,
                                             std::vector<Any> optionalParameters) {
  if (!fiber) fiber = FiberCtrl::Pool().AllocateFiber(FiberBucket::Update);
  fiber->Start(ShowCelebrationViewCr(rewardType, forceViewChange, std::move(optionalParameters)));
}

Routine CelebrationManager::WaitForCelebrationToComplete() {
  while (fiber && !fiber->IsTerminated()) co_yield kNextFrame;
}

std::string CelebrationManager::GetNameFromReward(std::optional<std::string_view> itemName) {
  if (!itemName) return {};
  for (std::string_view name : kCelebrationItems) {
    if (name == *itemName) return std::string(name);
  }
  return {};
}

std::string CelebrationManager::GetTitleFromRewardType(RewardType rewardType) {
  const Texts* texts = TextsOf(rewardType);
  return texts ? Translated(texts->title) : std::string();
}

std::string CelebrationManager::GetDescriptionFromRewardType(RewardType rewardType, std::string_view boosterName) {
  // The table entry for this type is empty, as the text depends on the booster. ViewLoad passes ""
  // and gets no text; ViewWillAppear asks again with the name.
  if (rewardType == RewardType::BoosterUnlock) {
    for (const BoosterText& text : kBoosterTexts) {
      if (text.booster == boosterName) return L::Get(text.description);
    }
    return {};
  }
  const Texts* texts = TextsOf(rewardType);
  return texts ? Translated(texts->description) : std::string();
}

}  // namespace tobrin::features
