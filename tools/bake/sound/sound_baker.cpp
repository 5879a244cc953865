/*
 * Plays the scores of a source file and writes each as a Vorbis clip. The sound font takes the
 * whole score at once, then each oscillator track plays into the same stereo buffer, which is long
 * enough for the ring after the last step.
 */
#include "bake/sound/sound_baker.h"

#include "bake/sound/oscillator.h"
#include "bake/sound/sampler.h"
#include "bake/yaml.h"

namespace tobrin::bake {
namespace {

void BakeScore(Job& job, const std::string& resource, const ContentNode& node) {
  job.Write(resource + ".ogg", job.Remember(node.Encode(), [&] {
    const Recording recording = Perform(Score::Parse(node));
    if (recording.samples.empty()) node.Fail("this score is silent");
    return recording.EncodeVorbis();
  }));
}

}  // namespace

Recording Perform(const Score& score) {
  Recording recording{std::vector<float>(2 * Recording::FrameAt(score.length + score.ring))};
  PlaySoundFont(score, recording);
  for (const Track& track : score.tracks) {
    if (track.voice->IsOscillator()) PlayOscillator(track, recording);
  }
  // Silence leaves here, before levelling, and BakeScore reports the empty result as an error.
  if (recording.Peak() < 1e-5f) return {};

  if (score.loops) {
    recording.CloseLoop(Recording::FrameAt(score.length));
    recording.Level(score.loudness, Recording::Measure::Whole);
  } else {
    recording.FadeOut(score.ring);
    recording.Level(score.loudness, Recording::Measure::LoudestMoment);
  }
  return recording;
}

void BakeSounds(Job& job) {
  const ContentNode file = LoadYaml(job, job.source);
  const std::string resource = "Sounds/" + job.resource;
  // A "tracks" key marks a single score, so in a file of several none can have that name.
  if (file.Find("tracks")) return BakeScore(job, resource, file);
  for (const auto& [name, score] : file.Entries()) BakeScore(job, resource + "/" + name.Text(), score);
}

}  // namespace tobrin::bake
