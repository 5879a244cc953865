#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "views/animation/spline.h"

namespace tobrin::ui {
class UIAtlas;
class UIElement;
class UISprite;
class UIWidget;
struct UIEvent;
}  // namespace tobrin::ui

// Components that animate the object they sit on, set up in templates and running on their own.
namespace tobrin::views {

// Pulses its widget's colour between two, out of step with its neighbours.
class ColorPulsator : public Component {
 public:
  static void Describe(TypeBuilder<ColorPulsator>& type);

  float speed = 1;
  float power = 1;
  float speedVariance = 0.4f;
  Color colorA = Color::White();
  Color colorB = Color::White().WithAlpha(0);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;

  Ref<UIWidget> widget;
  float elapsed = 0;
  float phase = 0;
};

// Fades its widget from the colour it has to `colorB` and back, and gives the colour back when disabled.
class UIColorPulsator : public Component {
 public:
  static void Describe(TypeBuilder<UIColorPulsator>& type);

  float speed = 1;
  float bias = 1;
  float phase = 0;
  Color colorB = Color::White().WithAlpha(0);

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  Ref<UIWidget> widget;
  Color colorA = Color::White();
  Color startColor = Color::White();
  float elapsed = 0;
};

// Turns in ticks, like the hand of a clock; with no steps it turns smoothly.
class StepRotator : public Component {
 public:
  static void Describe(TypeBuilder<StepRotator>& type);

  float speed = 180;  // degrees a second
  int steps = 12;
  float zrotate = 0;

 private:
  void OnUpdate() override;
};

// Turns steadily about its axes.
class RotateScript : public Component {
 public:
  static void Describe(TypeBuilder<RotateScript>& type);

  float xDegreesPerSecond = 1, yDegreesPerSecond = 0, zDegreesPerSecond = 0;
  bool localSpace = false;

 private:
  void OnUpdate() override;
};

// Swells and shrinks, with an optional spring.
class ScalePulsator : public Component {
 public:
  static void Describe(TypeBuilder<ScalePulsator>& type);

  bool pulsate = true;
  float speed = 10;
  float power = 1;
  float elasticPower = 0;
  Vec3 scaleInfluence{0.2f, 0.2f, 0};

 private:
  void OnFirstFrame() override { originalScale = Owner().LocalScale(); }
  void OnUpdate() override;

  float elapsed = 0;
  Vec3 originalScale{1};
};

// Hops along an axis, for ever or a number of times.
class BounceAnimation : public Component {
 public:
  static void Describe(TypeBuilder<BounceAnimation>& type);

  bool phasePerPos = false;
  Vec3 orgPos{0};
  bool randomPhase = false;
  bool inheritLocalPos = true;
  float delay = 0;
  float bouncesLeft = 2;
  bool endless = true;
  Vec3 axis{0, 1, 0};
  float frequency = 1;  // bounces a second
  float bias = 1;

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
};

// Floats up and down about its parent's middle.
class HoverAnimation : public Component {
 public:
  static void Describe(TypeBuilder<HoverAnimation>& type);

  float amplitude = 10;
  float frequency = 10;

 private:
  void OnUpdate() override;
};

// Shows one of its variants, drawn anew each time it is enabled.
class RandomPivot : public Component {
 public:
  static void Describe(TypeBuilder<RandomPivot>& type);

  std::vector<Ref<SceneObject>> pivots;

 private:
  void OnEnable() override;
};

// A button's target that hides its own object.
class DisableSceneObject : public Component {
 public:
  static void Describe(TypeBuilder<DisableSceneObject>& type);

  void DisableObject(const UIEvent&) { Owner().SetActive(false); }
};

// A flip book of frames, shown one after another, such as a page that turns.
class PageCurl : public Component {
 public:
  static void Describe(TypeBuilder<PageCurl>& type);

  // With `fade`, the last frame's picture fades out before all are hidden. Raises OnComplete once, and forgets its
  // listeners.
  Routine AnimationLogic(bool fade);
  void Clean();

  std::vector<Ref<SceneObject>> steps;
  float overallSpeed = 1;  // seconds for all frames
  Event<> OnComplete;

 private:
  void OnFirstFrame() override { Clean(); }
  void Complete();
};

// Follows a path through its nodes, along a curve of progress, once or round and round.
class MovementAnimation : public Component {
 public:
  static void Describe(TypeBuilder<MovementAnimation>& type);

  void Initialize();
  Routine MoveAnimation(std::function<void()> onLoopAction, std::function<void()> onFinishAction);

  AnimationCurve curve;  // from progress to the share of the path
  bool autoStart = true;
  float speed = 1;
  float offset = 0;
  std::vector<Ref<SceneObject>> nodes;
  float yMovementOffset = 0;
  bool loop = false;
  std::optional<Spline2> spline;
  float progress = 0;

 private:
  void OnEnable() override { Initialize(); }
  void OnFirstFrame() override;
  void OnDisable() override { animationFiber.Terminate(); }
  bool IsAtLastNode() const;

  Fiber animationFiber{FiberBucket::Update};
};

// Lets a rig's or a clip's plain number fade the texture quad beside it.
class AnimationAlphaHelper : public Component {
 public:
  static void Describe(TypeBuilder<AnimationAlphaHelper>& type);

  float alpha = 1;

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;

  Ref<UIWidget> textureQuad;
};

// Drifts its widget from one colour of its list to another, with a pause at each.
class ColourChanger : public Component {
 public:
  enum class ImageTargetType { Sprite, TextureQuad, ResourceQuad };
  friend void Describe(TypeBuilder<ImageTargetType>& type);

  static void Describe(TypeBuilder<ColourChanger>& type);

  static bool AreColoursEqual(Color a, Color b) { return a == b; }

  ImageTargetType imageTargetType = ImageTargetType::Sprite;
  std::vector<Color> colours;
  float transitionTime = 1;
  float pauseBetweenTansitions = 5;
  AnimationCurve animationCurve;
  Color currentColour{1, 0.1f, 0.1f, 1};
  Color targetColour{1, 0.1f, 0.1f, 1};

 private:
  void OnFirstFrame() override { myFiber.Start(UpdateCr()); }
  void OnDestroy() override { myFiber.Terminate(); }
  Routine UpdateCr();
  Routine GetNewTargetColour();
  void Paint(Color colour);

  Fiber myFiber{FiberBucket::Update};
};

// Goes once the particles beside it have played.
class DestroyParticles : public Component {
 public:
  static void Describe(TypeBuilder<DestroyParticles>& type);

 private:
  void OnFirstFrame() override;
};

// Stars that circle the element's ellipse, for a dazed look.
class DizzyStars : public Component {
 public:
  static void Describe(TypeBuilder<DizzyStars>& type);

  // Makes the stars; the owner calls it.
  void Initialize();

  float speed = 1;  // radians a second
  std::string spriteName;
  std::shared_ptr<UIAtlas> atlas;
  float yFactor = 0.1f;
  int numStars = 5;
  float spriteSize = 50;
  std::vector<Ref<UISprite>> sprites;

 private:
  void OnUpdate() override;

  Ref<UIElement> element;
};

// Fades and tints of a widget, for flows.
namespace UIFiberAnimations {

// Without a duration, the curve's own; without a curve, a straight line.
Routine FadeAlpha(Ref<UIWidget> widget, float a, float b, float duration, AnimationCurve curve = {});
Routine AnimateColor(Ref<UIWidget> widget, Color a, Color b, float duration, AnimationCurve curve = {});

}  // namespace UIFiberAnimations

}  // namespace tobrin::views
