/*
 * Reads an animation from its text entries into a Clip, and lays clips over one another. Track
 * values are cut at commas into phrases and these into words; ReadKeys turns the phrases into keys
 * in order of time. Written keys, repeated rounds and the tracks of played clips all go through
 * SpliceKeys, so keys that come later win within their own span. Tracks must stay sorted by time,
 * since the place for new keys is found by binary search.
 */
#include "bake/rigs/clip.h"

#include <deque>
#include <sstream>

#include <fmt/format.h>

#include "bake/rigs/rig_source.h"

namespace tobrin::bake {
namespace {

constexpr float kSameTime = 1e-4f;
constexpr auto kBezier = KeyCurve::Kind::Bezier;
constexpr KeyCurve kSmooth{kBezier, {.37f, 0}, {.63f, 1}};
// As curves from 0,0 to 1,1, 'in' is exactly the square of the time, a quarter of the way at half
// time, and 'out' is its mirror image, three quarters of the way by then.
constexpr std::pair<std::string_view, KeyCurve> kEasings[] = {
    {"linear", {}},
    {"step", {KeyCurve::Kind::Stepped}},
    {"in", {kBezier, {1 / 3.f, 0}, {2 / 3.f, 1 / 3.f}}},   // a fall
    {"out", {kBezier, {1 / 3.f, 2 / 3.f}, {2 / 3.f, 1}}},  // a throw
    {"back", {kBezier, {.3f, 1.5f}, {.6f, 1}}},            // overshoots
};

// The words between two commas.
class Phrase {
 public:
  Phrase(const std::string& text, ContentNode place) : place(std::move(place)) {
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
  }

  bool IsDone() const { return words.empty(); }

  ContentNode Take() {
    if (words.empty()) place.Fail("a key is a time and a value, with a comma before the next");
    const ContentNode word = place.WithText(words.front());
    words.pop_front();
    return word;
  }

  bool TakeLast(std::string_view word) {
    if (words.empty() || words.back() != word) return false;
    words.pop_back();
    return true;
  }

  // ReadKeys calls this before it takes the value, so that a value of one or two numbers can tell
  // by IsDone where it ends.
  KeyCurve TakeEasing() {
    for (const auto& [name, curve] : kEasings) {
      if (TakeLast(name)) return curve;
    }
    return kSmooth;
  }

  void ExpectEnd() const {
    if (!words.empty()) place.Fail(fmt::format("'{}' is one word too many; is a comma missing?", words.front()));
  }

 private:
  ContentNode place;
  std::deque<std::string> words;
};

// An empty phrase between two commas is kept and fails at its first Take; a comma at the very end
// adds none.
std::vector<Phrase> Phrases(const ContentNode& node) {
  std::vector<Phrase> phrases;
  std::istringstream stream(node.Text());
  for (std::string text; std::getline(stream, text, ',');) phrases.emplace_back(text, node);
  return phrases;
}

// `added` is a copy, so its times can be shifted without touching the source. `speed` must be
// above 0. Keys at 0, .7, 1 and 2 that take in 0 and 1 at start .5 and speed 2 lose .7 and the old
// 1, and end up at 0, .5, 1 and 2.
template <class T>
void SpliceKeys(TimelineKeys<T>& keys, TimelineKeys<T> added, float start, float speed) {
  if (added.empty()) return;
  for (TimelineKey<T>& key : added) key.time = start + key.time / speed;
  std::erase_if(keys, [&](const TimelineKey<T>& key) {
    return key.time > added.front().time - kSameTime && key.time < added.back().time + kSameTime;
  });
  // The span has been emptied, so a single insertion point keeps the whole track sorted.
  keys.insert(std::ranges::upper_bound(keys, added.front().time, {}, &TimelineKey<T>::time), added.begin(),
              added.end());
}

// Calls `visit` with each kind of track that goes by name, as a pointer to member.
void ForEachKind(auto visit) {
  // Prefixed and Splice reach the named tracks through this list alone; a new kind that is not
  // added here would be dropped by both.
  visit(&Clip::rotate);
  visit(&Clip::move);
  visit(&Clip::scale);
  visit(&Clip::color);
  visit(&Clip::show);
}

// Repeats the keys, first to last, as often as they fit.
template <class T>
void Repeat(TimelineKeys<T>& keys, float length, const ContentNode& place) {
  // A copy, because `keys` changes with every round that is laid down.
  const TimelineKeys<T> round = keys;
  const float period = round.empty() ? 0 : round.back().time - round.front().time;
  // With a period of 0 the loop below could run for ever.
  if (period < .01f || length <= 0) place.Fail("'repeat' needs two keys before it, and a length for the animation");
  // The first key of a round replaces the last of the round before. Keys at 0, .5 and 1 with a
  // length of 3 get rounds ending at 2 and 3; a round that would end past the length is left out
  // whole.
  for (float shift = period; round.back().time + shift < length + kSameTime; shift += period) {
    SpliceKeys(keys, round, shift, 1);
  }
}

class ClipReader {
 public:
  ClipReader(const ContentNode& node, const RigSource& rig) : rig(rig), clip{node, node.Find("length").Float(0)} {}

  Clip Read() && {
    // Keeps the written length while clip.length grows with keys and played clips. Without a
    // written one, the latest of these sets the length.
    const float length = clip.length;
    for (const auto& [key, value] : clip.place.Entries()) {
      if (key.Text() == "play") {
        for (Phrase& phrase : Phrases(value)) Play(phrase);
      } else if (key.Text() == "events") {
        ReadKeys(clip.events, value, [](Phrase& phrase) { return phrase.Take().Text(); });
      } else if (key.Text() == "order") {
        ReadKeys(clip.order, value, [&](Phrase& phrase) { return TakeRestackings(phrase); });
      } else if (key.Text() != "length") {
        ReadTrack(key, value);
      }
    }
    if (length > 0 && clip.length > length + kSameTime) {
      clip.place["length"].Fail(fmt::format("the keys go on until {} s", clip.length));
    }
    return std::move(clip);
  }

 private:
  // NAME [START] [xTIMES] [@SPEED]
  void Play(Phrase& phrase) {
    const ContentNode name = phrase.Take();
    const Clip* played = rig.FindClip(name.Text());
    if (!played) name.Fail(fmt::format("no animation '{}' comes before this one", name.Text()));
    float start = 0, speed = 1;
    int times = 1;
    while (!phrase.IsDone()) {
      // The options may stand in any order. A word has at least one letter, so the first can be
      // cut off before it is known to be a mark.
      const ContentNode word = phrase.Take(), rest = word.WithText(word.Text().substr(1));
      if (word.Text().starts_with('x')) {
        times = rest.Int();
      } else if (word.Text().starts_with('@')) {
        speed = rest.Float();
      } else {
        start = word.Float();
      }
    }
    if (start < 0 || speed <= 0) name.Fail("an animation is played forwards, and not before 0 s");
    // A clip of 1 s played with '.5 x3 @2' starts at .5, 1 and 1.5, and ends at 2.
    for (int round = 0; round < times; ++round) clip.Splice(*played, start + round * played->length / speed, speed);
  }

  // "left,right.rotate" keys both.
  void ReadTrack(const ContentNode& key, const ContentNode& value) {
    // The last dot counts, so a name may itself contain dots.
    const size_t dot = key.Text().rfind('.');
    if (dot == std::string::npos) key.Fail("expected length, play, events, order or NAME.PROPERTY");
    const std::string property = key.Text().substr(dot + 1);
    for (Phrase& target : Phrases(key.WithText(key.Text().substr(0, dot)))) {
      ReadProperty(target.Take(), property, value);
    }
  }

  void ReadProperty(const ContentNode& name, const std::string& property, const ContentNode& value) {
    const auto bone = [&] { return rig.bones[rig.BoneIndex(name)].data.name; };
    const auto slot = [&] { return rig.slots[rig.SlotIndex(name)].data.name; };
    // The braces matter: they take x before y, while the order of arguments in parentheses is
    // unspecified.
    const auto pair = [](Phrase& phrase) { return Vec2{phrase.Take().Float(), phrase.Take().Float()}; };
    const auto oneOrPair = [](Phrase& phrase) {
      const float x = phrase.Take().Float();
      return Vec2(x, phrase.IsDone() ? x : phrase.Take().Float());
    };
    // Shares the track of 'color', so where both are keyed for a slot, the one read later replaces
    // the other's keys within its span.
    const auto alpha = [](Phrase& phrase) { return Color::White().WithAlpha(phrase.Take().Float()); };
    if (property == "rotate") return ReadKeys(clip.rotate[bone()], value, [](Phrase& p) { return p.Take().Float(); });
    if (property == "move") return ReadKeys(clip.move[bone()], value, pair);
    if (property == "scale") return ReadKeys(clip.scale[bone()], value, oneOrPair);
    if (property == "color") return ReadKeys(clip.color[slot()], value, [](Phrase& p) { return p.Take().Colour(); });
    if (property == "alpha") return ReadKeys(clip.color[slot()], value, alpha);
    if (property == "show") return ReadKeys(clip.show[slot()], value, [](Phrase& p) { return PictureKey(p.Take()); });
    name.Fail(fmt::format("'{}' is none of rotate, move, scale, color, alpha and show", property));
  }

  std::vector<Restacking> TakeRestackings(Phrase& phrase) const {
    std::vector<Restacking> moves;
    // An empty list stands for the setup order. Words before 'setup' stay behind for ExpectEnd to
    // refuse.
    if (phrase.TakeLast("setup")) return moves;
    do {
      const ContentNode slot = phrase.Take(), where = phrase.Take(), other = phrase.Take();
      // A slot cannot be placed against itself: BuildDrawOrder takes it out of the order before it
      // looks for the other.
      if ((where.Text() != "over" && where.Text() != "under") || rig.SlotIndex(slot) == rig.SlotIndex(other)) {
        where.Fail("expected 'SLOT over OTHER', 'SLOT under OTHER' or 'setup'");
      }
      moves.push_back({slot.Text(), other.Text(), where.Text() == "over"});
    } while (!phrase.IsDone());
    return moves;
  }

  // Times may be equal but not fall, and the first may not be below 0. The first key has no key
  // before it to hold an easing, so none is taken there.
  template <class T>
  void ReadKeys(TimelineKeys<T>& track, const ContentNode& node, auto takeValue) {
    TimelineKeys<T> keys;
    for (Phrase& phrase : Phrases(node)) {
      if (phrase.TakeLast("repeat")) {
        // Uses the written length, not clip.length, which other tracks may have raised. Repeated
        // keys stay within it, so clip.length needs no update here.
        Repeat(keys, clip.place.Find("length").Float(0), node);
      } else {
        const float time = phrase.Take().Float();
        if (time < (keys.empty() ? 0 : keys.back().time)) node.Fail(fmt::format("the key at {} s is too early", time));
        // An easing is written on the key that it leads to, and stored on the one before.
        if (!keys.empty()) keys.back().curve = phrase.TakeEasing();
        keys.push_back({time, takeValue(phrase), kSmooth});
        clip.length = std::max(clip.length, time);
      }
      phrase.ExpectEnd();
    }
    SpliceKeys(track, std::move(keys), 0, 1);
  }

  const RigSource& rig;
  Clip clip;
};

}  // namespace

// Names of bones and slots get the prefix, also inside `order`; the names of events stay as they
// are.
Clip Clip::Prefixed(const std::string& prefix) const {
  Clip renamed{.place = place, .length = length, .order = order, .events = events};
  ForEachKind([&](auto kind) {
    for (const auto& [name, keys] : this->*kind) (renamed.*kind)[prefix + name] = keys;
  });
  for (auto& key : renamed.order) {
    for (Restacking& move : key.value) move = {prefix + move.slot, prefix + move.other, move.over};
  }
  return renamed;
}

// `other` must not be this clip, as `events` grows while the other's are walked.
void Clip::Splice(const Clip& other, float start, float speed) {
  ForEachKind([&](auto kind) {
    for (const auto& [name, keys] : other.*kind) SpliceKeys((this->*kind)[name], keys, start, speed);
  });
  SpliceKeys(order, other.order, start, speed);
  for (const auto& event : other.events) {
    const float time = start + event.time / speed;
    // Events are added, not replaced: at a seam between two rounds both stay, the earlier one
    // first.
    events.insert(std::ranges::upper_bound(events, time, {}, &TimelineKey<std::string>::time), {time, event.value});
  }
  length = std::max(length, start + other.length / speed);
}

Clip ReadClip(const ContentNode& node, const RigSource& rig) { return ClipReader(node, rig).Read(); }

}  // namespace tobrin::bake
