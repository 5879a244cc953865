#pragma once

#include <functional>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "events/tournament/tournament_rank.h"

namespace tobrin::ui {
class UISprite;
struct UIEvent;
}  // namespace tobrin::ui

namespace tobrin::events {

// One medal button of the rank grid.
class TournamentRankSelectButton final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentRankSelectButton>& type);

  void Init(TournamentRank rank);
  void SetAsSelected();
  void SetAsUnselected();

  Ref<ui::UISprite> rankIcon;
  Ref<ui::UISprite> background;
};

// The three rank buttons of the selection, the prizes and the ticket shop: the chosen one stands raised, a change of
// choice glides, and the owner hears of the chosen rank. An owner's test may refuse a rank, which is then reported at
// once and moves nothing.
class TournamentRankGrid final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentRankGrid>& type);

  using Callback = std::function<void(TournamentRank)>;
  using Test = std::function<bool(TournamentRank)>;

  static constexpr float kTravel = 15;

  void Init(Callback onRankSelectedCallback, TournamentRank initialRank, Test rankChangeAllowedFunc);
  // The payload is the rank's number.
  void RankButtonClicked(const ui::UIEvent& e);

  Ref<TournamentRankSelectButton> Button(TournamentRank rank) const;
  Ref<TournamentRankSelectButton> CurrentActive() const { return currentActive; }
  bool IsMoving() const { return !fiber.IsTerminated(); }

  float animationDuration = 0.2f;
  // Nested in the grid's template, each button sending its rank's number to RankButtonClicked.
  Ref<TournamentRankSelectButton> bronzeTournamentRankButton;
  Ref<TournamentRankSelectButton> silverTournamentRankButton;
  Ref<TournamentRankSelectButton> goldTournamentRankButton;
  AnimationCurve travelCurve;

 protected:
  void OnDestroy() override { fiber.Terminate(); }

 private:
  Routine SetActive(TournamentRank rank);
  Routine Animate(Ref<TournamentRankSelectButton> button, bool enabled);

  Ref<TournamentRankSelectButton> currentActive;
  Callback onRankSelected;
  Test rankChangeAllowed;
  boot::Fiber fiber{boot::FiberBucket::Update};
};

}  // namespace tobrin::events

namespace tobrin::views {
class ViewParameters;
}

namespace tobrin::events {

// A view's rank parameter: the rank itself, its number, or its name ("Gold") as the driver gives it; `fallback`
// without one.
TournamentRank RankParameter(const views::ViewParameters& parameters, size_t index, TournamentRank fallback);

}  // namespace tobrin::events
