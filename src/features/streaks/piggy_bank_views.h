#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/skeleton/animated_rig.h"
#include "features/streaks/piggy_bank.h"
#include "map/popups/map_popup_manager.h"
#include "ui/controls/indicators.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/text/ui_label.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/extensible_view.h"

// The jar's three popups (the jar itself, how it works, and the offer after a free opening), the controllers that run
// them, and the two map popups that open them by themselves.
namespace tobrin::features {

class IPiggyBankViewExtension {
 public:
  virtual ~IPiggyBankViewExtension() = default;
  virtual void Initialize(PiggyBankManager& manager) = 0;
  virtual void ShowState(PiggyBankState state) = 0;
  // Ends by closing the jar's view.
  virtual Routine AnimateEmptying(int amount) = 0;
};

class IPiggyBankTutorialViewExtension {
 public:
  virtual ~IPiggyBankTutorialViewExtension() = default;
  virtual void Initialize(PiggyBankManager& manager) = 0;
};

class IPiggyBankOfferViewExtension {
 public:
  virtual ~IPiggyBankOfferViewExtension() = default;
  virtual void Initialize(PiggyBankManager& manager) = 0;
  virtual Routine AnimateItemsToInventory(std::vector<economy::ItemAmount> items) = 0;
};

// The jar with its coins: locked, open for money, or open for free (then with no way out but the opening).
class PiggyBankView final : public views::ExtensibleView<IPiggyBankViewExtension> {
 public:
  static void Describe(TypeBuilder<PiggyBankView>& type);

  Event<> OpenButtonClicked;
  Event<> TutorialButtonClicked;

  void Initialize(PiggyBankManager& manager);
  void ShowState(PiggyBankState state);
  // The open button comes back for another try.
  void PurchaseCancelled();
  // Once the open button has been pressed the jar keeps showing what it held while it opens; a purchase that ended
  // without an answer shows the jar as it is again, and follows it, as the store may still confirm it.
  void ShowCurrentContent();
  Routine ShowPiggyBankBought(int coins);
  Routine ShowPiggyBankFreeOpened(int coins);

  Ref<SceneObject> tutorialButton, closeButton, openButton;
  Ref<SceneObject> openButtonOpenNotAvailableSprite, openButtonDisabledSprite;
  Ref<ui::UILabel> openButtonDisabledLabel, amountLabel;
  Ref<SceneObject> capacityIncreaseBadge;
  Ref<ui::UILabel> capacityIncreaseLabel;

 private:
  void ViewWillDisappear() override;
  void OpenClicked(const UIEvent&);
  void TutorialClicked(const UIEvent&);
  void Dismiss(const UIEvent&);
  void SetOpenLabel(const std::string& text);
  void UpdateLabels();

  PiggyBankManager* manager = nullptr;
  // A second tap on the open button, or a tap on a hidden one, does nothing.
  bool openListening = false;
  bool tutorialListening = false;
  bool opening = false;
  Subscription contentUpdated;
};

class PiggyBankViewExtension final : public Component, public IPiggyBankViewExtension {
 public:
  static void Describe(TypeBuilder<PiggyBankViewExtension>& type);
  void Initialize(PiggyBankManager& manager) override;
  void ShowState(PiggyBankState state) override;
  Routine AnimateEmptying(int amount) override;

  Ref<PiggyBankView> piggyBankView;
  Ref<engine::AnimatedRig> piggyBankSkeletonAnimation;
  Ref<ui::UIProgressBar> progressBar;
  Ref<ui::UILabel> freeOpenLabel, collectToBuyLabel, nextFreeOpenLabel;

 private:
  PiggyBankManager* manager = nullptr;
};

class PiggyBankTutorialView final : public views::ExtensibleView<IPiggyBankTutorialViewExtension> {
 public:
  static void Describe(TypeBuilder<PiggyBankTutorialView>& type);
  void Initialize(PiggyBankManager& manager);

 private:
  void Dismiss(const UIEvent&) { Close(0); }
};

class PiggyBankTutorialViewExtensions final : public Component, public IPiggyBankTutorialViewExtension {
 public:
  static void Describe(TypeBuilder<PiggyBankTutorialViewExtensions>& type);
  void Initialize(PiggyBankManager& manager) override;

  Ref<ui::UILabel> nextFreeOpenLabel, collectIntervalLabel, buyOpenDescriptionLabel;
};

// More room in the jar and a few boosters, for a price, after a free opening. It stays open after the purchase.
class PiggyBankOfferView final : public views::ExtensibleView<IPiggyBankOfferViewExtension> {
 public:
  static void Describe(TypeBuilder<PiggyBankOfferView>& type);

  Event<> BuyOfferClicked;

  void Initialize(PiggyBankManager& manager);
  void PurchaseCancelled();
  Routine AnimateItemsToInventory(std::vector<economy::ItemAmount> items);

  Ref<SceneObject> closeButton, buyButton, buyButtonDisabled;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillDisappear() override;
  void BuyClicked(const UIEvent&);
  void Dismiss(const UIEvent&) { Close(0); }

  bool buyListening = false;
};

class PiggyBankOfferViewExtensions final : public Component, public IPiggyBankOfferViewExtension {
 public:
  static void Describe(TypeBuilder<PiggyBankOfferViewExtensions>& type);
  void Initialize(PiggyBankManager& manager) override;
  Routine AnimateItemsToInventory(std::vector<economy::ItemAmount> items) override;

  Ref<PiggyBankOfferView> piggyBankOfferView;
  Ref<ui::UILabel> descriptionLabelText;
  Ref<ui::UIAdvancedFlowLayout> itemsLayout;
};

// One showing of the jar. Its purchase and its animation run on fibers of their own, which end with the showing; the
// tutorial that its button opens runs on a third one, so that it never cuts a purchase short.
class PiggyBankViewController final : public Object {
 public:
  PiggyBankViewController(PiggyBankManager& manager, views::IUIViewManager& viewManager)
      : manager(manager), viewManager(viewManager) {}
  Routine Run();

 private:
  void OpenClicked();
  void TutorialClicked();
  Routine FreeOpening();
  Routine Purchase();
  void Stop();

  PiggyBankManager& manager;
  views::IUIViewManager& viewManager;
  Ref<PiggyBankView> view;
  int coinsToAnimate = 0;
  boot::Fiber iapFiber, animateContentFiber, tutorialFiber;
};

class PiggyBankTutorialViewController final : public Object {
 public:
  PiggyBankTutorialViewController(PiggyBankManager& manager, views::IUIViewManager& viewManager)
      : manager(manager), viewManager(viewManager) {}
  Routine Run();

 private:
  PiggyBankManager& manager;
  views::IUIViewManager& viewManager;
};

class PiggyBankOfferViewController final : public Object {
 public:
  PiggyBankOfferViewController(PiggyBankManager& manager, views::IUIViewManager& viewManager)
      : manager(manager), viewManager(viewManager) {}
  Routine Run();

 private:
  void BuyClicked();
  Routine Purchase();

  PiggyBankManager& manager;
  views::IUIViewManager& viewManager;
  Ref<PiggyBankOfferView> view;
  boot::Fiber fiber;
};

// The tutorial when the jar starts, then the map pans to the level of the first free opening.
class PiggyBankTutorialPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<PiggyBankTutorialPopup>& type);
  explicit PiggyBankTutorialPopup(std::shared_ptr<PiggyBankManager> manager) : manager(std::move(manager)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Show(std::shared_ptr<PiggyBankManager> manager);
  std::shared_ptr<PiggyBankManager> manager;
};

// When a free opening is due: the jar, the pan to the next free opening, and the offer.
class PiggyBankFreeOpenPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<PiggyBankFreeOpenPopup>& type);
  explicit PiggyBankFreeOpenPopup(std::shared_ptr<PiggyBankManager> manager) : manager(std::move(manager)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Show(std::shared_ptr<PiggyBankManager> manager);
  std::shared_ptr<PiggyBankManager> manager;
};

}  // namespace tobrin::features
