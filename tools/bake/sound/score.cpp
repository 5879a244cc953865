/*
 * Turns a score's content node into tracks of timed notes. The settings come first, since step
 * length, bar length and several defaults shape what follows; then the tracks, then their lines,
 * taken from the tracks themselves or from the sections of a form. Each line is expanded into
 * words, cut into steps and split into parts, and each part is struck as notes, a hold or a rest.
 * The reader keeps its place in its members, so one reader serves one score.
 */
#include "bake/sound/score.h"

#include <cmath>

#include <fmt/format.h>

#include "bake/sound/harmony.h"
#include "base/random.h"
#include "base/text.h"

namespace tobrin::bake {
namespace {

constexpr float kMusicLoudness = -22;
constexpr float kEffectLoudness = -16;
constexpr float kPlain = 0.75f, kAccented = 0.95f, kSoft = 0.55f;

float NumberWithin(const ContentNode& node, float fallback, float least, float most) {
  const float value = node.Float(fallback);
  // Written as a negation so that NaN, for which both comparisons are false, is refused too.
  if (!(value >= least && value <= most)) node.Fail(fmt::format("expected a number from {} to {}", least, most));
  return value;
}

std::vector<std::string> Words(const std::string& text) {
  return Split(Replace(text, "\n", " "), ' ', EmptyPieces::Remove);
}

// How one track reads its lines.
struct Player {
  std::string name;
  ContentNode line;
  int lowest = 0;
  int transpose = 0;
  float strum = 0;
  size_t held = 0;  // how many of the track's last notes a "-" prolongs
};

class ScoreReader {
 public:
  explicit ScoreReader(const ContentNode& node) : node(node), phrases(node.Find("phrases")) {}

  Score Read() {
    ReadSettings();
    for (const auto& [name, settings] : node["tracks"].Entries()) AddTrack(name, settings);
    if (std::ssize(players) > Score::kMostTracks) node["tracks"].Fail("a score has at most 16 tracks");

    const ContentNode form = node.Find("form");
    form ? PlayForm(form) : PlayLines();
    if (std::ranges::all_of(score.tracks, [](const Track& track) { return track.notes.empty(); })) {
      node.Fail("this score has no notes");
    }
    return std::move(score);
  }

 private:
  void ReadSettings() {
    node.AllowKeys(
        {"tempo", "step", "bar", "swing", "loop", "ring", "reverb", "loudness", "tracks", "phrases", "form"});
    const ContentNode tempo = node.Find("tempo");
    // There are two steps to a beat: a tempo of 120 gives 30 / 120 = 0.25 seconds a step. A tempo
    // wins over a step length, which is then not even read.
    stepSeconds = tempo ? 30.0 / NumberWithin(tempo, 0, 20, 400) : NumberWithin(node.Find("step"), 0.1f, 0.005f, 10);
    // A fraction is cut off, so 7.9 means 7. The minimum of 1 keeps the divisions by barSteps
    // valid.
    barSteps = static_cast<int>(NumberWithin(node.Find("bar"), 8, 1, 64));
    swing = NumberWithin(node.Find("swing"), 0, 0, 0.5f);
    score.loops = node.Find("loop").Bool(false);
    score.ring = NumberWithin(node.Find("ring"), score.loops ? 4 : 0.8f, 0.02f, 10);
    score.reverb = NumberWithin(node.Find("reverb"), score.loops ? 0.35f : 0.2f, 0, 1);
    score.loudness = NumberWithin(node.Find("loudness"), score.loops ? kMusicLoudness : kEffectLoudness, -60, 0);
  }

  void AddTrack(const ContentNode& name, const ContentNode& given) {
    const ContentNode settings = given.IsMap() ? given : given.WithEntries({{given.WithText("notes"), given}});
    settings.AllowKeys({"voice", "notes", "volume", "pan", "from", "octave", "strum"});
    const std::string voiceName = settings.Find("voice").Text(name.Text());
    const Voice* voice = FindVoice(voiceName);
    if (!voice) name.Fail(fmt::format("there is no voice \"{}\"", voiceName));
    const std::optional<int> lowest = ParseKey(settings.Find("from").Text("G3"));
    if (!lowest) settings["from"].Fail("expected a note such as G3");

    // Tracks and players grow together, because one index serves for both.
    score.tracks.push_back({.voice = voice,
                            .volume = NumberWithin(settings.Find("volume"), 1, 0, 1),
                            .pan = NumberWithin(settings.Find("pan"), 0, -1, 1)});
    players.push_back({.name = name.Text(),
                       .line = settings.Find("notes"),
                       .lowest = *lowest,
                       .transpose = 12 * static_cast<int>(NumberWithin(settings.Find("octave"), 0, -8, 8)),
                       .strum = NumberWithin(settings.Find("strum"), 0, 0, 0.1f)});
  }

  // Seconds() adds the score's length to each time, so that length has to stay 0 until the last
  // track is played. Shorter lines simply end early.
  void PlayLines() {
    size_t longest = 0;
    for (size_t track = 0; track < players.size(); ++track) {
      if (!players[track].line) node["tracks"].Fail(fmt::format("{} has no notes", players[track].name));
      const std::vector<std::string> steps = Steps(players[track].line);
      Play(track, players[track].line, steps, steps.size());
      longest = std::max(longest, steps.size());
    }
    score.length = longest * stepSeconds;
  }

  // A section lasts a bar for each of its chords, and each line repeats to fill it.
  void PlayForm(const ContentNode& form) {
    for (const ContentNode& section : form.Items()) {
      ReadChords(section["chords"]);
      // Four chords in bars of 8 steps make 32 steps: a line of 16 is played twice, while one of
      // 12 is refused.
      const size_t count = chords.size() * barSteps;
      for (const auto& [name, line] : section.Entries()) {
        if (name.Text() == "chords") continue;
        const auto player = std::ranges::find(players, name.Text(), &Player::name);
        if (player == players.end()) name.Fail(fmt::format("there is no track \"{}\"", name.Text()));
        const std::vector<std::string> steps = Steps(line);
        if (steps.empty() || count % steps.size() != 0) {
          line.Fail(fmt::format("{} steps do not fill a section of {}", steps.size(), count));
        }
        Play(player - players.begin(), line, steps, count);
      }
      score.length += count * stepSeconds;
    }
  }

  void ReadChords(const ContentNode& line) {
    chords.clear();
    for (const std::string& bar : Expand(line)) {
      chords.emplace_back();
      for (const std::string& symbol : Split(bar, '/')) {
        const std::optional<Chord> chord = Chord::Parse(symbol);
        if (!chord) line.Fail(fmt::format("\"{}\" is no chord", symbol));
        chords.back().push_back(*chord);
      }
    }
  }

  // The words of a line, with its phrases and repeats ("word*4") written out.
  std::vector<std::string> Expand(const ContentNode& line, int depth = 0) const {
    // Phrases may nest eight deep; one that names itself would otherwise recurse without end.
    if (depth > 8) line.Fail("this phrase contains itself");
    std::vector<std::string> words;
    for (const std::string& text : Words(line.Text())) {
      const size_t star = text.find('*');
      const int times = star == std::string::npos ? 1 : TryParseInt(text.substr(star + 1)).value_or(0);
      if (times < 1 || times > 999) line.Fail(fmt::format("\"{}\" is no repeat", text));
      const std::string word = text.substr(0, star);
      // Only a whole word can name a phrase, and it then wins over a note or drum of the same
      // name. In "riff/C4" the first part is not looked up by itself.
      const ContentNode phrase = phrases ? phrases.Find(word) : ContentNode();
      const std::vector<std::string> once = phrase ? Expand(phrase, depth + 1) : std::vector{word};
      for (int i = 0; i < times; ++i) words.insert(words.end(), once.begin(), once.end());
    }
    return words;
  }

  std::vector<std::string> Steps(const ContentNode& line) const {
    std::vector<std::string> steps;
    for (std::string& word : Expand(line)) {
      // A bar line takes no time and only checks the count so far, phrases included: with 8 steps
      // to a bar it may follow step 16 but not step 12.
      if (word != "|") {
        steps.push_back(std::move(word));
      } else if (steps.size() % barSteps != 0) {
        line.Fail(fmt::format("the bar line after step {} is not at the end of a bar", steps.size()));
      }
    }
    return steps;
  }

  void Play(size_t track, const ContentNode& line, const std::vector<std::string>& steps, size_t count) {
    // A "-" that opens a line has nothing to prolong, not even the previous section's notes. When
    // the line repeats within a section, though, it prolongs the end of the pass before.
    players[track].held = 0;
    for (size_t step = 0; step < count; ++step) {
      const std::vector<std::string> parts = Split(steps[step % steps.size()], '/');
      const double share = 1.0 / parts.size();
      for (size_t i = 0; i < parts.size(); ++i) {
        Strike(track, line, parts[i], step + i * share, step + (i + 1) * share);
      }
    }
  }

  void Strike(size_t track, const ContentNode& line, std::string word, double fromStep, double toStep) {
    Player& player = players[track];
    std::vector<Note>& notes = score.tracks[track].notes;
    const double end = Seconds(toStep);
    if (word == "-") {
      for (Note& note : std::span(notes).last(player.held)) note.length = end - note.start;
      return;
    }
    // Anything but a hold lets go of the notes before, so a "-" after a rest does nothing.
    player.held = 0;
    if (word == ".") return;

    Note note{.start = Seconds(fromStep),
              .strength = word.ends_with('!')   ? kAccented
                          : word.ends_with('~') ? kSoft
                                                : kPlain};
    // This must come before the random touch, after which a plain note would no longer equal
    // kPlain and would lose its last character.
    if (note.strength != kPlain) word.pop_back();
    // No player strikes two notes exactly alike, and a loop that does soon wears.
    if (score.loops) note.strength += touch.Range(-0.05f, 0.05f);

    const size_t arrow = word.find('>');
    const std::vector<int> keys = Keys(player, line, word.substr(0, arrow), fromStep);
    // "C4>G4" glides by 7 semitones. Only the first key on either side counts, and all the struck
    // notes glide by that much.
    if (arrow != std::string::npos) note.glide = Keys(player, line, word.substr(arrow + 1), fromStep)[0] - keys[0];
    if (std::abs(note.glide) > Score::kWidestGlide && !score.tracks[track].voice->IsOscillator()) {
      line.Fail(fmt::format("\"{}\" glides more than two octaves", word));
    }
    for (const int key : keys) {
      note.key = key + player.transpose;
      if (note.key < 0 || note.key > 127) line.Fail(fmt::format("\"{}\" is out of range", word));
      note.length = end - note.start;
      notes.push_back(note);
      // The notes of a strum start later and later but end together. The cap at half the length
      // leaves each some time to sound: with a strum of 0.1 and 0.12 seconds to fill, three notes
      // start at 0, 0.06 and 0.09.
      note.start += std::min<double>(player.strum, note.length / 2);
    }
    player.held = keys.size();
  }

  std::vector<int> Keys(const Player& player, const ContentNode& line, const std::string& word, double step) const {
    if (word == "X") return ChordAt(step, line).Voicing(player.lowest);
    std::vector<int> keys;
    for (const std::string& name : Split(word, '+')) {
      std::optional<int> key = ParseKey(name);
      if (!key) key = FindDrum(name);
      if (const std::optional<int> degree = TryParseInt(name)) {
        // A number is a degree of the current chord, and a minus sign counts it from an octave
        // lower.
        key = ChordAt(step, line).Degree(std::abs(*degree), player.lowest - (*degree < 0 ? 12 : 0));
      }
      if (!key) line.Fail(fmt::format("\"{}\" is no note, drum or phrase", name));
      keys.push_back(*key);
    }
    return keys;
  }

  const Chord& ChordAt(double step, const ContentNode& line) const {
    if (chords.empty()) line.Fail("only a section of a form has chords");
    const std::vector<Chord>& bar = chords[static_cast<size_t>(step) / barSteps];
    // In bars of 8 steps, step 13 lies 5 steps into the second bar; with two chords there, 5 / 8 *
    // 2 = 1.25 picks the second.
    return bar[static_cast<size_t>(std::fmod(step, barSteps) / barSteps * bar.size())];
  }

  // Swing delays every second step, and stretches the time around it to match.
  double Seconds(double step) const {
    // The delay rises from 0 on even steps to the full swing on odd ones: at 0.5, step 1 falls at
    // 1.5, step 0.5 at 0.75, and step 2 stays at 2. Up to that limit time never runs backwards.
    const double lateness = swing * (1 - std::abs(std::fmod(step, 2) - 1));
    return score.length + (step + lateness) * stepSeconds;
  }

  const ContentNode node;
  const ContentNode phrases;
  double stepSeconds = 0;
  int barSteps = 0;
  double swing = 0;
  // One touch is drawn per struck word, so inserting a word changes the strengths of those after
  // it.
  RandomGenerator touch{1};

  Score score;  // while a form is read, its length is where the current section starts
  std::vector<Player> players;
  std::vector<std::vector<Chord>> chords;  // of the current section, by bar
};

}  // namespace

Score Score::Parse(const ContentNode& node) { return ScoreReader(node).Read(); }

}  // namespace tobrin::bake
