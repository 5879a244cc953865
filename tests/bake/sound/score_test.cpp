/*
 * Parses scores written as YAML text and checks the notes that come out, then performs some of
 * them and measures the sound. The parsing tests go through `Notes`, which turns the first track
 * into whole milliseconds so that times compare exactly. The later tests check loudness, silence
 * and the seam of a loop, the last one after a trip through the Vorbis encoder.
 */
#include <gmock/gmock.h>

#include "bake/sound/sound_baker.h"
#include "bake/yaml.h"
#include "engine/audio/audio_clip.h"

namespace tobrin::bake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

Score Parse(const std::string& text) { return Score::Parse(ParseYaml(text, "score.yaml")); }

// Key, start and length, in milliseconds.
std::vector<std::tuple<int, int, int>> Notes(const std::string& text) {
  std::vector<std::tuple<int, int, int>> notes;
  const Score score = Parse(text);
  for (const Note& note : score.tracks[0].notes) {
    notes.emplace_back(note.key, std::lround(note.start * 1000), std::lround(note.length * 1000));
  }
  return notes;
}

TEST(Score, ReadsHoldsRestsSplitStepsAndRepeats) {
  // With steps of 100 ms, the phrase's hold stretches both keys to 200, two rests lead to 400, and
  // the slash splits one step into 50 and 50. The last hold lengthens A4 alone, to 150.
  EXPECT_THAT(
      Notes("{step: 0.1, phrases: {pair: C4+Eb4 -}, tracks: {Piano: pair .*2 F#4/A4 -}}"),
      ElementsAre(std::tuple(60, 0, 200), std::tuple(63, 0, 200), std::tuple(66, 400, 50), std::tuple(69, 450, 150)));
}

TEST(Score, ALineRepeatsOverItsSectionAndFollowsTheChords) {
  // Each section lasts 2 s, and the swing moves its middle from 1000 to 1250 ms. The lone 3 is
  // repeated for both chords: above A at 45 it is 48, above G at 43 it is 47. In the second
  // section -5 is the G below the root, 31.
  EXPECT_THAT(Notes("{tempo: 30, bar: 2, swing: 0.25, tracks: {Bass: {from: C2}},"
                    " form: [{chords: Am/G, Bass: 3}, {chords: C, Bass: 1 -5}]}"),
              ElementsAre(std::tuple(48, 0, 1250), std::tuple(47, 1250, 750), std::tuple(36, 2000, 1250),
                          std::tuple(31, 3250, 750)));
}

TEST(Score, AMistakeIsReportedWithItsPlace) {
  const std::pair<std::string, std::string> cases[] = {
      {"tracks: {Kazoo: C4}", "no voice"},
      {"tracks: {Piano: H4}", "no note"},
      {"tracks: {Piano: C4 D4 | E4}", "bar line"},
      {"tracks: {Piano: X}", "has chords"},
      {"tracks: {Piano: C2>C6}", "two octaves"},
      {"tracks: {Piano: . .}", "no notes"},
      {"{phrases: {again: C4 again}, tracks: {Piano: again}}", "contains itself"},
      {"{tracks: {Piano: {}}, form: [{chords: C, Piano: 1 3 5}]}", "do not fill"},
      {"{tracks: {Piano: {}}, form: [{chords: Cx, Piano: 1}]}", "no chord"},
  };
  for (const auto& [text, complaint] : cases) {
    EXPECT_THAT([&] { Parse(text); },
                testing::ThrowsMessage<ContentError>(AllOf(HasSubstr("score.yaml:1:"), HasSubstr(complaint))));
  }
}

TEST(Score, SoftAndLoudVoicesComeOutAlike) {
  for (const char* track : {"Flute: {volume: 0.05, notes: C5~ - -}", "Brass: C4+E4+G4! - -", "Swoosh: C5>C7 - -"}) {
    const Recording recording = Perform(Parse(std::string("tracks: {") + track + "}"));
    EXPECT_NEAR(recording.Loudness(Recording::Measure::LoudestMoment), -16, 0.5) << track;
    EXPECT_EQ(recording.samples.back(), 0) << track;
  }
}

TEST(Score, SilenceStaysSilentWhenLevelled) {
  // Samples of the left and right channel alternate, so this is one second. There is no loudness
  // to scale from here, and a gain worked out regardless could turn the zeros into NaN.
  Recording silence{.samples = std::vector<float>(2 * Recording::kRate, 0.f)};
  silence.Level(-16, Recording::Measure::LoudestMoment);
  for (const float sample : silence.samples) ASSERT_EQ(sample, 0.f);
}

TEST(Score, ALoopKeepsItsExactLengthAndRingsOnIntoItsStart) {
  // Long enough to be decoded as it plays.
  const Recording recording = Perform(Parse("{step: 1, loop: true, tracks: {Vibraphone: .*12 C4}}"));
  const AudioClip clip(recording.EncodeVorbis());
  ASSERT_EQ(clip.Samples(), 13 * Recording::kRate);

  std::vector<AudioFrame> seam(2000);
  // Reading starts 1000 frames before the loop point, so the second half of `seam` is the start of
  // the clip. The score has only rests there, so what sounds is the tail of C4 from the end.
  clip.Read(-1000, seam, true);
  float error = 0, ringing = 0;
  for (size_t i = 0; i < seam.size(); ++i) {
    const float played = seam[i].left / 32768.f;
    error = std::max(error, std::abs(played - recording.samples[2 * ((clip.Samples() - 1000 + i) % clip.Samples())]));
    if (i >= 1000) ringing = std::max(ringing, played);
  }
  // Encoding is lossy, so the tail has to stand well above the largest difference from the
  // recording to count as ringing.
  EXPECT_GT(ringing, 10 * error);
}

}  // namespace
}  // namespace tobrin::bake
