#include "features/celebrations/celebration_view.h"

#include <algorithm>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_service.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "shop/overlay/currency_overlay.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

constexpr std::string_view kPrefabs = "CelebrationPrefabs/";
// From this many items on, each kind shows once with its amount in place of one object a unit.
constexpr int kGroupedFrom = 8;

std::shared_ptr<Template> PrefabOf(const std::string& name) {
  if (name.empty()) return nullptr;
  return Resources::Load<Template>(std::string(kPrefabs) + name);
}

Routine SetObjectActiveStatus(Ref<SceneObject> object, bool status, float waitTimePre, float waitTimePost) {
  if (waitTimePre > 0) co_yield Fiber::Wait{waitTimePre};
  if (object) object->SetActive(status);
  if (waitTimePost > 0) co_yield Fiber::Wait{waitTimePost};
}

bool DeliversItems(RewardType kind) {
  switch (kind) {
    case RewardType::BoosterUnlock:
    case RewardType::LikeUsBooster:
    case RewardType::Pack:
    case RewardType::UNUSED_Song:
    case RewardType::FirstTimeFacebookLogin:
    case RewardType::NotificationItemsGiven:
    case RewardType::ChallengeChestOpened:
    case RewardType::UserSupportAttachments:
    case RewardType::PiggyBankOfferItems: return true;
    default: return false;
  }
}

}  // namespace

void CelebrationItem::Describe(TypeBuilder<CelebrationItem>& type) {
  using T = CelebrationItem;
  type.Base<Component>()
      .Field("icon", &T::icon)
      .Field("character", &T::character, MayBeEmpty())
      .Field("animationPivot", &T::animationPivot, MayBeEmpty())
      .Field("itemAmount", &T::itemAmount, MayBeEmpty());
}

void CelebrationItem::OnCreate() {
  if (character) character->SetActive(false);
  if (!itemAmount) return;
  itemAmount->SetText("");
  Vec3 place = itemAmount->Owner().LocalPosition();
  place.z = -0.01f;
  itemAmount->Owner().SetLocalPosition(place);
}

void CelebrationItem::SetItemAmount(int newAmount) {
  if (!itemAmount) return;
  itemAmount->Owner().SetActive(newAmount > 1);
  itemAmount->SetText(newAmount > 1 ? "x " + std::to_string(newAmount) : "");
}

void CelebrationItem::SetCharacterActive() {
  if (character) character->SetActive(true);
}

void CelebrationView::Describe(TypeBuilder<CelebrationView>& type) {
  using T = CelebrationView;
  type.Base<views::UIView>()
      .Field("panel", &T::panel)
      .Field("title", &T::title)
      .Field("description", &T::description)
      .Field("okButton", &T::okButton)
      .Field("objPivot", &T::objPivot)
      .Field("characterPivot", &T::characterPivot, MayBeEmpty())
      .Field("unlockBoostersElements", &T::unlockBoostersElements, MayBeEmpty())
      .Handler("OkClicked", &T::OkClicked);
}

void CelebrationView::ViewLoad(const views::ViewParameters& parameters) {
  rewards = parameters.GetOr<std::shared_ptr<RewardCollection>>(0, nullptr);
  if (!rewards) rewards = std::make_shared<RewardCollection>();
  rewardType = parameters.GetOr<RewardType>(1, RewardType::QuestReward);
  const size_t firstOther = std::min<size_t>(parameters.values.size(), 2);
  otherParameters.assign(parameters.values.begin() + static_cast<ptrdiff_t>(firstOther), parameters.values.end());
  rewardItems.clear();
  rewardSequence.clear();
  confirmed = false;
  title->SetText(CelebrationManager::GetTitleFromRewardType(rewardType));
  description->SetText(CelebrationManager::GetDescriptionFromRewardType(rewardType, ""));
  for (const Ref<SceneObject>& element : unlockBoostersElements) {
    if (element) element->SetActive(rewardType == RewardType::BoosterUnlock);
  }
}

void CelebrationView::ViewWillAppear() {
  switch (rewardType) {
    case RewardType::BoosterUnlock:
      StandardItems(true);
      if (!otherParameters.empty() && otherParameters[0].HasValue()) {
        description->SetText(
            CelebrationManager::GetDescriptionFromRewardType(rewardType, otherParameters[0].As<std::string>()));
      }
      break;
    case RewardType::GateUnlock: {
      const Ref<SceneObject> locked = PrepareBackgroundItem("GateLocked", true, true);
      const Ref<SceneObject> unlocked = PrepareBackgroundItem("GateUnlocked", false, true);
      rewardSequence.push_back(SetObjectActiveStatus(locked, false, 0, 0));
      rewardSequence.push_back(SetObjectActiveStatus(unlocked, true, 0, 1));
      break;
    }
    case RewardType::PresentOpened: {
      PrepareItems(false, false);
      const Ref<SceneObject> present = PrepareBackgroundItem("Present", true, true);
      rewardSequence.push_back(SetObjectActiveStatus(present, false, 0, 0));
      if (!rewardItems.empty()) rewardSequence.push_back(SetObjectActiveStatus(rewardItems[0]->icon, true, 0, 0.25f));
      rewardSequence.push_back(SlidePanel());
      rewardSequence.push_back(FlyItems(0.2f));
      break;
    }
    case RewardType::VipProgramUnlocked: PrepareBackgroundItem("VipProgramUnlocked", true, true); break;
    case RewardType::DailyQuestsUnlocked: PrepareBackgroundItem("DailyQuestsUnlocked", true, true); break;
    case RewardType::Pack:
    case RewardType::NotificationItemsGiven:
    case RewardType::ChallengeChestOpened:
      StandardItems(false);
      UnlimitedLivesStep();
      if (rewards->Contains("Coins") || rewards->Contains("Coin")) CoinStep();
      break;
    case RewardType::FirstTimeFacebookLogin:
      StandardItems(false);
      if (rewards->Contains("Coins")) CoinStep();
      break;
    case RewardType::UserSupportAttachments:
      StandardItems(false);
      if (rewards->Contains("Coins") || rewards->Contains("Coin")) CoinStep();
      break;
    default:
      if (DeliversItems(rewardType)) StandardItems(false);
      break;
  }
}

void CelebrationView::UnlimitedLivesStep() {
  if (!rewards->Contains("UnlimitedLives")) return;
  const float depth = rewardItems.empty() ? -3 : rewardItems.back()->Owner().LocalPosition().z + 0.1f;
  const std::shared_ptr<Template> prefab = PrefabOf("UnlimitedLives");
  if (!prefab) return;
  const Ref<SceneObject> lives = prefab->Instantiate(objPivot);
  lives->SetLayerRecursively(Owner().Layer());
  lives->SetLocalPosition({0, 0, depth});
  rewardSequence.push_back(FlyUnlimitedLives(lives));
}

void CelebrationView::CoinStep() {
  const std::shared_ptr<Template> prefab = PrefabOf("CoinStack");
  if (!prefab) return;
  const Ref<SceneObject> stack = prefab->Instantiate(objPivot);
  stack->SetLayerRecursively(Owner().Layer());
  stack->SetLocalPosition({0, 0, -1});
  const int coins =
      (rewards->Contains("Coin") ? rewards->At("Coin") : 0) + (rewards->Contains("Coins") ? rewards->At("Coins") : 0);
  rewardSequence.push_back(FlyCoins(stack, coins));
}

// The coins fly into the counter, which counts up to the balance; without a counter the stack stays with the panel.
Routine CelebrationView::FlyCoins(Ref<SceneObject> stack, int coins) {
  const Ref<shop::CurrencyOverlay> overlay = Overlay();
  if (!overlay || !stack || coins <= 0) co_return;
  overlay->PauseRefreshingCoins(true);
  co_yield Fiber::OnExit{[overlay] {
    if (overlay) overlay->PauseRefreshingCoins(false);
  }};
  const Vec3 from = stack->Position();
  stack->SetActive(false);
  co_yield overlay->AnimateCoins(coins, from, false);
}

Ref<shop::CurrencyOverlay> CelebrationView::Overlay() const {
  if (!views::UIViewManager::HasInstance()) return nullptr;
  return views::UIViewManager::Instance().FindOverlay<shop::CurrencyOverlay>();
}

// With the counter on screen each item flies into it, showing its own count there; without one they shrink in place.
Routine CelebrationView::FlyItems(float seconds) {
  const Ref<shop::CurrencyOverlay> overlay = Overlay();
  if (!overlay) {
    co_yield ShrinkItems(seconds);
    co_return;
  }
  const auto* inventory = ManagerRepository::Find<economy::IInventoryService>();
  int index = 0;
  for (const Ref<CelebrationItem>& item : rewardItems) {
    if (!item || !overlay) continue;
    const auto metaData = inventory ? inventory->GetItemMetaData(item->RewardName) : nullptr;
    if (!metaData || metaData->IconSpriteName.empty()) continue;
    overlay->PrepareDisplayInfo(metaData->IconSpriteName, inventory->GetAmount(item->RewardName));
    Ref<SceneObject> object = Ref(&item->Owner());
    object->SetParent(Ref(&Owner()), Keep::World);
    overlay->AnimateItem(object, true, 1 + 0.2f * static_cast<float>(index++), 1);
    co_yield overlay->WaitForAnimationToComplete();
  }
  if (overlay) overlay->SetDisplayToCoins();
  co_yield ShrinkItems(seconds);
}

// To the map's heart, where there is one; elsewhere the sign only shrinks where it is.
Routine CelebrationView::FlyUnlimitedLives(Ref<SceneObject> lives) {
  const Ref<SceneObject> button = Scene::Current().Find("HeartButton");
  const Ref<SceneObject> heart = button ? button->Find("Heart") : nullptr;
  const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  if (heart && lives) {
    const Vec3 back{0, 0, 5};  // nearer than what it flies over
    FiberCtrl::Pool().Run(
        FiberAnimation::MoveTransform(lives, lives->Position() - back, heart->Position() - back, curve, 0.12f));
  }
  if (lives)
    co_yield FiberAnimation::ScaleTransform(lives, lives->LocalScale(), Vec3{0.55f, 0.55f, 0.55f}, curve, 0.12f);
  if (lives) lives->Destroy();
}

// The items stand on a diagonal, slide away with the panel and, with no coin bar to fly into, shrink where they are.
void CelebrationView::StandardItems(bool showCharacter) {
  PrepareItems(true, showCharacter);
  rewardSequence.push_back(SlidePanel());
  rewardSequence.push_back(FlyItems(0.2f));
}

void CelebrationView::PrepareItems(bool makeFirstItemVisible, bool showCharacter) {
  int total = 0;
  for (const auto& [identifier, amount] : *rewards) {
    if (identifier != "Coins") total += amount;
  }
  float depth = -3;
  int index = 0;
  const auto entries = static_cast<int>(rewards->size());
  for (const auto& [identifier, amount] : *rewards) {
    const std::string name = CelebrationManager::GetNameFromReward(identifier);
    if (name.empty() || identifier == "Coins" || !PrefabOf(name)) continue;
    if (total >= kGroupedFrom) {
      CreateRewardObject(name, entries, showCharacter, depth, index, amount, identifier);
      ++index;
      depth += 0.1f;
    } else {
      for (int unit = 0; unit < amount; ++unit) {
        CreateRewardObject(name, total, showCharacter, depth, index, 1, identifier);
        ++index;
        depth += 0.1f;
      }
    }
  }
  if (!rewardItems.empty()) rewardItems[0]->icon->SetActive(makeFirstItemVisible);
}

Ref<CelebrationItem> CelebrationView::CreateRewardObject(const std::string& name, int itemCount, bool showCharacter,
                                                         float depth, int index, int amount,
                                                         const std::string& identifier) {
  const Ref<SceneObject> object = PrefabOf(name)->Instantiate(objPivot);
  object->SetLayerRecursively(Owner().Layer());
  const float centre = static_cast<float>(itemCount - 1) * 7.5f;
  const auto step = 15.0f * static_cast<float>(index);
  object->SetLocalPosition({centre - step, step - centre, depth});
  const Ref<CelebrationItem> item = object->GetComponent<CelebrationItem>();
  if (!item) return nullptr;
  item->SetAmount(amount);
  item->RewardName = identifier;
  if (showCharacter && index == itemCount - 1 && item->animationPivot && characterPivot) {
    item->SetCharacterActive();
    item->animationPivot->SetParent(characterPivot, Keep::Local);
    item->animationPivot->SetLocalPosition({});
  }
  rewardItems.push_back(item);
  return item;
}

Ref<SceneObject> CelebrationView::PrepareBackgroundItem(const std::string& name, bool show, bool slideWithPanel) {
  const std::shared_ptr<Template> prefab = PrefabOf(name);
  if (!prefab) return nullptr;
  const Ref<SceneObject> object = prefab->Instantiate(objPivot);
  object->SetLayerRecursively(Owner().Layer());
  object->SetLocalPosition({0, 0, -1});
  if (slideWithPanel && objPivot->Parent()) object->SetParent(Ref(objPivot->Parent()), Keep::World);
  object->SetActive(show);
  if (const Ref<CelebrationItem> item = object->GetComponent<CelebrationItem>(); item && !otherParameters.empty()) {
    item->SetAmount(otherParameters[0].As<int>());
    item->Init(otherParameters.size() > 1 ? std::vector<Any>{otherParameters[1]} : std::vector<Any>{Any()});
  }
  return object;
}

void CelebrationView::OkClicked() {
  if (confirmed) return;
  confirmed = true;
  okButton->SetActive(false);
  if (!rewards->empty() && panel->Parent()) objPivot->SetParent(Ref(panel->Parent()), Keep::World);
  FiberCtrl::Pool().Run(OkRoutine());
}

Routine CelebrationView::OkRoutine() {
  for (Routine& step : rewardSequence) co_yield std::move(step);
  rewardSequence.clear();
  co_yield Fiber::Wait{0.25f};
  Close(1);
}

Routine CelebrationView::SlidePanel() {
  const Vec3 from = panel->LocalPosition();
  co_yield FiberAnimation::MoveLocalTransform(panel, from, from - Vec3{0, 1000, 0},
                                              AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f);
  panel->SetActive(false);
}

Routine CelebrationView::ShrinkItems(float seconds) {
  if (rewardItems.empty()) co_return;
  co_yield FiberAnimation::ScaleTransform(objPivot, objPivot->LocalScale(), Vec3{0, 0, 0},
                                          AnimationCurve::EaseInOut(0, 0, 1, 1), seconds);
}

}  // namespace tobrin::features
