#pragma once

#include <memory>

#include "map/popups/map_popup_manager.h"
#include "map/sidebuttons/side_buttons_area.h"

namespace tobrin::ui {
class UILabel;
}

// Where the star tournament meets the player on the map: five popups in the map's popup runs, and a side button with
// the time left.
namespace tobrin::events::startournament {

class StarTournamentManager;

class StarTournamentPopup : public views::IMapPopup {
 public:
  // A null manager is an ArgumentError.
  explicit StarTournamentPopup(std::shared_ptr<StarTournamentManager> manager);

 protected:
  std::shared_ptr<StarTournamentManager> manager;
};

// The started screen, once for each joined instance.
class StarTournamentStartedPopup final : public StarTournamentPopup {
 public:
  static void Describe(TypeBuilder<StarTournamentStartedPopup>& type);
  using StarTournamentPopup::StarTournamentPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Show();
};

// The reminder of a running tournament, at the start of a visit.
class StarTournamentStartSessionPopup final : public StarTournamentPopup {
 public:
  static void Describe(TypeBuilder<StarTournamentStartSessionPopup>& type);
  using StarTournamentPopup::StarTournamentPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

// The stars that a won level added fly from its dot into the map button.
class StarTournamentStarsRewardPopup final : public StarTournamentPopup {
 public:
  static void Describe(TypeBuilder<StarTournamentStarsRewardPopup>& type);
  using StarTournamentPopup::StarTournamentPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Fly();
};

// The prize of an earlier instance that a merge dropped.
class StarTournamentOldEndedPopup final : public StarTournamentPopup {
 public:
  static void Describe(TypeBuilder<StarTournamentOldEndedPopup>& type);
  using StarTournamentPopup::StarTournamentPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Pay();
};

// The end flow, once the final standing has come.
class StarTournamentEndedPopup final : public StarTournamentPopup {
 public:
  static void Describe(TypeBuilder<StarTournamentEndedPopup>& type);
  using StarTournamentPopup::StarTournamentPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

// The round button with a star and the time left, while the player takes part. A tap syncs: the standing while the
// tournament runs, the result once it has ended.
class StarTournamentMapButton final : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<StarTournamentMapButton>& type);

  void Setup() override;
  void UpdateOncePerSecond() override;
  bool VisibilityChecker(const std::any& data) const override;
  AreaSide Side() const override { return AreaSide::Left; }
  Vec2 Size() const override;
  void StarTournamentButtonClicked();

  Ref<ui::UILabel> timerLabel;
};

}  // namespace tobrin::events::startournament
