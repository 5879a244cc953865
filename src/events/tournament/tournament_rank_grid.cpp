/*
 * Lets the player pick one of three tournament ranks, raising the chosen button and lowering the
 * previous one. Init and button clicks both go through the SetActive routine, which asks
 * rankChangeAllowed, runs the moves side by side and then reports the rank to onRankSelected.
 * Animate alone changes currentActive, the button that is raised now. Apart from the grid,
 * RankParameter turns a view's loosely typed parameter into a rank.
 */
#include "events/tournament/tournament_rank_grid.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_sprites.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "views/view/view_parameters.h"

namespace tobrin::events {
namespace {

// A slight grey at full opacity, given to both background and icon; SetAsSelected puts both back
// to white.
constexpr Color kUnselected{0.9f, 0.9f, 0.9f, 1};

}  // namespace

void TournamentRankSelectButton::Describe(TypeBuilder<TournamentRankSelectButton>& type) {
  using T = TournamentRankSelectButton;
  type.Base<Component>().Field("rankIcon", &T::rankIcon).Field("background", &T::background);
}

void TournamentRankSelectButton::Init(TournamentRank rank) {
  ShowTournamentSprite(*rankIcon, TournamentManager::GetRankMedalSpriteName(rank));
}

void TournamentRankSelectButton::SetAsSelected() {
  background->SetColor(Color::White());
  rankIcon->SetColor(Color::White());
}

void TournamentRankSelectButton::SetAsUnselected() {
  background->SetColor(kUnselected);
  rankIcon->SetColor(kUnselected);
}

void TournamentRankGrid::Describe(TypeBuilder<TournamentRankGrid>& type) {
  using T = TournamentRankGrid;
  type.Base<Component>()
      .Field("animationDuration", &T::animationDuration)
      .Field("bronzeTournamentRankButton", &T::bronzeTournamentRankButton)
      .Field("silverTournamentRankButton", &T::silverTournamentRankButton)
      .Field("goldTournamentRankButton", &T::goldTournamentRankButton)
      .Field("travelCurve", &T::travelCurve)
      .Handler("RankButtonClicked", &T::RankButtonClicked);
}

// May be called again on a grid already in use: the position and colour of the active button are
// kept, and the callbacks are replaced.
void TournamentRankGrid::Init(Callback onRankSelectedCallback, TournamentRank initialRank, Test rankChangeAllowedFunc) {
  for (const TournamentRank rank : {TournamentRank::Bronze, TournamentRank::Silver, TournamentRank::Gold}) {
    if (const auto button = Button(rank)) {
      button->Init(rank);
      // The active button is left bright because SetActive returns early for it, so nothing would
      // light it up again.
      if (button != currentActive) button->SetAsUnselected();
    }
  }
  onRankSelected = std::move(onRankSelectedCallback);
  rankChangeAllowed = std::move(rankChangeAllowedFunc);
  // Started last, as the routine uses both callbacks. The initial rank has to pass
  // rankChangeAllowed too; if it is refused, no button is raised for it. If its button is already
  // active, onRankSelected is not called.
  fiber.Start(SetActive(initialRank));
}

Ref<TournamentRankSelectButton> TournamentRankGrid::Button(TournamentRank rank) const {
  switch (rank) {
    case TournamentRank::Gold: return goldTournamentRankButton;
    case TournamentRank::Silver: return silverTournamentRankButton;
    // Every rank other than Gold and Silver, None included, maps to the bronze button.
    default: return bronzeTournamentRankButton;
  }
}

void TournamentRankGrid::RankButtonClicked(const ui::UIEvent& e) {
  // A click is dropped while IsMoving holds, so it does not start SetActive anew.
  if (IsMoving()) return;
  const auto number = e.payload.TryAs<int>();
  // The payload must be a number from 1 to 3, checked before it is cast to the enum; 0, 4 or a
  // payload of another type is ignored.
  if (!number || *number < 1 || *number > 3) return;
  fiber.Start(SetActive(static_cast<TournamentRank>(*number)));
}

Routine TournamentRankGrid::SetActive(TournamentRank rank) {
  const Ref<TournamentRankSelectButton> button = Button(rank);
  if (!button || button == currentActive) co_return;
  // An unset test allows every rank.
  if (!rankChangeAllowed || rankChangeAllowed(rank)) {
    std::vector<Routine> moves;
    // The lowering goes in first: it sets currentActive to null and the raising then sets it to
    // the new button. Started the other way round, they would leave no button marked as active.
    if (currentActive) moves.push_back(Animate(currentActive, false));
    moves.push_back(Animate(button, true));
    co_yield boot::FiberHelper::RunParallel(std::move(moves));
  }
  // Reached for a refused rank as well, without any move and with currentActive unchanged, so the
  // receiver must not take the call as proof that the rank was allowed.
  if (onRankSelected) onRankSelected(rank);
}

// The button is taken by value on purpose to be kept: SetActive passes currentActive itself, and a
// reference to it would turn null at the assignment below, before the button is used.
Routine TournamentRankGrid::Animate(Ref<TournamentRankSelectButton> button, bool enabled) {
  if (!button) co_return;
  if (enabled) {
    currentActive = button;
    button->SetAsSelected();
  } else {
    currentActive = nullptr;
    button->SetAsUnselected();
  }
  // The target is reckoned from where the button stands now. Raised from z 0 it goes to -1, and
  // lowered from there it returns to 0, which holds only if each move runs to its end.
  const Vec3 from = button->Owner().LocalPosition();
  // Raised a little nearer, lowered back again, so that many changes leave it where it was.
  const Vec3 to{from.x, from.y + (enabled ? kTravel : -kTravel), from.z + (enabled ? -1.f : 1.f)};
  co_yield boot::FiberAnimation::MoveLocalTransform(Ref<SceneObject>(&button->Owner()), from, to, travelCurve,
                                                    animationDuration);
}

}  // namespace tobrin::events

namespace tobrin::events {

// Accepts a number or a name. A missing parameter, a number outside 1 to 3 and a name that yields
// None all give the fallback.
TournamentRank RankParameter(const views::ViewParameters& parameters, size_t index, TournamentRank fallback) {
  if (!parameters.Has(index)) return fallback;
  const Any& value = parameters[index];
  // A rank reads as its number too.
  if (const auto number = value.TryAs<int>()) {
    // Checked before the cast, so 2 becomes a rank while 0 and 7 give the fallback.
    return *number >= 1 && *number <= 3 ? static_cast<TournamentRank>(*number) : fallback;
  }
  if (const auto name = value.TryAs<std::string>()) {
    const TournamentRank rank = TournamentManager::RankFromName(*name);
    return rank == TournamentRank::None ? fallback : rank;
  }
  // A value of any other type is a caller's mistake and throws, while a wrong number or name
  // passes quietly.
  throw InvalidCastError("A tournament rank is a rank, its number or its name.");
}

}  // namespace tobrin::events
