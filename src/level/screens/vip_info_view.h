#pragma once

#include <string>

#include "engine/scene/component.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
}

namespace tobrin::level {

// What the VIP subscription costs. Closes with 1 when the player wants it, which makes the VIP view that opened it
// start the purchase, and with 0 otherwise.
class VIPInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<VIPInfoView>& type);

  void ButtonBuyClicked();
  void Dismiss();

  // The store's price of the subscription, or "-" while the store has no product for it.
  static std::string PriceText();

  Ref<ui::UILabel> price;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

// Opens the terms of service or the privacy policy, from buttons below it: the addresses of the remote configuration
// "AgeInfoConfig", or the studio's own pages where it has none.
class VashtorURL final : public Component {
 public:
  static void Describe(TypeBuilder<VashtorURL>& type);

  void OnInformationVashtor();
  void OnPrivacyVashtor();

  static std::string TermsOfServiceAddress();
  static std::string PrivacyPolicyAddress();
};

}  // namespace tobrin::level
