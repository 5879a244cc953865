#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/routine.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "puzzle/level/piece_type.h"

namespace tobrin::engine {
class AnimatedRig;
class AudioSource;
}  // namespace tobrin::engine
namespace tobrin::platform {
class MultiTrack;
}
namespace tobrin::ui {
struct UIEvent;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

// One singing snack. It listens to its own voice as it plays and turns the loudness into a squash, a sway and its
// mouth and eyes; with the sound effects off a shared curve stands in for the voice. Its object carries the voice.
class SingingBuzzling final : public Component {
 public:
  static constexpr size_t kSamples = 1024;
  // Below this a voice counts as a breath: the face stays as it is.
  static constexpr float kSilence = 0.015f;

  static void Describe(TypeBuilder<SingingBuzzling>& type);

  // Starts every singer of the scene.
  void StartAll(const ui::UIEvent& event);
  void StartSinging();
  void StopSinging();
  // The level that the shared curve gives this singer now, each colour at its own offset in time.
  float EmulateSound();

  // The part that squashes and sways: `squashAndStretch`, or the singer's own object.
  SceneObject& AnimatableRoot() const;
  AudioSource& Voice() const;
  bool IsPlaying() const { return isPlaying; }
  bool IsOverThreshold() const { return isOverThreshold; }
  float ActualRms() const { return actualRms; }

  float rotateFactor = 5;
  float moveFactor = 0;
  float threshold = 0;
  float highThreshold = 0;
  float jerky = 10;
  puzzle::PieceColor pieceColor = puzzle::PieceColor::Red;
  Ref<AnimatedRig> anim;
  Ref<SceneObject> squashAndStretch;
  Ref<ui::UISprite> shadow;

 protected:
  void OnFirstFrame() override;
  void OnUpdate() override;

 private:
  // The face for the level heard this frame.
  void ShowFace(float level);
  void Smooth(float level);

  bool isOverThreshold = false;
  std::array<float, kSamples> soundData{};
  float orgScale = 1;
  float actualRms = 0;
  bool isPlaying = false;
};

// Up to four singers and the band behind them: it sets the song, chooses who shows, starts them in step, and can drop
// them in from above with a squash as they land. Its object carries the band's track.
class SingingBuzzlings final : public Component {
 public:
  static constexpr int kSingers = 4;

  static void Describe(TypeBuilder<SingingBuzzlings>& type);

  // A voice that is the same clip as the singer's before it is silent, so a part sung by two is heard once.
  void SetMultiTrack(const platform::MultiTrack& track);
  // One: a singer at random, in the middle. More: the last `num` singers.
  void SetNumBuzzlings(int num);
  void HideShadows();
  void StartSinging();
  void StopSinging();
  bool AnySinging() const;

  void PrepareForDrop(float worldSpaceY);
  Routine AnimateDropFromAbove(int index, float worldSpaceY, float delay);
  void ResetTransforms();

  AudioSource& Band() const;

  AnimationCurve dropCurve;
  AnimationCurve landCurve;
  std::vector<Ref<SingingBuzzling>> buzzlings;

 private:
  std::array<Vec3, kSingers> orgLocalPos{};
};

// A scene to hear and see a song: four singers without shadows, who start a second after it begins. It is for
// developers and is no part of the game's screens.
class SingTest final : public Component {
 public:
  static void Describe(TypeBuilder<SingTest>& type);

  Ref<SingingBuzzlings> singers;
  // The song's id in the sound database; the first song when it is empty or unknown.
  std::string song;

 protected:
  void OnFirstFrame() override;

 private:
  Routine StartLater();
};

}  // namespace tobrin::level
