/*
 * Turns a number, or the hash of a device id, into one of a fixed list of first names. The list is
 * one literal that the first call splits and keeps for the rest of the run, so the span and
 * references returned stay valid.
 */
#include "base/stand_in_names.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/hash.h"
#include "base/text.h"

namespace tobrin::base {
namespace {

// Adding or removing a name would rename every stand-in.
constexpr std::string_view kNames =
    "Aaron Abby Adam Adele Aiden Alan Alex Alice Amber Amy Andrew Angela Anna Anthony April Arthur Ashley Audrey "
    "Austin Barbara Becky Ben Beth Betty Bill Blake Bonnie Brandon Brenda Brian Bridget Bruce Caleb Cara Carl Carol "
    "Casey Charles Chloe Chris Cindy Claire Cody Colin Connor Craig Daisy Dale Daniel Darren David Dawn Dean Debbie "
    "Dennis Diana Donna Doris Douglas Dylan Eddie Edith Elaine Eleanor Ella Emily Emma Eric Erin Ethan Eve Faith "
    "Felix Fiona Frank Fred Gail Gary Gavin Gemma George Gina Glenn Grace Graham Greg Hannah Harry Hazel Heather "
    "Helen Henry Holly Howard Ian Irene Iris Isaac Ivy Jack Jacob James Jane Jason Jean Jenny Jessica Jill Joan "
    "Joel John Joyce Judy Julia Justin Karen Kate Keith Kelly Kevin Kim Kyle Laura Lauren Leah Leo Lewis Lily Linda "
    "Lisa Logan Lucy Luke Maggie Mark Martha Martin Mary Matthew Megan Michael Molly Nancy Naomi Nathan Neil Nicole "
    "Noah Nora Oliver Olivia Oscar Owen Paige Patrick Paul Paula Penny Peter Philip Phoebe Rachel Ralph Ray Rebecca "
    "Richard Rita Robert Robin Rose Ruby Russell Ruth Ryan Sally Sam Sandra Sarah Scott Sean Simon Sophie Stella "
    "Steven Susan Ted Tessa Thomas Tina Toby Tracy Trevor Tyler Valerie Vera Victor Violet Walter Wendy ";
// Each name is followed by a space, the last one too, so 199 spaces mean 199 names.
static_assert(std::ranges::count(kNames, ' ') == 199);

}  // namespace

std::span<const std::string> StandInNames() {
  // Removing empty pieces drops the one after the last space.
  static const std::vector<std::string> names = Split(kNames, ' ', EmptyPieces::Remove);
  return names;
}

const std::string& StandInName(int32_t seed) {
  const std::span<const std::string> names = StandInNames();
  // The remainder is taken before std::abs, which overflows on the lowest int32_t. The cast keeps
  // the division signed: seed -1 gives -1 and then index 1, "Abby", as seed 1 does.
  return names[std::abs(seed % static_cast<int32_t>(names.size()))];
}

const std::string& StandInNameOf(std::string_view device) { return StandInName(StringHash(device)); }

}  // namespace tobrin::base
