/*
 * Plays a celebration in two halves. ViewLoad takes the shared reward map and the type, and
 * ViewWillAppear builds the pictures and items for that type and queues their animations in
 * rewardSequence. The queue waits for OkClicked, whose OkRoutine plays the steps one after another
 * and then closes the view. The currency overlay has to be obtained while the queue is built,
 * because its icon becomes the target of the flights; without it the items shrink in place. As
 * units fly, the shared map is counted down, and the overlay's numbers are worked out from what is
 * left in it.
 */
#include "features/celebrations/celebration_view.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "economy/inventory/inventory_item.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_view.h"
#include "platform/database/database.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

constexpr std::string_view kPrefabs = "CelebrationPrefabs/";
// From this many items on, each kind shows once with its amount in place of one object a unit.
constexpr int kGroupedFrom = 8;
constexpr float kUnitFlightSeconds = 0.12f;
constexpr float kShrinkSeconds = 0.2f;
// Flying things pass in front of what they fly over.
constexpr Vec3 kInFront{0, 0, 5};

std::shared_ptr<Template> PrefabOf(const std::string& name) {
  // An item without a celebration prefab arrives here as an empty name, and callers skip it on
  // null.
  if (name.empty()) return nullptr;
  return Resources::Load<Template>(std::string(kPrefabs) + name);
}

// As a queued step, the second wait holds up whatever follows: with (true, 0, 0.25f) the object
// appears at once and the next step starts a quarter of a second later. A wait of 0 yields
// nothing.
Routine SetObjectActiveStatus(Ref<SceneObject> object, bool status, float waitTimePre, float waitTimePost) {
  if (waitTimePre > 0) co_yield Fiber::Wait{waitTimePre};
  SetShown(object, status);
  if (waitTimePost > 0) co_yield Fiber::Wait{waitTimePost};
}

// A coroutine without a wait, so that a burst can stand in the queue like any other step and the
// next one follows without delay.
Routine PlayParticles(Ref<ParticleSystem> particles) {
  if (particles) particles->Play();
  co_return;
}

// Tests for the entry, not its amount: an item counted down to 0 is still present.
bool Has(const RewardCollection& rewards, std::string_view identifier) { return rewards.Contains(identifier); }

// A loose copy of an item's icon, for each unit but the last, which flies as the icon itself.
Ref<SceneObject> CopyOfIcon(const Ref<SceneObject>& icon, int layer) {
  // Looks at inactive children too, so a hidden sprite can still be copied. An icon without a
  // sprite gives an empty object with the same place and scale.
  const Ref<UISprite> sprite = icon->GetComponentInChildren<UISprite>(Inactive::Include);
  const Ref<SceneObject> copy = SceneObject::Create(icon->name);
  copy->SetPosition(icon->Position());
  copy->SetLocalScale(icon->LocalScale());
  if (sprite) {
    const Ref<UISprite> look = copy->AddComponent<UISprite>();
    look->SetAtlas(sprite->GetAtlas());
    look->SetSpriteName(sprite->SpriteName());
    look->SetSize(sprite->Size());
  }
  copy->SetLayerRecursively(layer);
  return copy;
}

std::string OverlayKey(const SceneObject& item) {
  const Ref<UISprite> sprite = item.GetComponentInChildren<UISprite>(Inactive::Include);
  // Falls back to "none" for an item that has no sprite or an unnamed one, so the key is never
  // empty.
  return sprite && !sprite->SpriteName().empty() ? sprite->SpriteName() : std::string("none");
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
  // Stays hidden until CreateRewardObject picks this item to carry the character.
  SetShown(character, false);
  if (!itemAmount) return;
  itemAmount->SetText("");
  Vec3 place = itemAmount->Owner().LocalPosition();
  // A slightly smaller z puts the number just in front of the item.
  place.z = -0.01f;
  itemAmount->Owner().SetLocalPosition(place);
}

void CelebrationItem::SetItemAmount(int newAmount) {
  if (!itemAmount) return;
  // A single item shows no number: 3 gives "x 3", while 1 and 0 hide the label and empty it.
  itemAmount->Owner().SetActive(newAmount > 1);
  itemAmount->SetText(newAmount > 1 ? "x " + std::to_string(newAmount) : "");
}

void CelebrationItem::SetCharacterActive() { SetShown(character, true); }

void CelebrationTrophy::Describe(TypeBuilder<CelebrationTrophy>& type) {
  type.Base<CelebrationItem>().Field("rankIcon", &CelebrationTrophy::rankIcon, MayBeEmpty());
}

// The rank comes with the celebration, since the tournament has been cleared by the time that it shows.
void CelebrationTrophy::Init(const std::vector<Any>& parameters) {
  // PrepareBackgroundItem passes an empty Any when the celebration came without a rank. That fails
  // the string test, and the prefab's own medal stays.
  if (!rankIcon || parameters.empty() || !parameters[0].Is<std::string>()) return;
  rankIcon->SetSpriteName(events::TournamentManager::GetRankMedalSpriteName(
      events::TournamentManager::RankFromName(parameters[0].As<std::string>())));
}

void CelebrationTrophy::SetItemAmount(int newAmount) {
  // Here the number is the place reached, not a count, so 1 is shown as well, as "#1". For 0 or
  // less the label is left as it was.
  if (itemAmount && newAmount > 0) itemAmount->SetText("#" + std::to_string(newAmount));
}

void CelebrationSongItem::Describe(TypeBuilder<CelebrationSongItem>& type) {
  type.Base<CelebrationItem>()
      .Field("bandName", &CelebrationSongItem::bandName, MayBeEmpty())
      .Field("songName", &CelebrationSongItem::songName, MayBeEmpty());
}

void CelebrationSongItem::UpdateUI(const std::string& band, const std::string& song) {
  if (bandName) bandName->SetText(band);
  if (songName) songName->SetText(song);
}

void CelebrationView::Describe(TypeBuilder<CelebrationView>& type) {
  using T = CelebrationView;
  // The fields without MayBeEmpty are used unchecked in this class, apart from the panel's and
  // pivot's parents, which are tested. Code that touches an optional one has to test it first.
  type.Base<views::UIView>()
      .Field("panel", &T::panel)
      .Field("title", &T::title)
      .Field("description", &T::description)
      .Field("okButton", &T::okButton)
      .Field("particles", &T::particles, MayBeEmpty())
      .Field("starParticles", &T::starParticles, MayBeEmpty())
      .Field("starStream", &T::starStream, MayBeEmpty())
      .Field("objPivot", &T::objPivot)
      .Field("characterPivot", &T::characterPivot, MayBeEmpty())
      .Field("coinAnimationTemplate", &T::coinAnimationTemplate, MayBeEmpty())
      .Field("unlockBoostersElements", &T::unlockBoostersElements, MayBeEmpty())
      .Handler("OkClicked", &T::OkClicked);
}

void CelebrationView::ViewLoad(const views::ViewParameters& parameters) {
  // The manager's own map, not a copy, so counting it down here is visible there.
  rewards = parameters.GetOr<std::shared_ptr<RewardCollection>>(0, nullptr);
  // An empty map in place of null lets the other methods dereference rewards without a test.
  if (!rewards) rewards = std::make_shared<RewardCollection>();
  rewardType = parameters.GetOr<RewardType>(1, RewardType::QuestReward);
  // Limits the offset to what was passed: with one value it is 1 and the range is empty, where a
  // fixed 2 would run past the end.
  const size_t firstOther = std::min<size_t>(parameters.values.size(), 2);
  otherParameters.assign(parameters.values.begin() + static_cast<ptrdiff_t>(firstOther), parameters.values.end());
  // Items and steps left from an earlier showing would otherwise be played again.
  rewardItems.clear();
  rewardSequence.clear();
  willGiveCoins = willGiveUnlimitedLives = confirmed = false;
  title->SetText(CelebrationManager::GetTitleFromRewardType(rewardType));
  description->SetText(CelebrationManager::GetDescriptionFromRewardType(rewardType, ""));
  for (const Ref<SceneObject>& element : unlockBoostersElements) {
    SetShown(element, rewardType == RewardType::BoosterUnlock);
  }
}

void CelebrationView::ViewWillAppear() {
  // Both spellings count as coins, as they do in CoinsToCome.
  const auto coins = [this] { return Has(*rewards, "Coins") || Has(*rewards, "Coin"); };
  switch (rewardType) {
    case RewardType::BoosterUnlock:
      Database::Sounds().UnlockFeature.Play();
      StandardItems(true);
      if (!otherParameters.empty() && otherParameters[0].HasValue()) {
        description->SetText(
            CelebrationManager::GetDescriptionFromRewardType(rewardType, otherParameters[0].As<std::string>()));
      }
      break;
    case RewardType::LikeUsBooster:
    case RewardType::PiggyBankOfferItems: StandardItems(false); break;
    case RewardType::Pack:
    case RewardType::NotificationItemsGiven:
    case RewardType::ChallengeChestOpened:
      // The order matters: StandardItems obtains the overlay that CoinStep needs and fills
      // rewardItems, from which the lives take their depth. The coins come last in the queue, so
      // their step is the one that shrinks what remains.
      StandardItems(false);
      UnlimitedLivesStep();
      if (coins()) CoinStep();
      break;
    case RewardType::UNUSED_Song:
      StandardItems(false);
      // Takes three parameters: the third, with a line break after it, fills {0} and the second
      // fills {1}.
      if (otherParameters.size() >= 3) {
        description->SetText(Format(L::Get("{0} As performed By: {1}"), otherParameters[2].As<std::string>() + "\n",
                                    otherParameters[1].As<std::string>()));
      }
      break;
    case RewardType::GateUnlock: {
      PictureStep("GateLocked");
      // Built hidden now and switched on in the queue, after the locked gate has gone in its
      // burst. It then holds for one second before the view closes.
      const Ref<SceneObject> unlocked = PrepareBackgroundItem("GateUnlocked", false, true);
      rewardSequence.push_back(SetObjectActiveStatus(unlocked, true, 0, 1));
      break;
    }
    case RewardType::PresentOpened:
      ObtainCurrencyOverlay();
      // The first icon starts hidden, since the present stands there until the player confirms;
      // the queued step after the burst reveals it.
      PrepareItems(false, false);
      PictureStep("Present");
      if (!rewardItems.empty()) rewardSequence.push_back(SetObjectActiveStatus(rewardItems[0]->icon, true, 0, 0.25f));
      rewardSequence.push_back(SlidePanel());
      QueueItemFlights();
      targetPos = rewardTargetPos;
      break;
    case RewardType::VipProgramUnlocked:
      Database::Sounds().UnlockFeature.Play();
      // Queues no step, so confirming leads straight to the short wait and the closing.
      PrepareBackgroundItem("VipProgramUnlocked", true, true);
      break;
    case RewardType::DailyQuestsUnlocked:
      Database::Sounds().UnlockFeature.Play();
      PrepareBackgroundItem("DailyQuestsUnlocked", true, true);
      break;
    case RewardType::TournamentUnlocked:
      Database::Sounds().UnlockFeature.Play();
      TrophyStep();
      break;
    case RewardType::TournamentEnded:
      // Parameter 0 is the place as an int and parameter 1 the rank's name. They fill "#{0} in the
      // {1} Tournament"; without a string for the rank, {1} is empty.
      if (!otherParameters.empty()) {
        const std::string rank =
            otherParameters.size() > 1 && otherParameters[1].Is<std::string>()
                ? events::TournamentManager::GetRankAsString(
                      events::TournamentManager::RankFromName(otherParameters[1].As<std::string>()))
                : "";
        description->SetText(Format(CelebrationManager::GetDescriptionFromRewardType(rewardType, ""),
                                    otherParameters[0].As<int>(), rank));
      }
      TrophyStep();
      // Set after TrophyStep has obtained the overlay, and kept so that a change of screen size
      // and the closing of the view know whether the bar was moved.
      clearOfTheArenaBar = views::UIViewManager::HasInstance() &&
                           views::UIViewManager::Instance().FindView<events::TournamentViewButtons>();
      StandClearOfTheArenaBar();
      break;
    case RewardType::FirstTimeFacebookLogin:
      StandardItems(false);
      if (Has(*rewards, "Coins")) CoinStep();
      break;
    case RewardType::UserSupportAttachments:
      StandardItems(false);
      if (coins()) CoinStep();
      break;
    default: break;
  }
}

void CelebrationView::ViewDidDisappear() {
  // Has to come before the release, because Overlay() reads currencyOverlay, which is null
  // afterwards.
  if (const Ref<shop::CurrencyOverlay> overlay = Overlay(); overlay && clearOfTheArenaBar) overlay->MoveBar({});
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void CelebrationView::ObtainCurrencyOverlay() {
  // Obtained at most once per showing, to match the one release in ViewDidDisappear.
  if (currencyOverlay || !views::UIViewManager::HasInstance()) return;
  currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  // If the overlay has no icon, the target is not set here, and AnimateReward falls back to
  // shrinking when there is none.
  if (const Ref<shop::CurrencyOverlay> overlay = Overlay(); overlay && overlay->icon) rewardTargetPos = overlay->icon;
}

void CelebrationView::ScreenSizeChanged() { StandClearOfTheArenaBar(); }

void CelebrationView::StandClearOfTheArenaBar() {
  // Does nothing until both the overlay and the flag are set, so ScreenSizeChanged can call it for
  // any type of celebration.
  if (const Ref<shop::CurrencyOverlay> overlay = Overlay(); overlay && clearOfTheArenaBar) {
    overlay->StandClearOfArenaBars();
  }
}

Ref<shop::CurrencyOverlay> CelebrationView::Overlay() const { return currencyOverlay.As<shop::CurrencyOverlay>(); }

int CelebrationView::StillToCome(const std::string& identifier) const {
  const int* left = rewards->Find(identifier);
  return left ? *left : 0;
}

void CelebrationView::StandardItems(bool showCharacter) {
  // Comes first because it sets rewardTargetPos, which is copied to targetPos at the end.
  // PrepareItems has to run before QueueItemFlights, which queues one flight for each entry of
  // rewardItems.
  ObtainCurrencyOverlay();
  PrepareItems(true, showCharacter);
  rewardSequence.push_back(SlidePanel());
  QueueItemFlights();
  targetPos = rewardTargetPos;
}

// The picture shows until the sequence starts, and goes in a burst.
void CelebrationView::PictureStep(const std::string& name) {
  const Ref<SceneObject> picture = PrepareBackgroundItem(name, true, true);
  rewardSequence.push_back(SetObjectActiveStatus(picture, false, 0, 0));
  rewardSequence.push_back(PlayParticles(particles));
}

void CelebrationView::TrophyStep() {
  ObtainCurrencyOverlay();
  targetPos = rewardTargetPos;
  PrepareItems(true, false);
  // The items wait unseen while the trophy shows. The trophy itself stays visible because
  // PictureStep moves it from this pivot to the pivot's parent. The queue brings the pivot back
  // after the burst.
  objPivot->SetActive(false);
  PictureStep("Trophy");
  rewardSequence.push_back(SetObjectActiveStatus(objPivot, true, 0, 0.25f));
  rewardSequence.push_back(SlidePanel());
  QueueItemFlights();
}

void CelebrationView::UnlimitedLivesStep() {
  if (!Has(*rewards, "UnlimitedLives")) return;
  // One step behind the last item: with three items at -3, -2.9 and -2.8 the sign stands at -2.7.
  const float depth = rewardItems.empty() ? -3 : rewardItems.back()->Owner().LocalPosition().z + 0.1f;
  const Ref<SceneObject> lives = PrepareItemAtZ("UnlimitedLives", depth, true, false);
  if (!lives) return;
  // Set only once the sign exists. AnimateReward reads it when it runs, to leave the final
  // shrinking to a later step.
  willGiveUnlimitedLives = true;
  rewardSequence.push_back(FlyUnlimitedLives(lives->GetComponent<CelebrationItem>()));
}

// The coin bar holds the balance from before these coins until they have flown in.
void CelebrationView::CoinStep() {
  // The stack stays under the pivot, so it does not leave with the panel and shrinks together with
  // the pivot. Without its prefab there is no coin step, and the flag stays false.
  if (!PrepareBackgroundItem("CoinStack", true, false)) return;
  willGiveCoins = true;
  shop::Rewards::ShowBalanceBefore(currencyOverlay,
                                   {{.ItemId = std::string(economy::InventoryItem::Coin), .Amount = CoinsToCome()}});
  // Five coins fly whatever the amount; the true sum shows in the bar's count.
  rewardSequence.push_back(AnimateCoins(5));
}

int CelebrationView::CoinsToCome() const { return StillToCome("Coins") + StillToCome("Coin"); }

// The fewer the items, the slower each one goes.
void CelebrationView::QueueItemFlights() {
  // With one item the factor is 0.8 and AnimateReward waits 0.25 * 0.8 = 0.2 seconds; with four it
  // is about 0.41 and the wait about 0.1.
  const float factor = std::pow(0.8f, static_cast<float>(rewardItems.size()));
  for (const Ref<CelebrationItem>& item : rewardItems) rewardSequence.push_back(AnimateReward(item, factor));
}

void CelebrationView::PrepareItems(bool makeFirstItemVisible, bool showCharacter) {
  // Coins are left out because CoinStep shows them as one stack. The total picks the layout: 2
  // ExtraMoves and 1 PiecePainter make 3, so three objects of amount 1. With 6 and 3 the total is
  // 9, which reaches kGroupedFrom, so there are two objects, with amounts 6 and 3.
  int total = 0;
  for (const auto& [identifier, amount] : *rewards) {
    if (identifier != "Coins") total += amount;
  }
  float depth = -3;
  int index = 0;
  const auto entries = static_cast<int>(rewards->size());
  for (const auto& [identifier, amount] : *rewards) {
    const std::shared_ptr<Template> prefab = PrefabOf(CelebrationManager::GetNameFromReward(identifier));
    // Identifiers without a prefab are skipped here, although their amounts have gone into the
    // total.
    if (!prefab || identifier == "Coins") continue;
    const int objects = total >= kGroupedFrom ? 1 : std::max(0, amount);
    for (int unit = 0; unit < objects; ++unit) {
      CreateRewardObject(prefab, total >= kGroupedFrom ? entries : total, showCharacter, depth, index,
                         total >= kGroupedFrom ? amount : 1, identifier);
      ++index;
      depth += 0.1f;
    }
  }
  // Sets only the first icon; AnimateReward switches on each item's icon when its turn comes.
  if (!rewardItems.empty() && rewardItems[0]->icon) rewardItems[0]->icon->SetActive(makeFirstItemVisible);
}

Ref<CelebrationItem> CelebrationView::CreateRewardObject(const std::shared_ptr<Template>& prefab, int itemCount,
                                                         bool showCharacter, float depth, int index, int amount,
                                                         const std::string& identifier) {
  const Ref<SceneObject> object = prefab->Instantiate(objPivot);
  object->SetLayerRecursively(Owner().Layer());
  // Spreads the items on a diagonal around the pivot. For three items centre is 15, so they stand
  // at (15, -15), (0, 0) and (-15, 15).
  const float centre = static_cast<float>(itemCount - 1) * 7.5f;
  const auto step = 15.0f * static_cast<float>(index);
  object->SetLocalPosition({centre - step, step - centre, depth});
  const Ref<CelebrationItem> item = object->GetComponent<CelebrationItem>();
  // An object without the component stays in the scene but is not listed, so no flight is queued
  // for it.
  if (!item) return nullptr;
  item->SetAmount(amount);
  item->RewardName = identifier;
  // At most one item, the last of the row, brings its character. The character moves to its own
  // pivot and is reset to that pivot's origin.
  if (showCharacter && index == itemCount - 1 && item->animationPivot && characterPivot) {
    item->SetCharacterActive();
    item->animationPivot->SetParent(characterPivot, Keep::Local);
    item->animationPivot->SetLocalPosition({});
  }
  rewardItems.push_back(item);
  return item;
}

Ref<SceneObject> CelebrationView::PrepareItemAtZ(const std::string& name, float depth, bool show, bool slideWithPanel) {
  const std::shared_ptr<Template> prefab = PrefabOf(name);
  if (!prefab) return nullptr;
  const Ref<SceneObject> object = prefab->Instantiate(objPivot);
  object->SetLayerRecursively(Owner().Layer());
  object->SetLocalPosition({0, 0, depth});
  // Placed under the pivot first, to get its position there, then moved to the pivot's parent.
  // OkClicked takes the pivot out of the panel, so what should leave with the panel must not hang
  // on it.
  if (slideWithPanel && objPivot->Parent()) object->SetParent(Ref(objPivot->Parent()), Keep::World);
  object->SetActive(show);
  return object;
}

Ref<SceneObject> CelebrationView::PrepareBackgroundItem(const std::string& name, bool show, bool slideWithPanel) {
  const Ref<SceneObject> object = PrepareItemAtZ(name, -1, show, slideWithPanel);
  if (!object) return nullptr;
  // A prefab with a CelebrationItem needs an int as the first of the other parameters.
  // BoosterUnlock passes a string there, but its path does not come through here. For the trophy,
  // the int is the place and the second parameter the rank.
  if (const Ref<CelebrationItem> item = object->GetComponent<CelebrationItem>(); item && !otherParameters.empty()) {
    item->SetAmount(otherParameters[0].As<int>());
    item->Init(otherParameters.size() > 1 ? std::vector<Any>{otherParameters[1]} : std::vector<Any>{Any()});
  }
  return object;
}

void CelebrationView::OkClicked() {
  // A second click would start another OkRoutine over the same queue, whose steps are moved out as
  // they run.
  if (confirmed) return;
  confirmed = true;
  if (starParticles) starParticles->Stop();
  okButton->SetActive(false);
  // Taken out of the panel before SlidePanel runs, so the items keep their place on the screen
  // while the panel slides away.
  if (!rewards->empty() && panel->Parent()) objPivot->SetParent(Ref(panel->Parent()), Keep::World);
  FiberCtrl::Pool().Run(OkRoutine());
}

Routine CelebrationView::OkRoutine() {
  if (starStream) starStream->Stop();
  // Each step runs to its end before the next one starts, so the order of the queue is the order
  // on screen.
  for (Routine& step : rewardSequence) co_yield std::move(step);
  rewardSequence.clear();
  co_yield Fiber::Wait{0.25f};
  if (const Ref<shop::CurrencyOverlay> overlay = Overlay()) overlay->PrepareDisplayInfo("");
  Close(1);
}

Routine CelebrationView::SlidePanel() {
  // Read when the step runs, so the slide starts from where the panel then is.
  const Vec3 from = panel->LocalPosition();
  co_yield FiberAnimation::MoveLocalTransform(panel, from, from - Vec3{0, 1000, 0}, Database::Curves().viewSlideOut,
                                              0.5f);
  panel->SetActive(false);
}

// Each unit flies into the coin bar, where the item's count rises by one as it lands. Without a bar to fly into the
// items only shrink where they stand.
Routine CelebrationView::AnimateReward(Ref<CelebrationItem> item, float delayFactor) {
  const Ref<shop::CurrencyOverlay> overlay = Overlay();
  if (!item || !item->icon) co_return;
  if (!overlay || !targetPos) {
    // Every item has its own queued step, but one shrink covers the whole pivot, so just the last
    // step does it.
    if (item == rewardItems.back()) co_yield ShrinkItems(kShrinkSeconds);
    co_return;
  }
  item->icon->SetActive(true);
  co_yield Fiber::Wait{0.25f * delayFactor};
  // Tested again because the objects can be destroyed while the routine waits.
  if (!item || !overlay || !targetPos) co_return;
  Ref<SceneObject> object = Ref(&item->Owner());
  // Off the pivot, so that ShrinkItems, which may run beside the last flight, does not scale this
  // item a second time.
  object->SetParent(nullptr, Keep::World);
  const std::string identifier = item->RewardName;
  const std::string key = OverlayKey(*object);
  const auto showCount = [overlay, key, identifier, this] {
    // The items were granted before the celebration, so the bar shows the stock less what has yet
    // to land. With 5 in stock after a gift of 3 it starts at 2 and goes to 3, 4 and 5.
    if (overlay) overlay->PrepareDisplayInfo(key, shop::Rewards::AmountOf(identifier) - StillToCome(identifier));
  };
  showCount();
  // The remaining pivot shrinks with the last unit only if no lives or coins follow, as their
  // steps still need it and shrink it themselves.
  const bool lastItem = item == rewardItems.back() && !willGiveCoins && !willGiveUnlimitedLives;
  const AnimationCurve& travel = Database::Curves().RewardTravel;
  // For an amount of 3, units 2 and 1 fly as copies and unit 0 is the icon itself, so the item
  // stays visible until its last unit leaves.
  for (int unit = item->Amount() - 1; unit >= 0; --unit) {
    if (!item || !targetPos) break;
    const Ref<SceneObject> flying = unit > 0 ? CopyOfIcon(item->icon, Owner().Layer()) : item->icon;
    std::vector<Routine> parts;
    parts.push_back(FiberAnimation::MoveTransform(flying, flying->Position() - kInFront,
                                                  targetPos->Position() - kInFront, travel, kUnitFlightSeconds));
    parts.push_back(FiberAnimation::ScaleTransform(flying, flying->LocalScale(), Vec3{0.55f, 0.55f, 0.55f}, travel,
                                                   kUnitFlightSeconds));
    if (lastItem && unit == 0) parts.push_back(ShrinkItems(kUnitFlightSeconds));
    item->SetAmount(item->Amount() - 1);
    // Lowered before the flight but shown after it, so the bar's number rises on landing. The
    // entry can be missing, because the next add to the manager clears this shared map.
    if (int* left = rewards->Find(identifier)) --*left;
    co_yield FiberHelper::RunParallel(std::move(parts));
    Database::Sounds().boosterReceived.Play();
    if (flying) flying->Destroy();
    showCount();
  }
  // The icon went with unit 0; this removes the rest of the item, which no longer hangs on the
  // pivot.
  if (object) object->Destroy();
}

// To the map's heart, where there is one; elsewhere the sign only shrinks where it is.
Routine CelebrationView::FlyUnlimitedLives(Ref<CelebrationItem> lives) {
  if (!lives) co_return;
  // An item without an icon flies as a whole.
  const Ref<SceneObject> icon = lives->icon ? lives->icon : Ref(&lives->Owner());
  const Ref<SceneObject> button = Scene::Current().Find("HeartButton");
  const Ref<SceneObject> heart = button ? button->Find("Heart") : nullptr;
  const AnimationCurve& travel = Database::Curves().RewardTravel;
  std::vector<Routine> parts;
  if (heart) {
    parts.push_back(FiberAnimation::MoveTransform(icon, icon->Position() - kInFront, heart->Position() - kInFront,
                                                  travel, kUnitFlightSeconds));
  }
  parts.push_back(
      FiberAnimation::ScaleTransform(icon, icon->LocalScale(), Vec3{0.55f, 0.55f, 0.55f}, travel, kUnitFlightSeconds));
  // If coins follow, the pivot has to keep its size for them, and AnimateCoins shrinks it at the
  // end.
  if (!willGiveCoins) parts.push_back(ShrinkItems(kShrinkSeconds));
  co_yield FiberHelper::RunParallel(std::move(parts));
  if (icon) icon->Destroy();
  if (lives) lives->Owner().Destroy();
}

// Five coins burst from the stack into the coin bar, which then counts up to the balance.
Routine CelebrationView::AnimateCoins(int coins) {
  const Ref<shop::CurrencyOverlay> overlay = Overlay();
  if (!overlay || !targetPos) co_return;
  // The stock already includes the gift: with 150 coins of which 50 are still to come, the bar
  // starts at 100.
  overlay->PrepareDisplayInfo("", shop::Rewards::AmountOf(economy::InventoryItem::Coin) - CoinsToCome());
  // The view's own coin template goes first, and the overlay's prefab stands in when there is
  // none. Start and target are both drawn forward by 3, so the coins pass in front of the stack.
  co_yield shop::SendCoins(coinAnimationTemplate ? coinAnimationTemplate : overlay->coinAnimationPrefab, coins,
                           objPivot->Position() - Vec3{0, 0, 3}, targetPos->Position() - Vec3{0, 0, 3},
                           Owner().Layer());
  co_yield Fiber::Wait{0.1f};
  // The overlay is tested again, since it may have gone during the flight and the wait.
  if (overlay) overlay->AnimateCoins(true, 1);
  co_yield ShrinkItems(kShrinkSeconds);
}

Routine CelebrationView::ShrinkItems(float seconds) {
  // Scales the pivot, so everything still under it shrinks at once; units in flight have left it.
  co_yield FiberAnimation::ScaleTransform(objPivot, objPivot->LocalScale(), Vec3{0, 0, 0},
                                          AnimationCurve::EaseInOut(0, 0, 1, 1), seconds);
}

}  // namespace tobrin::features
