#pragma once

#include <string>

#include "base/ref.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {

struct LivesConfig;

// The map's offer of unlimited lives with a large enough coin purchase.
class UnlimitedLivesView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<UnlimitedLivesView>& type);

  // "Buy 2800 or more coins and receive 24 hours of Unlimited Lives!", in whole hours however long the
  // grant; a grant of one hour reads "1 hour".
  static std::string Description(const LivesConfig& config);

  void CloseClicked();
  void ContinueClicked();

  Ref<UILabel> description;
  Ref<SceneObject> continueButton;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

}  // namespace tobrin::shop
