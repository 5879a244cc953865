/*
 * Builds a small scene for a given camera, with an idling rig above a nine-sliced panel, and
 * answers a mouse release over a collider with sound and confetti. Create fills in the sound and
 * confetti that OnUpdate plays, so no click may be handled before it returns.
 */
#include "drive/showcase.h"

#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/input/box_collider.h"
#include "engine/input/input.h"
#include "engine/skeleton/animated_rig.h"

namespace tobrin {
namespace {

Ref<SceneObject> Place(std::string name, Vec3 position) {
  const Ref<SceneObject> object = SceneObject::Create(std::move(name));
  object->SetLocalPosition(position);
  return object;
}

void ShowNineSliced(MeshRenderer& renderer, const Sprite& sprite, Vec2 size) {
  // Borders in sprite pixels: before is left and bottom, after is right and top. The sprite's
  // rects count y downwards and the quads upwards, so the bottom border comes from YMax. If outer
  // is 100 wide and inner 70, starting 10 in, before.x is 10 and after.x is 20.
  const Vec2 before(sprite.inner.x - sprite.outer.x, sprite.outer.YMax() - sprite.inner.YMax());
  const Vec2 after = sprite.outer.Size() - sprite.inner.Size() - before;
  const Vec2 uvPerPixel = sprite.uv.Size() / sprite.outer.Size(), half = size / 2.f;
  // Corners keep their size and the middle stretches: at one pixel per unit, those borders put the
  // x stops of a 460 wide panel at -230, -220, 210 and 230.
  const std::array at = {-half, before / sprite.pixelsPerUnit - half, half - after / sprite.pixelsPerUnit, half};
  const std::array uv = {sprite.uv.Min(), sprite.uv.Min() + before * uvPerPixel, sprite.uv.Max() - after * uvPerPixel,
                         sprite.uv.Max()};
  for (int cell = 0; cell < 9; ++cell) {
    const auto slice = [x = cell % 3, y = cell / 3](const std::array<Vec2, 4>& stops) {
      return Rect::FromMinMax({stops[x].x, stops[y].y}, {stops[x + 1].x, stops[y + 1].y});
    };
    renderer.mesh.AddQuad(slice(at), slice(uv));
  }
  renderer.SetSharedMaterial(sprite.GetMaterial());
}

Ref<ParticleSystem> AddConfetti() {
  const Ref<ParticleSystem> confetti = Place("Confetti", {320, 800, -1})->AddComponent<ParticleSystem>();
  confetti->Stop();
  confetti->burst = 80;
  confetti->startSpeed = {200, 600};
  confetti->startRotation = {0, 360};
  confetti->palette = {Color::FromRgb(0xFF5A5F), Color::FromRgb(0xFFD23F), Color::FromRgb(0x9B5DE5)};
  return confetti;
}

}  // namespace

Ref<Showcase> Showcase::Create(const Ref<Camera>& camera) {
  camera->backgroundColor = Color::FromRgb(0x8FDCFF);
  const Ref<SceneObject> tobrin = Place("Tobrin", {320, 440, 0});
  tobrin->SetLocalScale(Vec3(1.5f));
  tobrin->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Cast/Tobrin"))->SetAnimationName("Idle");

  const Ref<SceneObject> panel = Place("Panel", {kButton.Center(), 0});
  panel->AddComponent<BoxCollider>()->size = {kButton.Size(), 0};
  ShowNineSliced(*panel->AddComponent<MeshRenderer>(), *Resources::Require<Sprite>("UI/Panel"), kButton.Size());

  const Ref<Showcase> showcase = panel->AddComponent<Showcase>();
  showcase->confetti = AddConfetti();
  showcase->sound = panel->AddComponent<AudioSource>();
  showcase->sound->SetClip(Resources::Require<AudioClip>("Sounds/Interface/resultStar3"));
  // Looping keeps the clip from ending before the confetti, since HasAnswered wants both at once.
  showcase->sound->SetLoop(true);
  return showcase;
}

void Showcase::OnUpdate() {
  if (!Input::GetMouseButtonUp(0) || !Raycast(Camera::All().front()->ScreenPointToRay(Input::MousePosition()))) return;
  sound->Play();
  confetti->Play();
}

}  // namespace tobrin
