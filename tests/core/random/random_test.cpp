/*
 * Checks seeded noise, the random factories, the weighted lottery and the opponent helper.
 * Generator outputs are pinned as literals, because a changed sequence would give the same seed
 * different results. The lottery is fed a fixed draw, and the helper tests set a shared portrait
 * list that has to be emptied again.
 */
#include <climits>
#include <set>

#include <gmock/gmock.h>

#include "base/hash.h"
#include "core/random/lottery.h"
#include "core/random/random_helper.h"
#include "core/random/random_sources.h"
#include "engine/render/texture.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

TEST(NoiseRNG, EveryDrawTakesOnePositionOfAFixedSequence) {
  EXPECT_EQ(NoiseRNGMath::Value(0, 0), 0xBA565753);
  NoiseRNG random(42);
  EXPECT_EQ(random.GetNextValue(), 0x293757DFu);
  // An inverted range returns its minimum. The value pinned next also catches a change in how many
  // positions this call uses up.
  EXPECT_EQ(random.Range(7, 3), 7);
  EXPECT_EQ(random.GetNextValue(), 0xB8CC990F);

  NoiseRNG unseeded;
  for (const int expected : {0, 0, 2}) EXPECT_EQ(unseeded.Range(0, 10), expected);
  EXPECT_EQ(NoiseRNGMath::GetIntInRangeFromUint(0, INT_MIN, INT_MAX), INT_MIN);
  // The span from INT_MIN to INT_MAX does not fit an int, and the upper bound stays exclusive even
  // for the largest draw.
  EXPECT_EQ(NoiseRNGMath::GetIntInRangeFromUint(UINT_MAX, INT_MIN, INT_MAX), INT_MAX - 1);
}

TEST(RandomFactories, SeedsRepeatOrAreRefused) {
  const auto first = SeededRandomFactory().MakeRandom(5), second = SeededRandomFactory().MakeRandom(5);
  EXPECT_EQ(first->RangeFloat(2, 1), 2);
  // Brings second level with first, whose inverted RangeFloat has used up one draw too.
  second->GetNextFloat();
  EXPECT_EQ(first->Range(0, INT_MAX), second->Range(0, INT_MAX));
  EXPECT_THROW(first->Range(1, 0), ArgumentError);
  EXPECT_THROW(EngineRandomFactory().MakeRandom(1), ArgumentError);
}

struct FixedRandom : EngineRandom {
  float GetNextFloat() override { return value; }
  float value = 0;
};

TEST(Lottery, BoundariesGoToTheEarlierTicket) {
  FixedRandom random;
  SeededLottery<char> lottery(random);
  for (const auto& [weight, item] : {std::pair(0.f, 'z'), {1.f, 'a'}, {3.f, 'b'}, {0.f, 'y'}})
    lottery.Add(weight, item);
  // The weights add up to 4, so a draw of 0.25 lands on 1, the boundary that belongs to a, while
  // 0.26 lands on 1.04 and goes to b. A draw of 1 reaches 4 and must not fall to y, which has no
  // weight.
  for (const auto& [draw, item] : {std::pair(0.f, 'z'), {0.25f, 'a'}, {0.26f, 'b'}, {1.f, 'b'}}) {
    random.value = draw;
    EXPECT_EQ(lottery.PickRandomItem(), item) << draw;
  }

  lottery.ChanceModifier = [](char item, float weight) { return item == 'b' ? 0 : weight; };
  EXPECT_EQ(lottery.PickRandomItem(), 'a');
  EXPECT_EQ(Lottery<char>(lottery).GetFullWeight(), 4);
}

TEST(Lottery, RunsEmpty) {
  FixedRandom random;
  random.value = 0.9f;
  SeededLottery<int> lottery(random, std::vector{1, 2, 1});
  lottery.Remove(1);
  EXPECT_TRUE(lottery.Contains(1));
  // 2 and 1 remain with equal weight, and 0.9 of 2 is 1.8, inside the second. Once empty, the
  // lottery gives 0.
  for (const int expected : {1, 2, 0}) EXPECT_EQ(lottery.PickRandomItem(true), expected);
}

TEST(RandomHelper, ASeedAlwaysGivesTheSameOpponent) {
  using namespace RandomHelper;
  CapturedDiagnostics diagnostics;
  // Names repeat after 199 seeds and ignore the sign. INT_MIN is tried as well because its
  // negation does not fit an int.
  EXPECT_EQ(RandomName(5), RandomName(5 + 199));
  EXPECT_EQ(RandomName(5), RandomName(-5));
  EXPECT_FALSE(RandomName(INT_MIN).empty());
  EXPECT_THAT(RandomString(), testing::MatchesRegex("[A-Za-z0-9]{5,9}"));

  EXPECT_FALSE(RandomPortrait(7));
  EXPECT_FALSE(PortraitOf("d01"));
  EXPECT_EQ(diagnostics.Messages(Severity::Warning).size(), 2u);
  SetPortraitList({nullptr, Texture::White(), nullptr});
  EXPECT_EQ(RandomPortrait(7), Texture::White());
  SetPortraitList({});  // as a new process has it
}

// A device whose `StringHash` is -1 has a portrait of its own like any other, where a seed of -1 draws one.
TEST(RandomHelper, ADeviceAlwaysGivesTheSamePortrait) {
  using namespace RandomHelper;
  constexpr std::string_view kDeviceHashedToMinusOne = "koyo2ojodojolo";
  ASSERT_EQ(StringHash(kDeviceHashedToMinusOne), -1);
  const std::vector portraits{std::make_shared<Texture>(), std::make_shared<Texture>(), std::make_shared<Texture>()};
  SetPortraitList(portraits);
  std::set<std::shared_ptr<Texture>> drawn;
  for (int draw = 0; draw < 30; ++draw) {
    EXPECT_EQ(PortraitOf(kDeviceHashedToMinusOne), portraits[1]);
    EXPECT_EQ(PortraitOf("d01"), RandomPortrait(StringHash("d01")));
    drawn.insert(RandomPortrait(-1));
  }
  EXPECT_GT(drawn.size(), 1u);
  SetPortraitList({});
}

}  // namespace
}  // namespace tobrin
