/*
 * Checks the list, shuffle, merge, compare and string helpers on inputs small enough to trace by
 * hand. Shuffles draw from a source pinned to one end of its range, and two small self-describing
 * types feed the constant listing and the deep comparison. Where a helper reports instead of
 * throwing, captured diagnostics count the messages.
 */
#include <gmock/gmock.h>

#include "base/hash.h"
#include "core/collections/better_list.h"
#include "core/collections/collection_extensions.h"
#include "core/collections/compare_utils.h"
#include "core/collections/constant_tables.h"
#include "core/collections/string_extensions.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

using namespace CollectionExtensions;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(BetterList, SharesItsTrimmedStorageUntilItGrows) {
  BetterList<int> list;
  EXPECT_TRUE(list.ToArray().empty());
  list.AddRange(Range(0, 20));
  // ToArray trims the buffer to its 20 elements and hands out a view of it. Clear keeps that
  // storage, so the next 20 numbers show through the old view. One more Add doubles the buffer to
  // 40, after which the view must not be read.
  const std::span<int> shown = list.ToArray();
  list.Clear();
  list.AddRange(Range(100, 20));
  EXPECT_EQ(shown[0], 100);
  list.Add(0);
  EXPECT_EQ(list.buffer.size(), 40u);
}

TEST(BetterList, EditsKeepTheOrderAndBadPositionsChangeNothing) {
  BetterList<int> list;
  EXPECT_THROW(list.Pop(), IndexError);
  list.AddRange(std::array{1, 2, 1, 3});
  // Takes out the first 1, leaving 2, 1, 3; the absent 9 is ignored. The insert gives 2, 7, 8, 1,
  // 3. After Pop the size is 4, so RemoveAt(4) is just past the end and changes nothing, while -1
  // and an insert at 5 throw.
  list.Remove(1);
  list.Remove(9);
  list.InsertRange(std::array{7, 8}, 1);
  EXPECT_EQ(list.Pop(), 3);
  list.RemoveAt(4);
  EXPECT_THROW(list.RemoveAt(-1), IndexError);
  EXPECT_THROW(list.InsertRange(std::array{0}, 5), IndexError);
  EXPECT_FALSE(list.Contains(0));
  EXPECT_THAT(list.ToArray(), ElementsAre(2, 7, 8, 1));
}

TEST(BetterList, AWalkSeesWhatIsAddedMeanwhile) {
  BetterList<int> list;
  list.Add(0);
  // The end has to be looked up again on each step, and growth must not upset the walk: 0 adds 1,
  // 1 adds 2, up to 99, which adds nothing.
  for (const int number : list) {
    if (number < 99) list.Add(number + 1);
  }
  EXPECT_EQ(list.size, 100);
}

struct ExtremeRandom : EngineRandom {
  explicit ExtremeRandom(bool highest) : highest(highest) {}
  int Range(int min, int max) override { return highest ? max - 1 : min; }
  bool highest;
};

TEST(CollectionExtensions, ShufflesWalkForwards) {
  ExtremeRandom lowest(false), highest(true);
  std::string letters = "abc";
  Shuffle(letters, lowest);
  EXPECT_EQ(letters, "abc");
  // Each index swaps with one from itself to the end: abc becomes cba, then cab. A walk from the
  // back would leave abc here. ShuffleNoSameIndices draws from the next index on, so even the
  // lowest draws move letters: cab, acb, abc.
  Shuffle(letters, highest);
  EXPECT_EQ(letters, "cab");
  ShuffleNoSameIndices(letters, lowest);
  EXPECT_EQ(letters, "abc");
  EXPECT_EQ(ListExtensions::GetRandom(letters, highest), 'c');
  EXPECT_EQ(ListExtensions::GetRandom(std::vector<Color>()), Color::Clear());
}

TEST(CollectionExtensions, MergingKeepsTheElementsItHas) {
  const auto sameLetter = [](const std::string& a, const std::string& b) { return a[0] == b[0]; };
  std::vector<std::string> current{"A1", "B1", "B0"};
  // A1 has no partner and goes, B1 stays in place of the newer B2, and B0 and C3 go as second
  // matches of their letter.
  AddNewAndPruneOld(current, {"C2", "B2", "C3"}, sameLetter);
  EXPECT_THAT(current, ElementsAre("B1", "C2"));
  EXPECT_THAT(Map(GetItemsNotIn(Range(1, 4), std::array{2, 4}), IntExtensions::ToOrdinalAsString),
              ElementsAre("1st", "3rd"));
}

TEST(CollectionExtensions, MissingElementsChangeNothing) {
  CapturedDiagnostics diagnostics;
  std::vector<int> list{1, 2, 1}, none;
  // The arguments are values, not positions: the first 1 and the first 2 trade places.
  SwapElements(list, 1, 2);
  SwapElements(list, 1, 9);
  EXPECT_THAT(list, ElementsAre(2, 1, 1));
  EXPECT_EQ(diagnostics.Messages().size(), 1u);
  EXPECT_THROW(Last(none), IndexError);
  EXPECT_THROW(First(none), IndexError);

  std::map<std::string, int> counts;
  IncreaseSafely(counts, "a", 5);
  IncreaseSafely(counts, "a", -2);
  EXPECT_EQ(GetValueOrDefault(counts, "a") + GetValueOrDefault(counts, "b"), 3);
  EXPECT_EQ(counts.size(), 1u);
}

struct Items {
  static void Describe(TypeBuilder<Items>& type) {
    type.Constant("None", "").Constant("Coin", std::string_view("coin"));
  }
};

struct Context {
  static void Describe(TypeBuilder<Context>& type) {
    type.Field("value", &Context::value).Field("children", &Context::children).Constant("Map", Context{"map"});
  }
  std::string value;
  std::vector<std::shared_ptr<Context>> children;
};

TEST(CollectionExtensions, ListsTheConstantsOfAType) {
  EXPECT_THAT((GetConstNamesAndValues<Items, std::string>().names), ElementsAre("None", "Coin"));
  EXPECT_THAT(GetNonEmptyConstStringValues(TypeOf<Items>()), ElementsAre("coin"));
  EXPECT_EQ(GetStaticReadonlyNamesAndValues<Context>().values.at(0).value, "map");
  EXPECT_THROW(GetNonEmptyConstStringValues(TypeOf<Context>()), InvalidCastError);
}

TEST(CompareUtils, ComparesDeeply) {
  using CompareUtils::AreObjectsEqual;
  const auto holding = [](const char* text) {
    return Context{"", {nullptr, std::make_shared<Context>(Context{text})}};
  };
  // Equality follows the shared pointers into the fields, pairs null with null and ignores letter
  // case.
  EXPECT_TRUE(AreObjectsEqual(holding("abc"), holding("ABC")));
  EXPECT_FALSE(AreObjectsEqual(holding("abc"), holding("abd")));
  EXPECT_FALSE(AreObjectsEqual(1, int64_t{1}));
  EXPECT_FALSE(AreObjectsEqual(Range(1, 2), Range(1, 3)));
  EXPECT_FALSE(AreObjectsEqual(Range(1, 3), Range(1, 2)));
}

TEST(StringExtensions, OrdinalsAndEmojis) {
  EXPECT_THAT(Map(std::array{-1, 0, 4, 11, 22, 103, 112}, IntExtensions::ToOrdinalAsString),
              ElementsAre("-1", "0", "4th", "11th", "22nd", "103rd", "112th"));
  EXPECT_EQ(StringUtils::StripEmojis("a😀é\xFF€"), "aé€");
}

TEST(StringExtensions, ReadsReceiptsWithoutEverLoggingThem) {
  using StringExtensions::Base64StringToDictionary;
  CapturedDiagnostics diagnostics;
  const auto receipt = Base64StringToDictionary(ToBase64("{\n \"sig\" = \"secret==\";\n \"pod\" = \"7\";\n}"));
  EXPECT_EQ(receipt, (OrderedMap<std::string, std::string>{{"sig", "secret=="}, {"pod", "7"}}));

  // These fail in turn for lack of an equals sign, a repeated key, characters outside Base64 and
  // wrong padding.
  for (const std::string& text :
       {ToBase64("secret"), ToBase64("a=secret;a=2"), std::string("secret!!"), std::string("a===")}) {
    EXPECT_FALSE(Base64StringToDictionary(text)) << text;
  }
  EXPECT_EQ(diagnostics.Messages().size(), 4u);
  EXPECT_THAT(diagnostics.Messages(Severity::Info), testing::Each(testing::Not(HasSubstr("secret"))));
}

}  // namespace
}  // namespace tobrin
