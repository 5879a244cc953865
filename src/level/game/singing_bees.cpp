/*
 * Turns the loudness of playing voices into squash, sway and mouth shapes, and runs a group of
 * such singers with a backing band. Each frame a singer measures its voice, smooths the level into
 * actualRms for the body and hands the raw level to the face; with sound effects off a shared
 * curve supplies the level. The group hands out clips, picks who shows, starts the active singers
 * and lines up their sample positions. PrepareForDrop must come before AnimateDropFromAbove and
 * ResetTransforms, because it stores the resting positions that both read.
 */
#include "level/game/singing_bees.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/skeleton/animated_rig.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/sound/multi_track.h"
#include "platform/sound/sound_database.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::level {

namespace FA = boot::FiberAnimation;
using puzzle::PieceColor;

namespace {

constexpr std::string_view kSing = "sing";

// Without a music manager, as in a scene of its own, the effects count as on.
bool SoundEffectsOn() {
  const auto* music = ManagerRepository::Find<GameMusicManager>();
  return !music || music->SoundEffectsActive();
}

// Seconds by which each character's stand-in voice runs ahead, so that they do not move as one.
float EmulationOffset(PieceColor color) {
  switch (color) {
    case PieceColor::Red: return 0;
    case PieceColor::Green: return .35f;
    case PieceColor::Yellow: return .2f;
    case PieceColor::Pink: return .6f;
    default: return 0;
  }
}

void SetShadowAlpha(const Ref<ui::UISprite>& shadow, float alpha) {
  if (shadow) shadow->SetAlpha(alpha);
}

}  // namespace

// A singer

void SingingBuzzling::Describe(TypeBuilder<SingingBuzzling>& type) {
  using T = SingingBuzzling;
  type.Base<Component>()
      .FullName("SingingBuzzling")
      .Field("rotateFactor", &T::rotateFactor)
      .Field("moveFactor", &T::moveFactor)
      .Field("threshold", &T::threshold)
      .Field("highThreshold", &T::highThreshold)
      .Field("jerky", &T::jerky)
      .Field("pieceColor", &T::pieceColor)
      .Field("anim", &T::anim)
      .Field("squashAndStretch", &T::squashAndStretch, MayBeEmpty())
      .Field("shadow", &T::shadow)
      .Handler("StartAll", &T::StartAll);
}

SceneObject& SingingBuzzling::AnimatableRoot() const { return squashAndStretch ? *squashAndStretch : Owner(); }

AudioSource& SingingBuzzling::Voice() const {
  const Ref<AudioSource> voice = GetComponent<AudioSource>();
  if (!voice) throw NullError("A singer needs an audio source for its voice.");
  return *voice;
}

// The engine plays every source flat, as the singers want it.
void SingingBuzzling::OnFirstFrame() { orgScale = AnimatableRoot().LocalScale().x; }

void SingingBuzzling::StartAll(const ui::UIEvent&) {
  for (const Ref<SingingBuzzling>& singer : Scene::Current().FindComponents<SingingBuzzling>()) singer->StartSinging();
}

// With the effects off the voice is muted and not played, so the next OnUpdate finds it idle,
// clears isPlaying through StopSinging and goes on with the curve.
void SingingBuzzling::StartSinging() {
  isPlaying = true;
  anim->State().ClearTrack(0);
  anim->State().SetAnimation(0, kSing, true);
  AudioSource& voice = Voice();
  if (SoundEffectsOn()) {
    voice.SetMuted(false);
    voice.Play();
  } else {
    voice.SetMuted(true);
  }
}

// OnUpdate also calls this when the voice has run out. The sing loop is set again because OnUpdate
// and ShowFace may have cleared it during the song.
void SingingBuzzling::StopSinging() {
  isPlaying = false;
  Voice().Stop();
  anim->State().SetAnimation(0, kSing, true);
  Owner().SetLocalScale(Vec3(1));
  if (squashAndStretch) squashAndStretch->SetLocalScale(Vec3(1));
}

// Closes part of the gap in proportion to the frame's time: with jerky at 10 and a frame of 1/60 s
// that is a sixth, so from 0 towards 0.6 it reaches 0.1.
void SingingBuzzling::Smooth(float level) { actualRms += (level - actualRms) * Time::DeltaTime() * jerky; }

float SingingBuzzling::EmulateSound() {
  // A colour without an offset reads the curve at time 0 every frame, so its level stays constant.
  // At 10 s elapsed Green reads 10.35 and Red 10.
  const bool known = pieceColor == PieceColor::Red || pieceColor == PieceColor::Green ||
                     pieceColor == PieceColor::Yellow || pieceColor == PieceColor::Pink;
  const float time = known ? Time::Elapsed() + EmulationOffset(pieceColor) : 0;
  const float value = platform::Database::Curves().SingingCurveNoSound.Evaluate(time);
  Smooth(value);
  return value;
}

void SingingBuzzling::OnUpdate() {
  AudioSource& voice = Voice();
  float level = 0;
  if (voice.IsPlaying()) {
    voice.GetOutputData(soundData, 0);
    // The squares are summed but not divided by their count, and the thresholds are compared on
    // that scale: 1024 samples of 0.01 give the root of 0.1024, which is 0.32.
    level = std::sqrt(std::transform_reduce(soundData.begin(), soundData.end(), 0.f, std::plus<>(),
                                            [](float sample) { return sample * sample; }));
    Smooth(level);
  } else {
    if (isPlaying) StopSinging();
    if (SoundEffectsOn()) return;
    // A muted voice never plays: the shared curve stands in, and is followed once more.
    level = EmulateSound();
    Smooth(level);
  }
  // The squash is held between 0 and 1, the sway is not. At k = 0.5 the root is 0.9 times as wide
  // and 1.15 times as tall as on the first frame.
  const float k = std::clamp(actualRms * moveFactor, 0.f, 1.f);
  SceneObject& root = AnimatableRoot();
  root.SetLocalScale(orgScale * Vec3(1 - .2f * k, 1 + .3f * k, 1));
  root.SetLocalEulerAngles({0, 0, actualRms * rotateFactor});
  // Above threshold the flag is set; from kSilence up to threshold it is cleared and the sing loop
  // taken off track 0. Below both limits neither changes, so a short gap between notes does not
  // count as an end.
  if (level > threshold) {
    isOverThreshold = true;
  } else if (level >= kSilence) {
    anim->State().ClearTrack(0);
    isOverThreshold = false;
  }
  ShowFace(level);
}

void SingingBuzzling::ShowFace(float level) {
  Skeleton& skeleton = anim->GetSkeleton();
  const bool loud = level > threshold;
  switch (pieceColor) {
    case PieceColor::Red:
      skeleton.SetAttachment("eyes_closed2", "eyes_open");
      if (loud) anim->State().ClearTracks();
      skeleton.SetAttachment("mund012", loud ? "mund02" : "mund01");
      break;
    case PieceColor::Green:
      skeleton.SetAttachment("eyes_open", "eyes_open");
      skeleton.SetAttachment("eye_closed", "");
      skeleton.SetAttachment("mund_open", loud ? "mund_open" : "");
      skeleton.SetAttachment("mund_lukket copy", loud ? "" : "mund_lukket copy");
      break;
    case PieceColor::Yellow:
      skeleton.SetAttachment("eyes", "eyes open");
      skeleton.SetAttachment("pupil012", "pupil01");
      skeleton.SetAttachment("pupil022", "pupil02");
      skeleton.SetAttachment("mouth open2", loud ? "mouth open" : "");
      skeleton.SetAttachment("mouth closed2", loud ? "" : "mouth closed");
      break;
    case PieceColor::Pink:
      if (loud) {
        // The eye slot is set above highThreshold and set back only at threshold or below. Between
        // the two it is left alone, so the eyes do not flicker around highThreshold.
        if (level > highThreshold) {
          anim->State().ClearTracks();
          skeleton.SetAttachment("eyes closed", "eyes closed");
        }
        skeleton.SetAttachment("mund_lukket", "mund_open");
      } else {
        skeleton.SetAttachment("mund_lukket", "mund_lukket");
        skeleton.SetAttachment("eyes closed", "");
      }
      break;
    default: break;  // the jelly keeps its face
  }
}

// The group

void SingingBuzzlings::Describe(TypeBuilder<SingingBuzzlings>& type) {
  using T = SingingBuzzlings;
  type.Base<Component>()
      .FullName("SingingBuzzlings")
      .Field("dropCurve", &T::dropCurve)
      .Field("landCurve", &T::landCurve)
      .Field("buzzlings", &T::buzzlings);
}

AudioSource& SingingBuzzlings::Band() const {
  const Ref<AudioSource> band = GetComponent<AudioSource>();
  if (!band) throw NullError("The singers need an audio source for their band.");
  return *band;
}

void SingingBuzzlings::SetMultiTrack(const platform::MultiTrack& track) {
  for (size_t i = 0; i < buzzlings.size() && i < track.voices.size(); ++i) {
    AudioSource& voice = buzzlings[i]->Voice();
    voice.SetClip(track.voices[i]);
    // Only neighbours are compared: clips A, A, B, A get the volumes 1, 0, 1, 1. Two missing clips
    // do not count as a pair.
    const bool duplicate = i > 0 && track.voices[i] && track.voices[i] == track.voices[i - 1];
    voice.SetVolume(duplicate ? 0 : 1);
  }
  Band().SetClip(track.backgroundAudio);
}

void SingingBuzzlings::SetNumBuzzlings(int num) {
  const int count = static_cast<int>(buzzlings.size());
  const int chosen = num == 1 ? Random::Range(0, count) : -1;
  for (int i = 0; i < count; ++i) {
    // With four singers, a num of 2 shows indexes 2 and 3, 4 or more shows all of them, and 0
    // shows none.
    const bool shown = num == 1 ? i == chosen : i >= count - num;
    SingingBuzzling& singer = *buzzlings[static_cast<size_t>(i)];
    singer.Owner().SetActive(shown);
    SetShown(singer.shadow, shown);
  }
  // This has to happen before PrepareForDrop, which stores local positions; otherwise the single
  // singer would land at its old x.
  if (chosen >= 0) {
    SceneObject& centred = buzzlings[static_cast<size_t>(chosen)]->Owner();
    Vec3 position = centred.LocalPosition();
    position.x = 0;
    centred.SetLocalPosition(position);
  }
}

// Has to follow SetNumBuzzlings, which shows the shadow of every singer it shows.
void SingingBuzzlings::HideShadows() {
  for (const Ref<SingingBuzzling>& singer : buzzlings) {
    SetShown(singer->shadow, false);
  }
}

void SingingBuzzlings::StartSinging() {
  for (const Ref<SingingBuzzling>& singer : buzzlings) {
    if (singer->Owner().IsActiveInHierarchy()) singer->StartSinging();
  }
  AudioSource& band = Band();
  if (band.Clip()) {
    band.SetMuted(!SoundEffectsOn());
    band.Play();
  }
  // All in step with the first voice.
  if (buzzlings.empty()) return;
  const int position = buzzlings.front()->Voice().TimeSamples();
  for (size_t i = 1; i < buzzlings.size(); ++i) buzzlings[i]->Voice().SetTimeSamples(position);
  band.SetTimeSamples(position);
}

void SingingBuzzlings::StopSinging() {
  for (const Ref<SingingBuzzling>& singer : buzzlings) singer->StopSinging();
  Band().Stop();
}

// Asks the voices and not isPlaying, so a song started with the effects off counts as silent. It
// searches the child objects, inactive ones too, rather than the buzzlings list.
bool SingingBuzzlings::AnySinging() const {
  return std::ranges::any_of(Owner().GetComponentsInChildren<SingingBuzzling>(Inactive::Include),
                             [](const Ref<SingingBuzzling>& singer) { return singer->Voice().IsPlaying(); });
}

// Call it with the singers at rest: a second call while they are raised would store the raised
// positions as the places to land.
void SingingBuzzlings::PrepareForDrop(float worldSpaceY) {
  for (size_t i = 0; i < buzzlings.size() && i < orgLocalPos.size(); ++i) {
    SingingBuzzling& singer = *buzzlings[i];
    orgLocalPos[i] = singer.Owner().LocalPosition();
    Vec3 position = singer.Owner().Position();
    position.y = worldSpaceY;
    singer.Owner().SetPosition(position);
    SetShadowAlpha(singer.shadow, 0);
  }
}

Routine SingingBuzzlings::AnimateDropFromAbove(int index, float worldSpaceY, float delay) {
  const Ref<SingingBuzzling> singer = buzzlings.at(static_cast<size_t>(index));
  const Ref<SceneObject> object(&singer->Owner());
  const Vec3 destination = orgLocalPos.at(static_cast<size_t>(index));
  Vec3 start = destination;
  // The height comes in world space but the fall runs on local positions, so it is converted
  // through the group, whose space the singers' parent has to share.
  start.y = Owner().InverseTransformPoint({0, worldSpaceY, 0}).y;
  object->SetLocalScale({.8f, 1.2f, 1});
  SetShadowAlpha(singer->shadow, 0);
  co_yield boot::FiberHelper::Wait(delay);
  object->SetActive(true);
  // The curve gives the share of the way fallen, so it has to end at 1 for the singer to rest at
  // its stored place.
  co_yield FA::Animate(0, dropCurve, [object, start, destination](float t) {
    if (object) object->SetLocalPosition(start + (destination - start) * t);
  });
  SetShadowAlpha(singer->shadow, 1);
  // A curve value of 1 gives a scale of 1.5 by 0.7, and 0.5 gives 1.25 by 0.85. It has to end at 0
  // to leave the singer at its normal size.
  co_yield FA::Animate(0, landCurve, [object](float t) {
    if (object) object->SetLocalScale(Vec3(1) + (Vec3(1.5f, .7f, 1) - Vec3(1)) * t);
  });
}

// Needs an earlier PrepareForDrop: until then the stored positions are all zero, and the singers
// would be moved there.
void SingingBuzzlings::ResetTransforms() {
  for (size_t i = 0; i < buzzlings.size() && i < orgLocalPos.size(); ++i) {
    SingingBuzzling& singer = *buzzlings[i];
    singer.Owner().SetLocalPosition(orgLocalPos[i]);
    singer.Owner().SetLocalScale(Vec3(1));
    SetShadowAlpha(singer.shadow, 1);
  }
}

// The test scene

void SingTest::Describe(TypeBuilder<SingTest>& type) {
  type.Base<Component>().FullName("SingTest").Field("singers", &SingTest::singers).Field("song", &SingTest::song);
}

void SingTest::OnFirstFrame() {
  const platform::SoundDatabase& sounds = platform::Database::Sounds();
  std::shared_ptr<platform::MultiTrack> track = sounds.GetTrackById(song);
  if (!track) {
    const auto all = sounds.GetAllMultiTracks();
    // With no songs at all nothing is set up and StartLater is not run.
    if (all.empty()) return;
    track = all.front();
  }
  singers->SetMultiTrack(*track);
  singers->SetNumBuzzlings(SingingBuzzlings::kSingers);
  singers->HideShadows();
  StartRoutine(StartLater());
}

Routine SingTest::StartLater() {
  co_yield boot::FiberHelper::Wait(1);
  singers->StartSinging();
}

}  // namespace tobrin::level
