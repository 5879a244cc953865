#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "features/offers/special_offer_flow.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/box_layouts.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/view/extensible_view.h"
#include "views/view/ui_view.h"

// The offer popup, in one of two templates, and the reward layout that shows its contents.
namespace tobrin::features {

// A copy of the label's style with only its fill, gradient, outline and shadow changed by the config.
std::shared_ptr<ui::UIFontStyle> DeriveFontStyle(const ui::UIFontStyle& current, const LabelConfigDTO& config);

class SpecialOfferView final : public views::UIView, public ISpecialOfferView {
 public:
  static void Describe(TypeBuilder<SpecialOfferView>& type);

  views::UIView& AsView() override { return *this; }
  void SetTexture(std::shared_ptr<Texture> texture) override;
  void SetTimeLeft(const std::string& text) override;
  void SetRewardContent(Ref<IRewardLayout> rewardLayout) override;
  void SetVisibilityOnDismissButton(bool visible) override;
  void SetupNewPrice(const LabelConfigDTO& config) override;
  void SetupOldPrice(const LabelConfigDTO& config) override;
  void SetupReductionLabels(const LabelConfigDTO& first, const LabelConfigDTO& second) override;
  void SetupBuyNow(const LabelConfigDTO& config) override;
  void SetupTimer(const LabelConfigDTO& config) override;
  void StartTimeLeftUpdates(std::function<std::string()> timeLeft) override;

  void AcceptButtonClicked() { OnAcceptButtonClicked.Raise(); }
  void DismissButtonClicked() { OnDismissButtonClicked.Raise(); }

  Ref<ui::UILabel> buyNow;  // the template may leave it out
  Ref<SceneObject> priceNewIapPivot, priceNewCoinsPivot, priceOldIapPivot, priceOldCoinsPivot;
  Ref<ui::UILabel> priceReductionLabel1, priceReductionLabel2;
  Ref<SceneObject> dismissButton;
  Ref<SceneObject> rewardLayoutPivot;
  Ref<ui::UITextureQuad> texture;
  Ref<ui::UILabel> timeLeft;

 private:
  void SetupPrice(const LabelConfigDTO& config, const Ref<SceneObject>& iapPivot, const Ref<SceneObject>& coinsPivot);
};

class ISpecialOfferRewardViewExtention {
 public:
  virtual ~ISpecialOfferRewardViewExtention() = default;
  virtual void Initialize(const std::vector<economy::ItemAmount>& rewards) = 0;
  virtual Routine AnimateClaimRewards() = 0;
};

class ISpecialOfferRewardView {
 public:
  virtual ~ISpecialOfferRewardView() = default;
  virtual void Initialize(const std::vector<economy::ItemAmount>& rewards) = 0;
  virtual Routine AnimateClaimRewards() = 0;
};

// What an offer gave, for whoever shows it; the game's extension celebrates the items, which are in the inventory
// already.
class SpecialOfferRewardView final : public views::ExtensibleView<ISpecialOfferRewardViewExtention>,
                                     public ISpecialOfferRewardView {
 public:
  static void Describe(TypeBuilder<SpecialOfferRewardView>& type);
  void Initialize(const std::vector<economy::ItemAmount>& rewards) override;
  Routine AnimateClaimRewards() override;

 private:
  void Dismiss(const UIEvent&);
};

class SpecialOfferRewardViewExtension final : public Component, public ISpecialOfferRewardViewExtention {
 public:
  static void Describe(TypeBuilder<SpecialOfferRewardViewExtension>& type);
  void Initialize(const std::vector<economy::ItemAmount>& rewards) override;
  Routine AnimateClaimRewards() override;

 private:
  std::shared_ptr<class CelebrationManager> celebrationManager;
};

class RewardLayout;

// Where the offer's templates come from.
class ITemplateAssetFactory {
 public:
  virtual ~ITemplateAssetFactory() = default;
  virtual Ref<IRewardLayout> CreateRewardLayoutBoostersAndCoins() const = 0;
  virtual Ref<IRewardLayout> CreateRewardLayoutBoostersOnly() const = 0;
  virtual Ref<IRewardLayout> CreateRewardLayoutCoinsOnly() const = 0;
  virtual Ref<SpecialOfferRewardView> CreateSpecialOfferRewardView() const = 0;
  virtual Ref<SpecialOfferView> CreateSpecialOfferPricePositionOnBuyButtonView() const = 0;
  virtual Ref<SpecialOfferView> CreateSpecialOfferPricePositionToTheRightView() const = 0;
  virtual Ref<IRewardLayout> CreateRewardLayoutFeatureSpecificItemsOnly() const = 0;
};

// Loads the offer templates from the shipped resources, a new instance each time. The reward items' own template is
// the reward item factory's.
class TemplateAssetFactory final : public ITemplateAssetFactory {
 public:
  static constexpr std::string_view kToTheRight = "SpecialOffers/SpecialOfferPricePositionToTheRightView";
  static constexpr std::string_view kOnBuyButton = "SpecialOffers/SpecialOfferPricePositionOnBuyButtonView";
  static constexpr std::string_view kBoostersAndCoins = "SpecialOffers/RewardLayoutBoostersAndCoins";
  static constexpr std::string_view kBoostersOnly = "SpecialOffers/RewardLayoutBoostersOnly";
  static constexpr std::string_view kCoinsOnly = "SpecialOffers/RewardLayoutCoinsOnly";
  static constexpr std::string_view kFeatureSpecificItemsOnly = "SpecialOffers/RewardLayoutFeatureSpecificItemsOnly";
  static constexpr std::string_view kRewardView = "SpecialOffers/SpecialOfferRewardView";

  Ref<IRewardLayout> CreateRewardLayoutBoostersAndCoins() const override;
  Ref<IRewardLayout> CreateRewardLayoutBoostersOnly() const override;
  Ref<IRewardLayout> CreateRewardLayoutCoinsOnly() const override;
  Ref<SpecialOfferRewardView> CreateSpecialOfferRewardView() const override;
  Ref<SpecialOfferView> CreateSpecialOfferPricePositionOnBuyButtonView() const override;
  Ref<SpecialOfferView> CreateSpecialOfferPricePositionToTheRightView() const override;
  Ref<IRewardLayout> CreateRewardLayoutFeatureSpecificItemsOnly() const override;
};

class SpecialOfferViewFactory final : public ISpecialOfferViewFactory {
 public:
  explicit SpecialOfferViewFactory(std::shared_ptr<ITemplateAssetFactory> templates)
      : templates(std::move(templates)) {}
  ISpecialOfferView& CreateView(const ISpecialOffer& offer, int offerTemplate) override;
  // Named after the offer and holding its rewards; the offer's own flow does not show it.
  Ref<SpecialOfferRewardView> CreateRewardView(const ISpecialOffer& offer);

 private:
  std::shared_ptr<ITemplateAssetFactory> templates;
};

// The contents of an offer: the coins as one amount, every other item as an icon with its amount in a grid.
class RewardLayout final : public Component, public IRewardLayout {
 public:
  static void Describe(TypeBuilder<RewardLayout>& type);
  void DoLayout(const std::vector<economy::ItemAmount>& rewards,
                const IRewardInformationProvider& rewardInformationProvider) override;
  void SetupGrid(int columns) override;

  Ref<ui::UIGridLayout> grid;  // each may be left out by a template that does not need it
  Ref<ui::UILabel> coins;
};

class RewardLayoutCreator final : public IRewardLayoutCreator {
 public:
  RewardLayoutCreator(const IRewardInformationProvider& information, std::shared_ptr<ITemplateAssetFactory> templates)
      : information(information), templates(std::move(templates)) {}
  Ref<IRewardLayout> Create(const std::vector<economy::ItemAmount>& rewards) override;

 private:
  const IRewardInformationProvider& information;
  std::shared_ptr<ITemplateAssetFactory> templates;
};

}  // namespace tobrin::features
