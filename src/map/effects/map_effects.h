#pragma once

#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/ui_widget.h"
#include "views/view/ui_view.h"

namespace tobrin::map {

// A ring that grows and fades over and over at the player's current level.
class FlashAtCurrentLevel final : public Component {
 public:
  static void Describe(TypeBuilder<FlashAtCurrentLevel>& type);

  float growth = 1;
  float duration = 1;

  // Starts the loop afresh.
  void ResetAnimation();
  bool IsRunning() const { return !anim.IsTerminated(); }

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnUpdate() override;
  Routine Flash();

  boot::Fiber anim{boot::FiberBucket::Manual};
};

// A slow swing between two colours, for the map's decorations.
class MapGlow final : public Component {
 public:
  static void Describe(TypeBuilder<MapGlow>& type);

  Ref<UIWidget> gfx;  // template setting, not read
  float minSpeed = 0.1f;
  float maxSpeed = 0.5f;
  float speed = 1;
  float power = 1;
  Color colorA{1, 1, 1, 1};
  Color colorB{1, 1, 1, 0};
  std::vector<Color> colorPool;  // template setting, not read

  // The blend from colorA (0) to colorB (1) at that many seconds since start-up.
  float BlendAt(double realTime) const;

 private:
  void OnEnable() override;
  void OnUpdate() override;

  Ref<UIWidget> widget;
  float phase = 0;
};

// A plain wait with a message, opened by the shared dialogs with the text as its one parameter and closed by whoever
// opened it. Its full name tells it from the purchase's progress view.
class ProgressView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ProgressView>& type);

  Ref<UILabel> message;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

}  // namespace tobrin::map
