#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "events/tournament/tournament_cloud_manager.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::engine {
class Texture;
}

// The parts of the tournament screen: a level's dot, the next player to overtake, the tournament's lives.
namespace tobrin::events {

// One of the six levels on the tournament's path: open or locked, the player's best and its stars.
class TournamentDot final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentDot>& type);

  void Initialize(int dotIndex);
  // Throws for a tournament level that is no normal level.
  void UpdateUI();
  bool IsUnlocked() const;
  bool IsCompleted() const;

  Ref<SceneObject> enabledRoot;
  Ref<SceneObject> disabledRoot;
  Ref<SceneObject> completedRoot;
  Ref<ui::UILabel> maxScoreLabel;
  std::vector<Ref<SceneObject>> stars;
  Ref<ui::UISprite> objectiveIcon;
  Color disabledIconColor = Color::White();
  int LevelId = 0;
  int DotId = 0;

 protected:
  void OnCreate() override;

 private:
  int index = 0;
};

// The portrait and points of the player to overtake next, or the player's own when nobody is ahead.
class TournamentMapAvatarToBeat final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentMapAvatarToBeat>& type);

  void UpdateUI(const TournamentScore& score);
  // The same stock picture for the same device, on every run.
  std::shared_ptr<engine::Texture> GetRandomPortrait() const;

  Ref<SceneObject> portrait;
  Ref<SceneObject> portraitProgress;
  Ref<ui::UILabel> playerScore;
  Ref<SceneObject> avatarFB;
  Ref<SceneObject> avatarNonFB;
  Ref<ui::UITextureQuad> nonFBPortraitTexture;
  std::vector<std::shared_ptr<engine::Texture>> randomPortraitTextures;

 protected:
  void OnEnable() override;

 private:
  TournamentScore scoreInfo;
};

// The tournament's hearts and the time to the next one.
class TournamentLifeButton final : public Component {
 public:
  static void Describe(TypeBuilder<TournamentLifeButton>& type);

  void RefreshLives(bool);
  // "02:05" while a life comes back, "Full" otherwise; "26:00:00" of unlimited lives: minutes and hours in all.
  static std::string TimerText();

  Ref<ui::UILabel> numberOfHeartsLabel;
  Ref<ui::UILabel> timerLabel;
  Ref<ui::UISprite> infinitySprite;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  std::vector<Subscription> subscriptions;
};

// A competitor as a record; nothing of the tournament reads it.
struct TournamentPlayer {
  static void Describe(TypeBuilder<TournamentPlayer>& type);

  std::string Id;
  std::string Name;
  int Score = 0;
  bool IsFacebookPlayer = false;
};

}  // namespace tobrin::events
