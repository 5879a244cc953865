#pragma once

#include <string>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::shop {
class CurrencyOverlay;
}

// What the star tournament's and the level dash's screens share.
namespace tobrin::events::competitions {

// Whether a start screen was shown as the reminder: true, or "true" as the driver's show passes it.
bool IsReminder(const views::ViewParameters& parameters);

// A standings row as it comes from its template: shown, taking no taps, and the player's own in front of the others.
void PrepareStandingsRow(SceneObject& row, bool isMe);

// The prize screen of a final place. It holds the currency overlay while it shows, and its claim runs one animation
// on a fiber of its own, which stops when the screen goes; input that the animation blocks is given back by its own
// exit handler.
class CompetitionRewardView : public views::UIView {
 public:
  static void Describe(TypeBuilder<CompetitionRewardView>& type);

  Ref<ui::UILabel> descriptionLabel;
  Ref<ui::UILabel> coinsAmountLabel;
  Ref<ui::UITextureQuad> trophyIcon;
  Ref<SceneObject> claimButtonEnabled;
  Ref<SceneObject> claimButtonDisabled;

 protected:
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;
  void OnDestroy() override;

  // The description and the trophy, the claim button ready and the amount hidden, with the prize screens' sound.
  void Present(const std::string& description, const std::string& trophyTexture);
  // False when the claim has been made already or the screen is closing; else the spent button shows.
  bool BeginClaim();
  void RunAnimation(Routine animation) { animFiber.Start(std::move(animation)); }

  Ref<shop::CurrencyOverlay> currencyOverlay;

 private:
  boot::Fiber animFiber;
  bool claimed = false;
};

}  // namespace tobrin::events::competitions
