#pragma once

#include <optional>

#include "base/event.h"
#include "base/ref.h"
#include "engine/scene/component.h"
#include "ui/text/ui_label.h"

namespace tobrin::shop {

class LivesManager;

// The map's life counter: the count, or the infinity sign while unlimited lives run, and the time to the next life.
// Its object is named "HeartButton" and its icon "Heart", where celebrations fly unlimited lives to.
class LifeButton final : public Component {
 public:
  static void Describe(TypeBuilder<LifeButton>& type);

  Ref<UILabel> numberOfHeartsLabel;
  Ref<UILabel> timerLabel;
  Ref<SceneObject> infinitySprite;

  void Refresh();

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  // Null before the boot has registered the manager.
  static LivesManager* Manager();

  // What the timer shows: its text is made only when this changes, at most once a second.
  struct Countdown {
    enum class Kind { Unlimited, Full, NextLife } kind;
    int seconds = 0;
    bool operator==(const Countdown&) const = default;
  };

  Subscription inventoryChanged;
  Subscription infiniteLivesChanged;
  std::optional<Countdown> shownCountdown;  // none until the first frame after enabling
};

}  // namespace tobrin::shop
