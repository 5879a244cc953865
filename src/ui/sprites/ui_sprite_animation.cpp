/*
 * Plays the matching sprites of an atlas in turn: the names are gathered and sorted on the first
 * frame, and each update adds up time until the next name is due.
 */
#include "ui/sprites/ui_sprite_animation.h"

#include "engine/scene/time.h"
#include "ui/common/ui_utility.h"

namespace tobrin::ui {

void UISpriteAnimation::Describe(TypeBuilder<UISpriteAnimation>& type) {
  type.Base<Component>()
      .Field("namePrefix", &UISpriteAnimation::namePrefix)
      .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond)
      .Field("sprite", &UISpriteAnimation::sprite, MayBeEmpty());
}

void UISpriteAnimation::RebuildSpriteList() {
  if (!sprite) sprite = GetComponent<UISprite>();
  spriteNames.clear();
  if (!sprite || !sprite->GetAtlas()) return;
  for (const auto& record : sprite->GetAtlas()->SpriteList()) {
    // An empty prefix matches every sprite.
    if (record->name.starts_with(namePrefix)) spriteNames.push_back(record->name);
  }
  std::ranges::stable_sort(spriteNames, NameIsBefore);
}

void UISpriteAnimation::OnUpdate() {
  // Also covers a missing sprite or atlas, for which the rebuild leaves the list empty.
  if (spriteNames.size() < 2) return;
  delta += Time::DeltaTime();
  const float rate = framesPerSecond > 0 ? 1.f / framesPerSecond : 0;
  if (delta <= rate) return;
  // The remainder is carried over: at 10 pictures a second, 0.13 s leaves 0.03 s. An update moves
  // on by one picture at most, so after a long frame the following updates catch up.
  delta = rate > 0 ? delta - rate : 0;
  // The comparison also catches an index left too high by a rebuild that shortened the list.
  if (++index >= spriteNames.size()) index = 0;
  sprite->SetSpriteName(spriteNames[index]);
}

}  // namespace tobrin::ui
