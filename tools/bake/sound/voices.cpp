/*
 * Looks up the names that a score may use: voices for its tracks, and keys for the sounds of the
 * drum kit. Both are fixed tables searched from the top for an exact match, upper and lower case
 * included, so the first of two equal names would win. An unknown name gives an empty result,
 * which the score reader turns into an error.
 */
#include "bake/sound/voices.h"

#include <algorithm>
#include <utility>

namespace tobrin::bake {
namespace {

using enum Voice::Source;

// The preset rows rely on the order of Voice's fields: name, source, program, trim. So {"Guitar",
// Preset, 24, -6} is program 24 with a trim of -6 decibels. The oscillator rows name their fields
// because they skip some, and C++ wants those in declaration order too.
constexpr Voice kVoices[] = {
    {"Piano", Preset, 0},
    {"ElectricPiano", Preset, 4, -7},
    {"Celesta", Preset, 8, -2},
    {"Glockenspiel", Preset, 9},
    {"MusicBox", Preset, 10},
    {"Vibraphone", Preset, 11, -7},
    {"Marimba", Preset, 12},
    {"Xylophone", Preset, 13},
    {"Bells", Preset, 14},
    {"Accordion", Preset, 21, -4},
    {"Harmonica", Preset, 22},
    {"Guitar", Preset, 24, -6},
    {"JazzGuitar", Preset, 26, -3},
    {"Bass", Preset, 32, -8},
    {"Pizzicato", Preset, 45, -4},
    {"Harp", Preset, 46, -8},
    {"Timpani", Preset, 47},
    {"Strings", Preset, 48},
    {"Oohs", Preset, 53, -5},
    {"OrchestraHit", Preset, 55},
    {"Trumpet", Preset, 56, -4},
    {"Trombone", Preset, 57},
    {"Tuba", Preset, 58},
    {"MutedTrumpet", Preset, 59},
    {"Horn", Preset, 60, -8},
    {"Brass", Preset, 61},
    {"Oboe", Preset, 68},
    {"Bassoon", Preset, 70, -4},
    {"Clarinet", Preset, 71, -6},
    {"Piccolo", Preset, 72},
    {"Flute", Preset, 73, -7},
    {"PanFlute", Preset, 75, -4},
    {"Whistle", Preset, 78},
    {"Ocarina", Preset, 79, -9},
    {"Pad", Preset, 89},
    {"Banjo", Preset, 105, -4},
    {"Kalimba", Preset, 108},
    {"Tinkle", Preset, 112, -2},
    {"Agogo", Preset, 113},
    {"SteelDrums", Preset, 114, -2},
    {"Woodblock", Preset, 115},
    {"Taiko", Preset, 116},
    {"Tom", Preset, 117},
    {"Surf", Preset, 122, -2},
    {"Birds", Preset, 123},
    {"Applause", Preset, 126},
    {"Bang", Preset, 127},
    {"Drums", DrumKit},
    {.name = "Bubble", .source = Sine, .decay = 1.5f},
    {.name = "Slide", .source = Sine, .attack = 0.15f, .decay = 0.4f},
    {.name = "Spring", .source = Sine, .decay = 1.2f, .flutterHz = 19},
    {.name = "Yap", .source = Reed, .attack = 0.15f, .decay = 0.8f},
    {.name = "Growl", .source = Reed, .attack = 0.55f, .decay = 0.7f, .flutterHz = 27},
    {.name = "Puff", .source = Hiss, .decay = 3},
    {.name = "Swoosh", .source = Hiss, .attack = 0.55f, .decay = 1.6f},
    {.name = "Rasp", .source = Hiss, .attack = 0.2f, .decay = 0.6f, .flutterHz = 43},
    {.name = "Rain", .source = Hiss, .decay = 0},
    {.name = "Thunder", .source = Rumble, .attack = 0.03f, .decay = 2.2f},
};

// The score reader accepts these names on any track, and an octave setting shifts them like other
// keys: "kick" with octave 1 becomes 36 + 12 = 48. A name that also reads as a note or a number
// would be taken as that instead.
constexpr std::pair<std::string_view, int> kDrums[] = {
    {"kick", 36},    {"rim", 37},      {"snare", 38},  {"clap", 39},       {"hat", 42},
    {"tom", 45},     {"crash", 49},    {"ride", 51},   {"tambourine", 54}, {"splash", 55},
    {"cowbell", 56}, {"rattle", 58},   {"bongo", 60},  {"lowBongo", 61},   {"slap", 62},
    {"conga", 63},   {"lowConga", 64}, {"cabasa", 69}, {"shaker", 70},     {"scrape", 73},
    {"guiro", 74},   {"clave", 75},    {"tick", 76},   {"tock", 77},       {"triangle", 81},
};

}  // namespace

// The pointer leads into the static table, so tracks can keep it without owning it.
const Voice* FindVoice(std::string_view name) {
  const Voice* found = std::ranges::find(kVoices, name, &Voice::name);
  return found == std::end(kVoices) ? nullptr : found;
}

std::optional<int> FindDrum(std::string_view name) {
  for (const auto& [drum, key] : kDrums) {
    if (drum == name) return key;
  }
  return std::nullopt;
}

}  // namespace tobrin::bake
