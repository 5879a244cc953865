/*
 * Builds the offer popup from a template, fills in its texts, prices, picture and rewards, and
 * builds a separate view that celebrates what was given. CreateView and CreateRewardView
 * instantiate a template and name it after the offer; the popup's setters then write into the
 * scene objects bound to its fields. RewardLayoutCreator picks a layout from the kinds of items in
 * the reward, sets its columns and fills it, and SetRewardContent hangs the result under the
 * popup's pivot.
 */
#include "features/offers/special_offer_view.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/ui_safe_timer.h"
#include "core/json/json_serializer.h"
#include "features/celebrations/celebration_manager.h"
#include "platform/assets/asset_models.h"
#include "shop/rewards/reward_view.h"
#include "ui/common/shown.h"

namespace tobrin::features {
namespace {

// Brings one label in line with its config. A null label is skipped, which is what lets
// SetupBuyNow work on a template without buyNow. A hidden label returns early and keeps the text
// and style it had.
void SetupLabel(const Ref<ui::UILabel>& label, const LabelConfigDTO& config) {
  if (!label) return;
  SceneObject& object = label->Owner();
  if (!config.showLabel) {
    object.SetActive(false);
    return;
  }
  object.SetActive(true);
  if (!config.text.empty()) label->SetText(config.text);
  // Derived from the style the label reports at this moment, not from a saved original, so what an
  // earlier call set is the starting point for the next.
  if (const auto& style = label->FontStyle()) label->SetFontStyle(DeriveFontStyle(*style, config));
}

void ShowOnly(const Ref<SceneObject>& shown, const Ref<SceneObject>& hidden) {
  SetShown(hidden, false);
  SetShown(shown, true);
}

bool HasOutline(ui::TextEffect effect) {
  return effect == ui::TextEffect::Outline || effect == ui::TextEffect::ShadowAndOutline;
}

bool HasShadow(ui::TextEffect effect) {
  return effect == ui::TextEffect::Shadow || effect == ui::TextEffect::ShadowAndOutline;
}

}  // namespace

std::shared_ptr<ui::UIFontStyle> DeriveFontStyle(const ui::UIFontStyle& current, const LabelConfigDTO& config) {
  auto style = std::make_shared<ui::UIFontStyle>(current);
  style->startColor = config.overrideColor ? config.labelColor : current.startColor;
  // The gradient goes off even when overrideColor is false and the label keeps its own startColor.
  style->gradient = false;
  // Outline and shadow start from the current effect, and the config can switch them on but not
  // off. With a current effect of Shadow and overrideStrokeColor set, both flags end up true and
  // the result is ShadowAndOutline.
  bool outline = HasOutline(current.effect);
  if (config.overrideStrokeColor) {
    style->strokeColor = config.strokeColor;
    style->strokeSize = {4, 4};
    outline = true;
  }
  bool shadow = HasShadow(current.effect);
  if (config.enableShadow) {
    style->shadowColor = Color::Black();
    style->shadowSize = {5, 5};
    shadow = true;
  }
  style->effect = outline && shadow ? ui::TextEffect::ShadowAndOutline
                  : outline         ? ui::TextEffect::Outline
                  : shadow          ? ui::TextEffect::Shadow
                                    : ui::TextEffect::None;
  return style;
}

void SpecialOfferView::Describe(TypeBuilder<SpecialOfferView>& type) {
  using T = SpecialOfferView;
  // Only buyNow is marked MayBeEmpty, and the methods rely on that: the pivots, timeLeft, texture
  // and dismissButton are used without a null check. Making another field optional means adding a
  // check wherever it is used.
  type.FullName("QuorvelModules.SpecialOffers.Views.SpecialOfferView")
      .Base<views::UIView>()
      .Field("buyNow", &T::buyNow, MayBeEmpty())
      .Field("priceNewIapPivot", &T::priceNewIapPivot)
      .Field("priceNewCoinsPivot", &T::priceNewCoinsPivot)
      .Field("priceOldIapPivot", &T::priceOldIapPivot)
      .Field("priceOldCoinsPivot", &T::priceOldCoinsPivot)
      .Field("priceReductionLabel1", &T::priceReductionLabel1)
      .Field("priceReductionLabel2", &T::priceReductionLabel2)
      .Field("dismissButton", &T::dismissButton)
      .Field("rewardLayoutPivot", &T::rewardLayoutPivot)
      .Field("texture", &T::texture)
      .Field("timeLeft", &T::timeLeft)
      .Handler("AcceptButtonClicked", &T::AcceptButtonClicked)
      .Handler("DismissButtonClicked", &T::DismissButtonClicked);
}

void SpecialOfferView::SetTexture(std::shared_ptr<Texture> picture) {
  // Without a picture the template's own stays, as happens when SpecialOffer::LoadTexture finds no
  // overview data. The parameter is not called texture here because that would hide the member.
  if (picture) texture->SetTexture(std::move(picture));
}

void SpecialOfferView::SetTimeLeft(const std::string& text) { timeLeft->SetText(text); }

void SpecialOfferView::SetRewardContent(Ref<IRewardLayout> rewardLayout) {
  if (!rewardLayout) return;
  const Ref<RewardLayout> layout = rewardLayout.As<RewardLayout>();
  // Placing the content goes through the concrete component's scene object, so another
  // implementation of the interface is refused rather than ignored.
  if (!layout) throw ArgumentError("An offer's reward content is a RewardLayout");
  SceneObject& content = layout->Owner();
  // Parent first: the local position is measured from the parent, so zero then means exactly on
  // the pivot. The layer goes to the whole subtree, which includes the items DoLayout put into the
  // grid.
  content.SetParent(rewardLayoutPivot, Keep::Local);
  content.SetLocalPosition({0, 0, 0});
  content.SetLayerRecursively(rewardLayoutPivot->Layer());
}

void SpecialOfferView::SetVisibilityOnDismissButton(bool visible) { dismissButton->SetActive(visible); }

// Shared by the new and the old price, which have one pivot per currency each. IAP and Coins show
// their own pivot and hide the other; Free hides both and returns before the label step, as there
// is no price to write.
void SpecialOfferView::SetupPrice(const LabelConfigDTO& config, const Ref<SceneObject>& iapPivot,
                                  const Ref<SceneObject>& coinsPivot) {
  Ref<SceneObject> shown;
  switch (config.offerType) {
    case SpecialOfferTypeEnum::IAP:
      shown = iapPivot;
      ShowOnly(iapPivot, coinsPivot);
      break;
    case SpecialOfferTypeEnum::Coins:
      shown = coinsPivot;
      ShowOnly(coinsPivot, iapPivot);
      break;
    case SpecialOfferTypeEnum::Free:
      iapPivot->SetActive(false);
      coinsPivot->SetActive(false);
      return;
  }
  // Inactive objects are searched too, because SetupLabel may have switched this label off in an
  // earlier call and it must be found again to be switched back on.
  SetupLabel(shown->GetComponentInChildren<ui::UILabel>(Inactive::Include), config);
}

void SpecialOfferView::SetupNewPrice(const LabelConfigDTO& config) {
  SetupPrice(config, priceNewIapPivot, priceNewCoinsPivot);
}

void SpecialOfferView::SetupOldPrice(const LabelConfigDTO& config) {
  SetupPrice(config, priceOldIapPivot, priceOldCoinsPivot);
}

void SpecialOfferView::SetupReductionLabels(const LabelConfigDTO& first, const LabelConfigDTO& second) {
  SetupLabel(priceReductionLabel1, first);
  SetupLabel(priceReductionLabel2, second);
}

void SpecialOfferView::SetupBuyNow(const LabelConfigDTO& config) { SetupLabel(buyNow, config); }

void SpecialOfferView::SetupTimer(const LabelConfigDTO& config) { SetupLabel(timeLeft, config); }

void SpecialOfferView::StartTimeLeftUpdates(std::function<std::string()> timeLeftText) {
  // The callback holds the label and the text function, not the view, and checks the label on each
  // run before asking for a new text.
  boot::UISafeTimer(
      Ref<Object>(&Owner()),
      [label = timeLeft, text = std::move(timeLeftText)] {
        if (label) label->SetText(text());
      },
      0.1F)
      .Run();
}

Ref<SpecialOfferView> TemplateAssetFactory::CreateSpecialOfferPricePositionToTheRightView() const {
  return platform::TypeQuery::Instantiate<SpecialOfferView>(kToTheRight);
}

Ref<SpecialOfferView> TemplateAssetFactory::CreateSpecialOfferPricePositionOnBuyButtonView() const {
  return platform::TypeQuery::Instantiate<SpecialOfferView>(kOnBuyButton);
}

Ref<IRewardLayout> TemplateAssetFactory::CreateRewardLayoutBoostersAndCoins() const {
  return platform::TypeQuery::Instantiate<RewardLayout>(kBoostersAndCoins);
}

Ref<IRewardLayout> TemplateAssetFactory::CreateRewardLayoutBoostersOnly() const {
  return platform::TypeQuery::Instantiate<RewardLayout>(kBoostersOnly);
}

Ref<IRewardLayout> TemplateAssetFactory::CreateRewardLayoutCoinsOnly() const {
  return platform::TypeQuery::Instantiate<RewardLayout>(kCoinsOnly);
}

Ref<IRewardLayout> TemplateAssetFactory::CreateRewardLayoutFeatureSpecificItemsOnly() const {
  return platform::TypeQuery::Instantiate<RewardLayout>(kFeatureSpecificItemsOnly);
}

Ref<SpecialOfferRewardView> TemplateAssetFactory::CreateSpecialOfferRewardView() const {
  return platform::TypeQuery::Instantiate<SpecialOfferRewardView>(kRewardView);
}

Ref<SpecialOfferRewardView> SpecialOfferViewFactory::CreateRewardView(const ISpecialOffer& offer) {
  const Ref<SpecialOfferRewardView> view = templates->CreateSpecialOfferRewardView();
  view->Owner().name = "SpecialOfferRewardView_" + offer.GetAnalyticsId();
  view->Initialize(offer.GetReward());
  return view;
}

void SpecialOfferRewardView::Describe(TypeBuilder<SpecialOfferRewardView>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Views.SpecialOfferRewardView")
      .Base<views::UIView>()
      .Handler("Dismiss", &SpecialOfferRewardView::Dismiss);
}

void SpecialOfferRewardView::Dismiss(const UIEvent&) {
  // A second click while the view is already closing does nothing, so Close is not called twice.
  if (!IsClosing()) Close(0);
}

void SpecialOfferRewardView::Initialize(const std::vector<economy::ItemAmount>& rewards) {
  if (const Ref<ISpecialOfferRewardViewExtention> extension = Extension()) extension->Initialize(rewards);
}

Routine SpecialOfferRewardView::AnimateClaimRewards() {
  // The extension's routine is yielded as a nested step, and the reference stays in this
  // coroutine's frame while it runs. With no extension the routine ends without yielding.
  if (const Ref<ISpecialOfferRewardViewExtention> extension = Extension()) co_yield extension->AnimateClaimRewards();
}

void SpecialOfferRewardViewExtension::Describe(TypeBuilder<SpecialOfferRewardViewExtension>& type) {
  type.FullName("TobrinNomwick.SpecialOffers.SpecialOfferRewardViewExtension").Base<Component>();
}

void SpecialOfferRewardViewExtension::Initialize(const std::vector<economy::ItemAmount>& rewards) {
  // Kept for AnimateClaimRewards, so Initialize has to run first. If there is no shared manager,
  // or Initialize was not called, the animation ends at once.
  celebrationManager = CelebrationManager::Shared();
  if (celebrationManager) celebrationManager->AddMultipleRewardsForCelebration(rewards);
}

Routine SpecialOfferRewardViewExtension::AnimateClaimRewards() {
  if (!celebrationManager) co_return;
  co_yield celebrationManager->ShowCelebrationViewCr(RewardType::Pack, false, {});
}

ISpecialOfferView& SpecialOfferViewFactory::CreateView(const ISpecialOffer& offer, int offerTemplate) {
  Ref<SpecialOfferView> view;
  // The number comes from the offer's data, so one that matches no enumerator can arrive here; it
  // falls to the default case and throws. GetValidationInfo reports such a number as
  // TemplateNotSupported.
  switch (static_cast<SpecialOfferTemplate>(offerTemplate)) {
    case SpecialOfferTemplate::PricePositionOnBuyButton:
      view = templates->CreateSpecialOfferPricePositionOnBuyButtonView();
      break;
    case SpecialOfferTemplate::PricePositionToTheRight:
      view = templates->CreateSpecialOfferPricePositionToTheRightView();
      break;
    default: throw InvalidOperationError("No view exists for template =" + std::to_string(offerTemplate));
  }
  view->Owner().name = "SpecialOfferView_" + offer.GetAnalyticsId();
  return *view;
}

void RewardLayout::Describe(TypeBuilder<RewardLayout>& type) {
  type.FullName("QuorvelModules.SpecialOffers.RewardLayout")
      .Base<Component>()
      .Field("grid", &RewardLayout::grid, MayBeEmpty())
      .Field("coins", &RewardLayout::coins, MayBeEmpty());
}

void RewardLayout::SetupGrid(int columns) {
  if (!grid) throw InvalidOperationError("This reward layout has no grid");
  grid->numColums = columns;
}

void RewardLayout::DoLayout(const std::vector<economy::ItemAmount>& rewards,
                            const IRewardInformationProvider& information) {
  // The coins label is needed only when the reward has coins, and the grid only when it has
  // something else. A template may lack either one, and the exception comes when the reward needs
  // the missing part.
  if (information.AnyCoinItem(rewards)) {
    if (!coins) throw InvalidOperationError("This reward layout has no coins label");
    coins->SetText(information.GetFormattedCoinsAmount(rewards));
  }
  for (const economy::ItemAmount& reward : rewards) {
    if (information.IsCoinItem(reward)) continue;
    if (!grid) throw InvalidOperationError("This reward layout has no grid");
    const Ref<shop::Rewards::RewardItem> item = information.GetBoosterItemInstance(reward);
    // An item for which no instance comes back is left out, and the rest are still laid out.
    if (!item) continue;
    item->Owner().SetParent(Ref<SceneObject>(&grid->Owner()), Keep::Local);
    item->Owner().SetLayerRecursively(grid->Owner().Layer());
  }
}

// Chooses by kind, in a fixed order: coins with boosters, boosters, coins, then feature-specific
// items. A reward with none of these throws, with the encoded reward in the message.
Ref<IRewardLayout> RewardLayoutCreator::Create(const std::vector<economy::ItemAmount>& rewards) {
  const bool anyCoins = information.AnyCoinItem(rewards);
  const bool anyBoosters = information.AnyBoosterItems(rewards);
  Ref<IRewardLayout> layout;
  int limit = 4;
  if (anyCoins && anyBoosters) {
    layout = templates->CreateRewardLayoutBoostersAndCoins();
    limit = 2;
  } else if (anyBoosters) {
    layout = templates->CreateRewardLayoutBoostersOnly();
  } else if (anyCoins) {
    layout = templates->CreateRewardLayoutCoinsOnly();
  } else if (information.AnyFeatureSpecificItem(rewards)) {
    layout = templates->CreateRewardLayoutFeatureSpecificItemsOnly();
  } else {
    throw InvalidOperationError("Reward combination is not supported. Reward=" + JsonSerializer::Encode(rewards, true));
  }
  // The coins-only layout is not given columns, since SetupGrid throws on a layout without a grid.
  // Otherwise more items than the limit give three columns: without coins 4 items make two columns
  // and 5 make three, while beside coins 2 items make two and 3 make three.
  if (anyBoosters || !anyCoins) {
    layout->SetupGrid(information.GetAmountOfNonCoinsItems(rewards) > limit ? 3 : 2);
  }
  layout->DoLayout(rewards, information);
  return layout;
}

}  // namespace tobrin::features
