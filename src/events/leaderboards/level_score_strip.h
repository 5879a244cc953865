#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "level/screens/level_score_list_base.h"

namespace tobrin::ui {
class UILabel;
class UIListPanel;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::social {
class IPortraitLoader;
}  // namespace tobrin::social

namespace tobrin::events {

// What every entry of a level's score strip has: the points, "rank. name", and a portrait that loads in the entry's
// own fiber behind a spinner. Each strip's entry derives from it and says whose picture it shows.
class LevelScoreEntry : public Component {
 public:
  static void Describe(TypeBuilder<LevelScoreEntry>& type);

  // The spinner turns while the picture of an entry that has one loads.
  void UpdateSpinner();

  Ref<ui::UILabel> scoreLabel;
  Ref<ui::UILabel> nameLabel;
  Ref<ui::UILabel> rankLabel;
  Ref<ui::UITextureQuad> portraitQuad;
  Ref<SceneObject> loadingPivot;

  bool portraitLoaded = false;
  bool isPortraitLoading = false;

 protected:
  // Whether the entry has a picture to load.
  virtual bool HasPortrait() const = 0;
  // The points with the language's separators, "rank. name", and an empty rank label.
  void ShowPointsAndName(std::int64_t points, int rank, std::string_view name);
  // Starts loading the picture of `socialId` unless it is loaded or loading; without the social network's portraits
  // nothing loads and the template's picture stays.
  void LoadPortraitOnce(std::string socialId);
  void OnDestroy() override;

 private:
  // A failed load keeps the template's picture, and the next showing tries again.
  Routine LoadPortrait(social::IPortraitLoader* loader, std::string socialId);

  std::optional<Fiber> fiber;
};

// What every level's score strip has: the panel it lays its entries into from left to right, the spinner, the
// error and empty panels, and the manual fiber that it steps itself, so that its refresh pauses while it is hidden.
class LevelScoreStrip : public level::LevelScoreListBase {
 public:
  static void Describe(TypeBuilder<LevelScoreStrip>& type);

  void StopFibers() override;

  Ref<SceneObject> loadingPivot;
  Ref<SceneObject> connectingErrorPivot;
  Ref<SceneObject> noScoresYet;
  Ref<ui::UILabel> connectionErrorLabel;

  int levelID = 0;

 protected:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDestroy() override;

  ui::UIListPanel& Panel() const;
  // A list that was never fetched: the error panel with its text; nothing else changes.
  void ShowConnectionError();
  // The entries and the empty panel are hidden and the panel is emptied for new entries.
  void BeginEntries();
  // One more entry from `prefab`, active and laid out after the others.
  template <class Entry>
  Ref<Entry> AddEntry(const Template& prefab) {
    const Ref<Entry> entry = prefab.Instantiate<Entry>(PanelRoot());
    Lay(entry->Owner());
    return entry;
  }
  // Lays the entries out and scrolls to the one at `scrollTarget`, the player's or the first, when there is one.
  void EndEntries(std::optional<int> scrollTarget);

  Fiber fiber{FiberBucket::Manual};

 private:
  Ref<SceneObject> PanelRoot() const;
  void Lay(SceneObject& entry);
};

}  // namespace tobrin::events
