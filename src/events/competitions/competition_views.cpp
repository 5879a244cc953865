/*
 * Readies standings rows, reads the reminder flag and runs the life cycle of the prize screen. The
 * screen obtains the currency overlay on appearing and gives it back once it is gone. Present arms
 * the claim and BeginClaim spends it, both through the one claimed flag.
 */
#include "events/competitions/competition_views.h"

#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "engine/input/box_collider.h"
#include "engine/render/texture.h"
#include "platform/database/database.h"
#include "platform/sound/sound_database.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"

namespace tobrin::events::competitions {

namespace {

constexpr float kOwnRowZ = -8;

}  // namespace

bool IsReminder(const views::ViewParameters& parameters) {
  if (!parameters.Has(0)) return false;
  // A typed bool decides by itself. Other values are compared as text, and only the exact "true"
  // counts: "True" or "1" gives false.
  if (const auto flag = parameters[0].TryAs<bool>()) return *flag;
  return parameters.Text(0) == "true";
}

void PrepareStandingsRow(SceneObject& row, bool isMe) {
  row.SetActive(true);
  if (const Ref<engine::BoxCollider> collider = row.GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
  if (isMe) {
    // Only z changes, so the row keeps its place in the list.
    Vec3 place = row.LocalPosition();
    place.z = kOwnRowZ;
    row.SetLocalPosition(place);
  }
}

void CompetitionRewardView::Describe(TypeBuilder<CompetitionRewardView>& type) {
  using T = CompetitionRewardView;
  type.Base<views::UIView>()
      .Field("descriptionLabel", &T::descriptionLabel)
      .Field("coinsAmountLabel", &T::coinsAmountLabel)
      .Field("trophyIcon", &T::trophyIcon)
      .Field("claimButtonEnabled", &T::claimButtonEnabled)
      .Field("claimButtonDisabled", &T::claimButtonDisabled);
}

// From the start, so that the popup comes in clear of it.
void CompetitionRewardView::ViewWillAppear() { currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>(); }

// The fiber ends before ViewDidDisappear clears the overlay that an animation may still be using.
void CompetitionRewardView::ViewWillDisappear() { animFiber.Terminate(); }

void CompetitionRewardView::ViewDidDisappear() {
  // Needs the overlay reference, so it comes before the release and the reset to null.
  shop::Rewards::FollowBalance(currencyOverlay);
  ReleaseOverlay<shop::CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void CompetitionRewardView::OnDestroy() {
  // Stopped here too, ahead of the base class's teardown, so that the end of the animation does
  // not hang on ViewWillDisappear having run.
  animFiber.Terminate();
  UIView::OnDestroy();
}

void CompetitionRewardView::Present(const std::string& description, const std::string& trophyTexture) {
  // Arms the claim again when the same view presents another prize.
  claimed = false;
  descriptionLabel->SetText(description);
  trophyIcon->SetTexture(Resources::Load<Texture>(trophyTexture));
  coinsAmountLabel->Owner().SetActive(false);
  claimButtonEnabled->SetActive(true);
  claimButtonDisabled->SetActive(false);
  platform::Database::Sounds().resultScreenAfterStars.Play();
}

bool CompetitionRewardView::BeginClaim() {
  // The flag is set before the caller starts its animation, so a second tap during it gets false.
  if (claimed || IsClosing()) return false;
  claimed = true;
  claimButtonEnabled->SetActive(false);
  claimButtonDisabled->SetActive(true);
  return true;
}

}  // namespace tobrin::events::competitions
