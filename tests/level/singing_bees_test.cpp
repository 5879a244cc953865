/*
 * Plays voices through a group of four singers and reads back their volumes, poses, mouth slots
 * and shadows. The Singers fixture registers the types, instantiates the group from its template
 * and steps one frame before a test body starts. Clips reach the singers through a MultiTrack or
 * straight through Voice, and singing then unfolds over frames, so calls that start something are
 * followed by Step, Wait or StepUntil before the result is read. One test assembles an extra
 * singer by hand, and another swaps the group for a whole scene.
 */
#include "level/game/singing_bees.h"

#include <cmath>

#include "boot/fibers/fiber.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/skeleton/animated_rig.h"
#include "fixtures/engine/frame_fixture.h"
#include "level/level_fixture.h"
#include "platform/sound/game_music_manager.h"
#include "platform/sound/multi_track.h"
#include "ui/sprites/ui_sprite.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

using puzzle::PieceColor;

// A clip of a steady tone, loud enough to count as singing.
std::shared_ptr<AudioClip> Tone(float seconds, int16_t amplitude = 6000) {
  // The frame count is seconds times this rate, cut to a whole number: Tone(.5f) holds 11025
  // frames.
  constexpr int kFrequency = 22050;
  std::vector<AudioFrame> frames(static_cast<size_t>(seconds * kFrequency));
  for (size_t i = 0; i < frames.size(); ++i) {
    // The phase grows by .12 radians a frame, so a cycle takes about 52 frames, some 420 Hz at
    // this rate. An amplitude of 0 gives a clip of full length whose samples are all zero: a voice
    // that plays but cannot be heard.
    const auto value = static_cast<int16_t>(amplitude * std::sin(static_cast<float>(i) * .12f));
    frames[i] = {value, value};
  }
  return std::make_shared<AudioClip>(std::move(frames), kFrequency);
}

class Singers : public FrameTest {
 protected:
  // The members below are already built when this body runs, so music is ready to be registered.
  // Types and manager are in place before the template is instantiated.
  Singers() {
    views::RegisterViewsTypes(TypeRegistry::Global());
    TypeRegistry::Global().BeginModule(TypeRegistry::kMainModule);
    RegisterPlayTypes();
    repository.Register<GameMusicManager>(music);
    group = Resources::Require<Template>("Game/Singers")->Instantiate<SingingBuzzlings>();
    Step();
  }

  SingingBuzzling& Singer(size_t index) const { return *group->buzzlings.at(index); }
  // An empty result means that the slot shows nothing. The slot must exist in the rig, since the
  // found slot is used directly.
  std::string Shown(size_t index, std::string_view slot) const {
    return std::string(Singer(index).anim->GetSkeleton().FindSlot(slot)->AttachmentName());
  }

  // First made and last gone: the sound settings of a new device, whatever the test before switched off.
  FreshPreferences freshPreferences;
  // Members go in reverse order: the group first, then this fixture's hold on the music manager,
  // then the repository.
  ManagerRepository repository;
  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  Ref<SingingBuzzlings> group;
};

TEST_F(Singers, AVoiceThatRepeatsTheOneBeforeIsSilent) {
  // Both clips hold the same samples but are two objects, so the cases below show that a repeat is
  // recognised by the clip object and not by its sound.
  const auto a = Tone(.1f), b = Tone(.1f);
  // Only the direct neighbour counts: in {a, b, a, b} the second a follows b and stays audible. A
  // missing clip does not count as a repeat either, so two nulls in a row both keep volume 1.
  const struct {
    std::vector<std::shared_ptr<AudioClip>> voices;
    std::vector<float> volumes;
  } cases[] = {
      {{a, a, a, b}, {1, 0, 0, 1}},
      {{a, b, a, b}, {1, 1, 1, 1}},
      {{a, b, b, nullptr}, {1, 1, 0, 1}},
      {{nullptr, nullptr, a, a}, {1, 1, 1, 0}},
  };
  // The same group takes all the cases in turn, so a volume of 0 must not stick: singer 1 is muted
  // by the first case and has to be back at 1 in the second.
  for (const auto& c : cases) {
    platform::MultiTrack track;
    track.voices = c.voices;
    // The band plays b even where b is also a voice; its clip is set apart from the muting of
    // repeats.
    track.backgroundAudio = b;
    group->SetMultiTrack(track);
    for (size_t i = 0; i < c.volumes.size(); ++i) {
      EXPECT_EQ(Singer(i).Voice().Clip(), c.voices[i]);
      EXPECT_EQ(Singer(i).Voice().Volume(), c.volumes[i]) << i;
    }
    EXPECT_EQ(group->Band().Clip(), b);
  }
}

TEST_F(Singers, OneSingerStandsInTheMiddleAndMoreAreTheLastOnes) {
  // The test doesn't fix which singer remains, only that exactly one does, at x 0 and with its
  // shadow. Later rounds also cover a call on a group that is already down to one.
  for (int round = 0; round < 8; ++round) {
    group->SetNumBuzzlings(1);
    int shown = 0;
    for (size_t i = 0; i < 4; ++i) {
      if (!Singer(i).Owner().IsActiveSelf()) continue;
      ++shown;
      EXPECT_EQ(Singer(i).Owner().LocalPosition().x, 0);
      EXPECT_TRUE(Singer(i).shadow->Owner().IsActiveSelf());
    }
    EXPECT_EQ(shown, 1);
  }
  group->SetNumBuzzlings(3);
  // Three of four leaves index 0 hidden and shows 1 to 3, whichever singer stood alone before.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Singer(i).Owner().IsActiveSelf(), i >= 1) << i;
    EXPECT_EQ(Singer(i).shadow->Owner().IsActiveSelf(), i >= 1) << i;
  }
  group->HideShadows();
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Singer(i).shadow->Owner().IsActiveSelf());
}

TEST_F(Singers, ALoudVoiceSquashesAndOpensTheMouthUntilItEnds) {
  platform::MultiTrack track;
  // The three quiet voices are separate clips, so none is muted as a repeat of its neighbour.
  // Their singers rest because the samples are zero, not because the volume is.
  track.voices = {Tone(.5f), Tone(.5f, 0), Tone(.5f, 0), Tone(.5f, 0)};
  group->SetMultiTrack(track);
  group->StartSinging();
  EXPECT_TRUE(Singer(0).IsPlaying());
  EXPECT_TRUE(group->AnySinging());
  EXPECT_EQ(Singer(0).anim->AnimationName(), "sing");
  // Halfway through the half-second clip, so the voice is still sounding when the pose is read.
  Wait(.25);
  // The red singer is loud: taller and narrower, turned, with its mouth open; the silent yellow one rests.
  SceneObject& red = Singer(0).AnimatableRoot();
  EXPECT_TRUE(Singer(0).IsOverThreshold());
  EXPECT_LT(red.LocalScale().x, 1);
  EXPECT_GT(red.LocalScale().y, 1);
  EXPECT_NE(red.LocalEulerAngles().z, 0);
  EXPECT_EQ(Shown(0, "mund012"), "mund02");
  // This rig has one slot for the closed mouth and another for the open one, and the unused one is
  // empty. The red rig above swaps the attachment within a single slot.
  EXPECT_EQ(Shown(2, "mouth closed2"), "mouth closed");
  EXPECT_EQ(Shown(2, "mouth open2"), "");
  EXPECT_FALSE(Singer(2).IsOverThreshold());
  // In step: every voice and the band at the first voice's place.
  EXPECT_EQ(Singer(3).Voice().TimeSamples(), Singer(0).Voice().TimeSamples());
  // About a quarter of a second of the clip is left, so two seconds is a generous limit.
  ASSERT_TRUE(StepUntil([this] { return !Singer(0).IsPlaying(); }, 2));
  EXPECT_FALSE(group->AnySinging());
  // The end of the voice does not change the animation. The owner's own scale is 1 here; the
  // squash was read from AnimatableRoot.
  EXPECT_EQ(Singer(0).anim->AnimationName(), "sing");
  EXPECT_EQ(Singer(0).Owner().LocalScale(), Vec3(1));
}

TEST_F(Singers, WithTheSoundOffEachSingerMovesByTheSharedCurveAtItsOwnTime) {
  music->SetSoundEffectsActive(false);
  platform::MultiTrack track;
  // The clips last two seconds and the checks end after about one, so a singer that is not playing
  // cannot simply have reached the end of its clip.
  track.voices = {Tone(2), Tone(2), Tone(2), Tone(2)};
  group->SetMultiTrack(track);
  group->StartSinging();
  Step();
  // A muted voice never plays, so the singers leave the singing state at once and follow the curve.
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Singer(i).IsPlaying());
  Wait(1);
  std::vector<float> levels;
  for (size_t i = 0; i < 4; ++i) {
    // A level above 0 without a playing voice can only come from the curve.
    EXPECT_GT(Singer(i).ActualRms(), 0) << i;
    EXPECT_NE(Singer(i).AnimatableRoot().LocalScale(), Vec3(1)) << i;
    levels.push_back(Singer(i).ActualRms());
  }
  // Equal levels would mean that the singers read the curve at the same moment and moved as one.
  EXPECT_NE(levels[0], levels[1]);
  EXPECT_NE(levels[1], levels[3]);
}

TEST_F(Singers, AJellySingerSwaysButKeepsItsFace) {
  // The object stays inactive until colour, factors and rig are set, so whatever the component
  // does on activation finds them in place.
  const Ref<SceneObject> object = SceneObject::CreateInactive("Blue", group->Owner());
  object->AddComponent<AudioSource>();
  const Ref<SceneObject> rig = SceneObject::Create("Rig", object);
  SingingBuzzling& blue = *object->AddComponent<SingingBuzzling>();
  blue.pieceColor = PieceColor::Blue;
  blue.moveFactor = .3f;
  blue.threshold = 1.2f;
  blue.anim = rig->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Singers/SingerBlue"));
  blue.anim->GetSkeleton().SetSkin("singer");
  // Set by hand before the singing and read back after it, to show that this singer leaves the
  // mouth alone.
  blue.anim->GetSkeleton().SetAttachment("mouth", "open_mouth");
  object->SetActive(true);
  blue.Voice().SetClip(Tone(1));
  blue.StartSinging();
  Wait(.3);
  EXPECT_TRUE(blue.IsOverThreshold());
  EXPECT_GT(blue.AnimatableRoot().LocalScale().y, 1);
  EXPECT_EQ(blue.anim->GetSkeleton().FindSlot("mouth")->AttachmentName(), "open_mouth");
  EXPECT_EQ(blue.anim->GetSkeleton().FindSlot("eyes")->AttachmentName(), "open_eyes");
}

TEST_F(Singers, TheyDropInFromAboveAndLandWithASquash) {
  std::vector<Vec3> places;
  // Recorded before PrepareForDrop moves the singers, as the places that landing and reset must
  // return to.
  for (size_t i = 0; i < 4; ++i) places.push_back(Singer(i).Owner().LocalPosition());
  group->PrepareForDrop(400);
  for (size_t i = 0; i < 4; ++i) {
    // The height is a world position, while the landing place below is compared in local
    // coordinates.
    EXPECT_NEAR(Singer(i).Owner().Position().y, 400, 1e-3);
    EXPECT_EQ(Singer(i).shadow->GetColor().a, 0);
  }
  // The fiber runs up to its first wait as it is made, so the stretched scale can be checked
  // without a step.
  Fiber drop(group->AnimateDropFromAbove(2, 400, .2f));
  EXPECT_EQ(Singer(2).Owner().LocalScale(), Vec3(.8f, 1.2f, 1));
  Wait(.1);
  EXPECT_NEAR(Singer(2).Owner().Position().y, 400, 1e-3);  // still waiting
  // Now .8 seconds in, the singer has landed exactly on its place, but the fiber may still be
  // easing the squash back to scale 1.
  Wait(.7);
  EXPECT_EQ(Singer(2).Owner().LocalPosition(), places[2]);
  EXPECT_EQ(Singer(2).shadow->GetColor().a, 1);
  ASSERT_TRUE(StepUntil([&] { return drop.IsTerminated(); }, 2));
  EXPECT_NEAR(Singer(2).Owner().LocalScale().x, 1, 1e-3);
  // Only singer 2 was followed down; the reset must restore all four, wherever the drop left them.
  group->ResetTransforms();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Singer(i).Owner().LocalPosition(), places[i]);
    EXPECT_EQ(Singer(i).shadow->GetColor().a, 1);
  }
}

// With SHOTS=DIR the test scene is saved there as it sings.
TEST_F(Singers, TheTestSceneSingsTheIntroSongWithoutShadowsAfterASecond) {
  // Removes the fixture's group, so that only the scene's own singers are there to be seen and
  // heard.
  group->Owner().Destroy();
  const Ref<Camera> camera = AddPixelCamera();
  const Ref<SingTest> scene = Resources::Require<Template>("Game/SingTest")->Instantiate<SingTest>();
  scene->Owner().SetLocalPosition({320, 400, 0});
  Step();
  for (const Ref<SingingBuzzling>& singer : scene->singers->buzzlings) {
    EXPECT_TRUE(singer->Owner().IsActiveSelf());
    EXPECT_FALSE(singer->shadow->Owner().IsActiveSelf());
    EXPECT_TRUE(singer->Voice().Clip());
    EXPECT_FALSE(singer->IsPlaying());
  }
  // Just past the second of silence that the scene keeps before it sings.
  Wait(1.1);
  EXPECT_TRUE(scene->singers->AnySinging());
  Wait(.5);
  Screenshot();
}

}  // namespace
}  // namespace tobrin::level
