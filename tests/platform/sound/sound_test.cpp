/*
 * Plays sounds and music in an empty scene, steps its frames and looks at the audio sources that
 * result. A sound definition's Play returns a reference that turns false when there was nothing to
 * play or when its source has gone. The music manager keeps the switches for music and effects,
 * and owns one lasting source for the background music. The last tests check the choice of victory
 * songs and the content of the shipped databases.
 */
#include <set>

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "engine/scene/scene.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/database/database.h"
#include "platform/music/gameplay_music_controller.h"
#include "platform/types.h"

namespace tobrin::platform {
namespace {

// The clip has 100 frames for each second at a rate of 100, so Variant(5) holds 500 frames and
// lasts five seconds. Each call makes a clip of its own, which lets a test tell variants apart by
// pointer.
Sound::SoundData Variant(float seconds = 1) {
  return {std::make_shared<AudioClip>(std::vector<AudioFrame>(static_cast<size_t>(seconds * 100)), 100)};
}

// Each starts with a new device's settings, in an empty scene.
class SoundTest : public EmptySceneTest {
 protected:
  SoundTest() {
    RegisterPlatformTypes(TypeRegistry::Global());
    // Creating the manager on the Boot object also makes the music source that the next line looks
    // up, so the order matters.
    manager = ManagerRepository().Register(GameMusicManager::CreateInstance(SceneObject::Create("Boot")));
    music = Scene::Current().Find("Boot/_backgroundMusic")->GetComponent<AudioSource>();
    effect.sound = Variant();
  }

  FreshPreferences freshPreferences;
  std::shared_ptr<GameMusicManager> manager;
  Ref<AudioSource> music;
  SoundDefinition effect;
};

TEST_F(SoundTest, RecentVariantsAreKeptOutOfTheChoice) {
  effect.Additional = {Variant(), Variant()};
  // The log is longer than the three clips could fill; a choice must remain all the same.
  effect.randomLogSize = 9;
  std::vector<std::shared_ptr<AudioClip>> picks;
  for (int i = 0; i < 9; ++i) picks.push_back(effect.Play()->Clip());
  EXPECT_EQ(std::set(picks.begin(), picks.end()).size(), 3u);
  // With the last two picks kept out, the one left is the clip played three picks ago, so the
  // first three repeat in the same order.
  for (int i = 3; i < 9; ++i) EXPECT_EQ(picks[i], picks[i - 3]);
}

TEST_F(SoundTest, NothingPlaysDuringTheCooldownOrWithoutAClip) {
  effect.cooldownTime = 0.5f;
  EXPECT_TRUE(effect.Play());
  // At 0.4 seconds the cooldown of 0.5 still refuses the sound; the next step takes it to 0.6, and
  // it plays again.
  StepSeconds(0.4f);
  EXPECT_FALSE(effect.Play());
  StepSeconds(0.2f);
  EXPECT_TRUE(effect.Play());
  EXPECT_FALSE(SoundDefinition().Play());
}

TEST_F(SoundTest, ASoundThatIsLoweredAfterItsStartIsNotCutOff) {
  // The clip lasts one second, and at half pitch two. The lowered source must therefore still play
  // at 1.9 seconds and be gone at 2.1, while the looping one goes on.
  const Ref<AudioSource> lowered = effect.Play(), looping = effect.Play(true);
  lowered->SetPitch(0.5f);
  StepSeconds(1.9f);
  EXPECT_TRUE(lowered->IsPlaying());
  StepSeconds(0.2f);
  EXPECT_FALSE(lowered);
  EXPECT_TRUE(looping->IsPlaying());
}

TEST_F(SoundTest, AThirdPooledSoundEvictsTheOneNearestItsEnd) {
  SoundDefinition longer;
  longer.sound = Variant(5);
  longer.sharedPool = effect.sharedPool = true;
  const Ref<AudioSource> first = longer.Play(), second = effect.Play();
  StepSeconds(0.3f);
  // Two sounds are in the pool now, with about 4.7 and 0.7 seconds left, so the second makes way
  // for this one although it started no earlier than the first.
  const Ref<AudioSource> third = effect.Play();
  StepFrames();
  EXPECT_TRUE(first && third);
  EXPECT_FALSE(second);

  // Once the short one has ended, it is the one that makes way.
  StepSeconds(1.5f);
  const Ref<AudioSource> fourth = effect.Play();
  StepFrames();
  EXPECT_FALSE(third);
  EXPECT_TRUE(first && fourth);
  EXPECT_TRUE(first->IsPlaying());
}

TEST_F(SoundTest, SwitchesSilenceAndAreRemembered) {
  manager->SetBackgroundMusic(effect);
  manager->SetSoundEffectsActive(false);
  // With the effects switched off, Play still returns a source, but a silent one. It goes away
  // after the clip's one second like any other.
  const Ref<AudioSource> silent = effect.Play();
  EXPECT_FALSE(silent->IsPlaying());
  EXPECT_TRUE(music->IsPlaying());
  StepSeconds(1.1f);
  EXPECT_FALSE(silent);

  manager->SetMusicActive(false);
  // Ending a pause must not start music that the player has switched off.
  manager->PauseBackgroundMusic(false);
  EXPECT_FALSE(music->IsPlaying());
  // A second manager reads the stored switches, as the next start of the game would.
  const auto nextRun = GameMusicManager::CreateInstance(nullptr);
  EXPECT_FALSE(nextRun->MusicActive() || nextRun->SoundEffectsActive());
}

TEST_F(SoundTest, MusicResumesAfterAPauseAndIsRememberedThroughTheShop) {
  manager->SetBackgroundMusic(effect);
  StepSeconds(0.5f);
  manager->PauseBackgroundMusic(true);
  StepSeconds(0.2f);
  // The 0.2 seconds of pause do not count, so the music goes on from 0.5. Ending the pause twice
  // must neither rewind nor skip.
  manager->PauseBackgroundMusic(false);
  manager->PauseBackgroundMusic(false);
  EXPECT_NEAR(music->Seconds(), 0.5, 0.02);

  // The shop's music takes over the source but not the memory: after it has been stopped with a
  // null, the current music is still the one set before.
  manager->SetBackgroundMusic(Database::Sounds().ShopBackgroundMusic);
  manager->SetBackgroundMusic(nullptr);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(manager->CurrentBackgroundMusic(), &effect);
}

TEST_F(SoundTest, ALevelWaitsForItsFanfareOnlyWhenThatIsHeard) {
  const GameplayMusicController controller;
  const float fanfare = Database::Sounds().SlideInIce.sound.Clip->Length();
  // RunToEnd counts frames, at 60 to the second, so the quotient is the wait in seconds.
  EXPECT_NEAR(RunToEnd(controller.PlayObjectiveMusicAndWait(GoalType::FreePieces)) / 60.0, fanfare, 0.2);
  manager->SetSoundEffectsActive(false);
  EXPECT_EQ(RunToEnd(controller.PlayObjectiveMusicAndWait(GoalType::FreePieces)), 0);

  controller.PlayGameplayMusic(GoalType::UNUSED_RemoveWeb);
  controller.PlayAfterMathMusic(GoalType::UNUSED_RemoveWeb);
  EXPECT_TRUE(Database::Sounds().GameplayMusicPoints.ReferencesAudioClip(music->Clip()));
}

TEST_F(SoundTest, EachVictorySongComesOnceBeforeAnyComesAgain) {
  SoundDatabase sounds;
  EXPECT_EQ(sounds.GetRandomVictoryMultiTrack(), nullptr);
  // The third song has a lower probability than the others and must not come up in any of the ten
  // draws.
  for (const auto& [id, probability] : {std::pair("a", 1.f), {"b", 1.f}, {"never", 0.5f}}) {
    const auto& song = sounds.victoryMultiTracks.emplace_back(std::make_shared<MultiTrack>());
    song->Id = id;
    song->probability = probability;
  }
  for (int round = 0; round < 5; ++round) {
    // Both songs must come in every round, but their order within a round is free.
    EXPECT_THAT((std::vector{sounds.GetRandomVictoryMultiTrack()->Id, sounds.GetRandomVictoryMultiTrack()->Id}),
                testing::UnorderedElementsAre("a", "b"));
  }
}

TEST_F(SoundTest, TheShippedDatabaseLeavesNoSoundOrCurveEmpty) {
  const Type &sounds = TypeOf<SoundDatabase>(), &curves = TypeOf<CurvesDatabase>();
  // The members come from the type's registration, so a sound added there is checked without a
  // change here. The cast in the callback relies on the type check just before it.
  for (const Member& member : sounds.members) {
    if (!member.ValueType().Is<SoundDefinition>()) continue;
    sounds.Read(&Database::Sounds(), member,
                [&](void* value) { EXPECT_TRUE(static_cast<SoundDefinition*>(value)->sound.Clip) << member.name; });
  }
  for (const Member& member : curves.members) {
    if (!member.ValueType().Is<AnimationCurve>()) continue;
    curves.Read(&Database::Curves(), member,
                [&](void* value) { EXPECT_GT(static_cast<AnimationCurve*>(value)->Duration(), 0) << member.name; });
  }
  EXPECT_GT(Database::Curves().SingingCurveNoSound.Evaluate(160.15f), 1);
  EXPECT_EQ(&Database::Get<CurvesDatabase>(), &Database::Curves());
}

}  // namespace
}  // namespace tobrin::platform
