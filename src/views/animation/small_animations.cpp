/*
 * A set of small, independent effects: pulsing, turning, bouncing, fading, page curls, movement
 * along a path and random choices. Some work out a pose or colour anew in OnUpdate, others are
 * routines that yield from frame to frame. The pulsing ones share a pattern: a sine is brought
 * into the range 0 to 1, raised to a power and used as a blend or scale factor. The colour effects
 * check their widget before they set it, and do nothing without one.
 */
#include "views/animation/small_animations.h"

#include <numbers>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "ui/common/ui_host.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/widgets/quads.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::views {
namespace {

// One full turn in radians. A sine whose argument is seconds times speed times this runs through
// `speed` cycles a second.
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Not clamped: 0 gives a, 1 gives b, and a factor outside that range goes past them.
Color Blend(Color a, Color b, float f) { return a + (b - a) * f; }

}  // namespace

void ColorPulsator::Describe(TypeBuilder<ColorPulsator>& type) {
  type.Base<Component>()
      .Field("speed", &ColorPulsator::speed)
      .Field("power", &ColorPulsator::power)
      .Field("speedVariance", &ColorPulsator::speedVariance)
      .Field("colorA", &ColorPulsator::colorA)
      .Field("colorB", &ColorPulsator::colorB);
}

void ColorPulsator::OnFirstFrame() {
  widget = GetComponent<UIWidget>();
  // A random point of the cycle, in radians, keeps several pulsators from beating in step.
  phase = Random::Value() * kTau;
  // The variance is the whole width of the spread: a speed of 1 with a variance of 0.4 ends up
  // between 0.8 and 1.2.
  speed += (Random::Value() - 0.5f) * speedVariance;
}

void ColorPulsator::OnUpdate() {
  const float s = std::sin(phase + elapsed * speed * kTau);
  elapsed += Time::DeltaTime();
  // At the middle of the wave the base is 0.5, so a power of 1 gives an even blend and a power of
  // 2 gives 0.25. Higher powers keep the colour near colorA for longer.
  const float f = std::pow(0.5f + 0.5f * s, power);
  if (widget) widget->SetColor(Blend(colorA, colorB, f));
}

void UIColorPulsator::Describe(TypeBuilder<UIColorPulsator>& type) {
  type.Base<Component>()
      .Field("speed", &UIColorPulsator::speed)
      .Field("bias", &UIColorPulsator::bias)
      .Field("phase", &UIColorPulsator::phase)
      .Field("colorB", &UIColorPulsator::colorB);
}

void UIColorPulsator::OnEnable() {
  widget = GetComponent<UIWidget>();
  // The widget's own colour is one end of the pulse and also what OnDisable puts back. Without
  // that return, the next enabling would take a half-blended colour for the start.
  if (widget) startColor = colorA = widget->GetColor();
  elapsed = 0;
}

void UIColorPulsator::OnDisable() {
  if (widget) widget->SetColor(startColor);
}

void UIColorPulsator::OnUpdate() {
  // The phase here counts in turns, unlike ColorPulsator's radians: 0.25 starts at the peak, which
  // is colorB.
  const float s = std::sin((phase + elapsed * speed) * kTau);
  elapsed += Time::DeltaTime();
  if (widget) widget->SetColor(Blend(colorA, colorB, std::pow(0.5f + 0.5f * s, bias)));
}

void StepRotator::Describe(TypeBuilder<StepRotator>& type) {
  type.Base<Component>().Field("speed", &StepRotator::speed).Field("steps", &StepRotator::steps);
}

// A tick is in whole degrees: 7 steps make 51, not 51.43.
void StepRotator::OnUpdate() {
  // The sum is kept unrounded and only the displayed angle snaps; otherwise the small advance of a
  // single frame would be rounded away.
  zrotate += speed * Time::DeltaTime();
  float angle = zrotate;
  if (steps > 0) {
    const auto tick = static_cast<float>(360 / steps);
    // With 8 steps a tick is 45 degrees, so a sum of 70 shows as 90. With no steps the turn is
    // smooth.
    angle = tick * std::nearbyint(zrotate / tick);
  }
  Owner().SetLocalEulerAngles({0, 0, angle});
}

void RotateScript::Describe(TypeBuilder<RotateScript>& type) {
  type.Base<Component>()
      .Field("xDegreesPerSecond", &RotateScript::xDegreesPerSecond)
      .Field("yDegreesPerSecond", &RotateScript::yDegreesPerSecond)
      .Field("zDegreesPerSecond", &RotateScript::zDegreesPerSecond)
      .Field("localSpace", &RotateScript::localSpace);
}

void RotateScript::OnUpdate() {
  // Scaled by the frame's time, 90 degrees per second over 0.02 seconds make a turn of 1.8
  // degrees.
  const Quat delta = FromEuler(Vec3(xDegreesPerSecond, yDegreesPerSecond, zDegreesPerSecond) * Time::DeltaTime());
  if (localSpace) {
    Owner().SetLocalRotation(Owner().LocalRotation() * delta);
  } else {
    Owner().SetRotation(Owner().Rotation() * delta);
  }
}

void ScalePulsator::Describe(TypeBuilder<ScalePulsator>& type) {
  type.Base<Component>()
      .Field("pulsate", &ScalePulsator::pulsate)
      .Field("speed", &ScalePulsator::speed)
      .Field("power", &ScalePulsator::power)
      .Field("elasticPower", &ScalePulsator::elasticPower)
      .Field("scaleInfluence", &ScalePulsator::scaleInfluence);
}

void ScalePulsator::OnUpdate() {
  // The clock stands still while the pulse is off, so switching it on again resumes at the same
  // point of the wave.
  if (!pulsate) return Owner().SetLocalScale(originalScale);
  const float s = std::sin(elapsed * speed * kTau);
  elapsed += Time::DeltaTime();
  float f = std::pow(0.5f + 0.5f * s, power);
  if (elasticPower != 0) {
    const float spring = std::sin(elapsed * speed * 2 * kTau) * elasticPower;
    // The spring swings at twice the speed, and only its positive half counts, so it can enlarge
    // the object further but never shrink it.
    if (spring > 0) f += spring;
  }
  // Built from the original scale each time, so the factors do not pile up: an influence of 0.1 at
  // f = 1 gives 1.1 times the original.
  Owner().SetLocalScale((Vec3(1) + f * scaleInfluence) * originalScale);
}

void BounceAnimation::Describe(TypeBuilder<BounceAnimation>& type) {
  type.Base<Component>()
      .Field("phasePerPos", &BounceAnimation::phasePerPos)
      .Field("randomPhase", &BounceAnimation::randomPhase)
      .Field("inheritLocalPos", &BounceAnimation::inheritLocalPos)
      .Field("orgPos", &BounceAnimation::orgPos)
      .Field("delay", &BounceAnimation::delay)
      .Field("bouncesLeft", &BounceAnimation::bouncesLeft)
      .Field("endless", &BounceAnimation::endless)
      .Field("axis", &BounceAnimation::axis)
      .Field("frequency", &BounceAnimation::frequency)
      .Field("bias", &BounceAnimation::bias);
}

void BounceAnimation::OnFirstFrame() {
  if (inheritLocalPos) orgPos = Owner().LocalPosition();
  // Adds a part of one bounce, so that objects with equal settings start at different heights.
  if (randomPhase) bouncesLeft += Random::Value();
}

// bouncesLeft is both the counter and the phase. Whole numbers lie at the resting place and halves
// at the top: without a position phase, 2.5 gives a height of 1 and 2 gives 0. An endless bounce
// lets it run below zero, where the cosine simply goes on repeating.
void BounceAnimation::OnUpdate() {
  if (frequency <= 0) return;
  if (delay > 0) {
    delay -= Time::DeltaTime();
    return;
  }
  if (bouncesLeft <= 0 && !endless) return;
  const Vec3 place = Owner().Position();
  // The world position serves as a phase in radians, so neighbouring objects bounce one after
  // another like a wave.
  const float a = phasePerPos ? place.x + place.y : 0;
  const float h = std::pow(0.5f - 0.5f * std::cos(a + kTau * bouncesLeft), bias);
  Owner().SetLocalPosition(orgPos + Owner().LocalRotation() * (axis * h));
  bouncesLeft -= Time::DeltaTime() * frequency;
  if (bouncesLeft <= 0 && !endless) {
    // The last step overshoots zero by part of a frame, so the object is put exactly at its
    // resting place.
    Owner().SetLocalPosition(orgPos);
    bouncesLeft = 0;
  }
}

void HoverAnimation::Describe(TypeBuilder<HoverAnimation>& type) {
  type.Base<Component>().Field("amplitude", &HoverAnimation::amplitude).Field("frequency", &HoverAnimation::frequency);
}

void HoverAnimation::OnUpdate() {
  Vec3 place = Owner().LocalPosition();
  // The swing is around a local y of 0, whatever height the object had, and frequency is in
  // radians per second. It reads the common clock, so objects with the same frequency move
  // together.
  place.y = std::sin(Time::Elapsed() * frequency) * amplitude;
  Owner().SetLocalPosition(place);
}

void RandomPivot::Describe(TypeBuilder<RandomPivot>& type) {
  type.Base<Component>().Field("pivots", &RandomPivot::pivots);
}

// Each enabling draws again, shows the drawn pivot and hides the others. An empty list leaves
// nothing to draw from.
void RandomPivot::OnEnable() {
  if (pivots.empty()) return;
  const int drawn = Random::Range(0, static_cast<int>(pivots.size()));
  for (int i = 0; i < static_cast<int>(pivots.size()); ++i) {
    SetShown(pivots[i], i == drawn);
  }
}

void DisableSceneObject::Describe(TypeBuilder<DisableSceneObject>& type) {
  type.Base<Component>().Handler("DisableObject", &DisableSceneObject::DisableObject);
}

void PageCurl::Describe(TypeBuilder<PageCurl>& type) {
  type.Base<Component>().Field("steps", &PageCurl::steps).Field("overallSpeed", &PageCurl::overallSpeed);
}

void PageCurl::Clean() {
  for (const Ref<SceneObject>& step : steps) {
    SetShown(step, false);
  }
}

// Listeners serve for one curl: they are dropped once told, and have to be added again before the
// next.
void PageCurl::Complete() {
  Clean();
  OnComplete.Raise();
  OnComplete.Clear();
}

Routine PageCurl::AnimationLogic(bool fade) {
  platform::Database::Sounds().bookPageTurn.Play();
  Clean();
  // overallSpeed is a duration, shared out among the frames: 0.6 over 6 frames waits 0.1 for each,
  // plus the one frame yielded after every wait. Without frames the loop is skipped and Complete
  // still runs.
  const float stepTime = steps.empty() ? 0 : overallSpeed / static_cast<float>(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]->SetActive(true);
    // The new frame is already on when the old one goes off, so the page is not left without a
    // picture.
    if (i > 0) steps[i - 1]->SetActive(false);
    co_yield FiberHelper::Wait(stepTime);
    co_yield kNextFrame;
  }
  if (fade && !steps.empty()) {
    const Ref<UIQuad> quad = steps.back()->GetComponentInChildren<UIQuad>();
    // Thrown after the frames have played and before Complete, so OnComplete is not raised in this
    // case.
    if (!quad) throw InvalidOperationError("A page curl that fades needs a quad in its last frame.");
    co_yield FiberAnimation::Animate(0.25f, platform::Database::Curves().linearReverse, [quad](float alpha) {
      // The quad may be destroyed while the fade runs, so it is tested at each step.
      if (quad) quad->SetAlpha(alpha);
    });
  }
  Complete();
}

void MovementAnimation::Describe(TypeBuilder<MovementAnimation>& type) {
  type.Base<Component>()
      .Field("curve", &MovementAnimation::curve)
      .Field("autoStart", &MovementAnimation::autoStart)
      .Field("speed", &MovementAnimation::speed)
      .Field("offset", &MovementAnimation::offset)
      .Field("nodes", &MovementAnimation::nodes)
      .Field("yMovementOffset", &MovementAnimation::yMovementOffset)
      .Field("loop", &MovementAnimation::loop);
}

// The path is built from the nodes' places at this moment; moving a node later does not bend it.
void MovementAnimation::Initialize() {
  if (nodes.empty()) throw InvalidOperationError("A movement needs at least one node.");
  spline.emplace();
  for (const Ref<SceneObject>& node : nodes) spline->Nodes.emplace_back(node->LocalPosition());
  Owner().SetLocalPosition(nodes.front()->LocalPosition());
  progress = 0;
}

void MovementAnimation::OnFirstFrame() {
  if (autoStart) animationFiber.Start(MoveAnimation({}, {}));
}

bool MovementAnimation::IsAtLastNode() const {
  const Vec3 gap = Owner().LocalPosition() - nodes.back()->LocalPosition();
  // This is a squared distance, z included, so the limit stands for 0.00001 units.
  return glm::dot(gap, gap) < 1e-10f;
}

// The callbacks are taken by value because the routine goes on after its caller has returned; a
// reference could outlive what it refers to. Either may be empty.
Routine MovementAnimation::MoveAnimation(std::function<void()> onLoopAction, std::function<void()> onFinishAction) {
  if (!spline) Initialize();
  while (true) {
    const float share = curve.Evaluate(progress + offset);
    // The curve gives a share of the path's length, not of its nodes: 0.5 on a path 200 long is
    // the point 100 along it, however the nodes are spaced.
    const Vec2 place = spline->Evaluate(spline->FullLength() * share);
    Owner().SetLocalPosition({place.x, place.y + yMovementOffset, Owner().LocalPosition().z});
    progress += Time::DeltaTime() * speed;
    if (loop && IsAtLastNode()) {
      const Vec3 first = nodes.front()->LocalPosition();
      Owner().SetLocalPosition({first.x, first.y, Owner().LocalPosition().z});
      // The next round starts from a progress of 0, with the offset added again when the curve is
      // read.
      progress = 0;
      if (onLoopAction) onLoopAction();
    } else if (IsAtLastNode()) {
      if (onFinishAction) onFinishAction();
      co_return;
    }
    co_yield kNextFrame;
  }
}

void AnimationAlphaHelper::Describe(TypeBuilder<AnimationAlphaHelper>& type) {
  type.Base<Component>().Field("alpha", &AnimationAlphaHelper::alpha);
}

void AnimationAlphaHelper::OnFirstFrame() { textureQuad = GetComponent<UITextureQuad>(); }

void AnimationAlphaHelper::OnUpdate() {
  // Written every frame, so an alpha set on the quad by other code does not last while this
  // component updates.
  if (textureQuad) textureQuad->SetAlpha(alpha);
}

void Describe(TypeBuilder<ColourChanger::ImageTargetType>& type) {
  using enum ColourChanger::ImageTargetType;
  type.Values({{"Sprite", Sprite}, {"TextureQuad", TextureQuad}, {"ResourceQuad", ResourceQuad}});
}

void ColourChanger::Describe(TypeBuilder<ColourChanger>& type) {
  type.Base<Component>()
      .Field("imageTargetType", &ColourChanger::imageTargetType)
      .Field("colours", &ColourChanger::colours)
      .Field("transitionTime", &ColourChanger::transitionTime)
      .Field("pauseBetweenTansitions", &ColourChanger::pauseBetweenTansitions)
      .Field("animationCurve", &ColourChanger::animationCurve)
      .Field("currentColour", &ColourChanger::currentColour)
      .Field("targetColour", &ColourChanger::targetColour);
}

// The component is looked up at each call, so a change of target type takes effect with the next
// colour. An object without the chosen kind is left unpainted.
void ColourChanger::Paint(Color colour) {
  Ref<UIWidget> widget;
  switch (imageTargetType) {
    case ImageTargetType::Sprite: widget = GetComponent<UISprite>(); break;
    case ImageTargetType::TextureQuad: widget = GetComponent<UITextureQuad>(); break;
    case ImageTargetType::ResourceQuad: widget = GetComponent<UIResourceQuad>(); break;
  }
  if (widget) widget->SetColor(colour);
}

// Each step blends from the colour reached so far, so the change eases out onto its target.
Routine ColourChanger::UpdateCr() {
  while (true) {
    co_yield FiberAnimation::Animate(transitionTime, animationCurve, [this](float t) {
      // From 0 towards 1, two steps at t = 0.5 reach 0.5 and then 0.75. The target is met exactly
      // only when the curve gives 1.
      currentColour = Blend(currentColour, targetColour, t);
      Paint(currentColour);
    });
    co_yield FiberHelper::Wait(pauseBetweenTansitions);
    co_yield GetNewTargetColour();
  }
}

// Draws until the colour differs from the present target, as an equal one would make a transition
// with nothing to see. An empty list stands for transparent black.
Routine ColourChanger::GetNewTargetColour() {
  const auto draw = [this] {
    return colours.empty() ? Color(0, 0, 0, 0)
                           : colours[static_cast<size_t>(Random::Range(0, static_cast<int>(colours.size())))];
  };
  Color drawn = draw();
  while (AreColoursEqual(drawn, targetColour)) {
    // Yielding between draws matters when every colour in the list equals the target: the routine
    // then waits from frame to frame instead of looping forever within one.
    co_yield kNextFrame;
    drawn = draw();
  }
  targetColour = drawn;
}

void DestroyParticles::Describe(TypeBuilder<DestroyParticles>& type) { type.Base<Component>(); }

void DestroyParticles::OnFirstFrame() {
  const Ref<ParticleSystem> particles = GetComponent<ParticleSystem>();
  // The whole object goes, not just its particles, after one duration of the system. Without a
  // system the delay is 0.
  Owner().Destroy(particles ? particles->duration : 0);
}

void DizzyStars::Describe(TypeBuilder<DizzyStars>& type) {
  type.Base<Component>()
      .Field("speed", &DizzyStars::speed)
      .Field("spriteName", &DizzyStars::spriteName)
      .Field("atlas", &DizzyStars::atlas, MayBeEmpty())
      .Field("yFactor", &DizzyStars::yFactor)
      .Field("numStars", &DizzyStars::numStars)
      .Field("spriteSize", &DizzyStars::spriteSize);
}

void DizzyStars::Initialize() {
  element = GetComponent<UIElement>();
  for (int i = 0; i < numStars; ++i) {
    // Each star is a child named by its index; with numStars at 0 or below none are made, and
    // OnUpdate returns early.
    const Ref<SceneObject> star = SceneObject::Create(ToText(i), Owner());
    const Ref<UISprite> sprite = star->AddComponent<UISprite>();
    if (atlas) sprite->SetAtlas(atlas);
    sprite->SetSpriteName(spriteName);
    sprites.push_back(sprite);
  }
}

void DizzyStars::OnUpdate() {
  if (!element || sprites.empty()) return;
  const Vec2 half = element->Size() / 2.f;
  const auto count = static_cast<float>(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    // A star that is gone keeps its slot, so the others hold their spacing and a gap remains.
    if (!sprites[i]) continue;
    // The stars share the circle evenly: four of them stand a quarter turn apart.
    const float angle = kTau * static_cast<float>(i) / count + speed * Time::Elapsed();
    SceneObject& star = sprites[i]->Owner();
    star.SetLocalScale(Vec3(spriteSize));
    // Angle 0 is the top of an ellipse that fills the element, and a positive speed runs
    // clockwise. The upper half gets a positive z and the lower a negative one, which puts the two
    // at different depths.
    star.SetLocalPosition({std::sin(angle) * half.x, std::cos(angle) * half.y, std::cos(angle) * 0.1f});
  }
}

// The clamp holds the alpha between a and b even when the curve overshoots. A widget that goes
// away meanwhile is skipped, and the routine still runs its full duration.
Routine UIFiberAnimations::FadeAlpha(Ref<UIWidget> widget, float a, float b, float duration, AnimationCurve curve) {
  co_yield FiberAnimation::Animate(duration, std::move(curve), [widget, a, b](float v) {
    if (widget) widget->SetAlpha(Lerp(a, b, std::clamp(v, 0.f, 1.f)));
  });
}

// Blends all four channels, so the alphas of a and b count too and replace the one the widget had.
Routine UIFiberAnimations::AnimateColor(Ref<UIWidget> widget, Color a, Color b, float duration, AnimationCurve curve) {
  co_yield FiberAnimation::Animate(duration, std::move(curve), [widget, a, b](float v) {
    if (widget) widget->SetColor(Blend(a, b, std::clamp(v, 0.f, 1.f)));
  });
}

}  // namespace tobrin::views
