/*
 * Checks that JSON survives reading and writing unchanged, that bad or overly deep text reads as
 * null, and that long texts can be cut on the way in. Further tests cover sharing between copies,
 * the layout of pretty printing and the conversions of numbers.
 */
#include "base/json.h"

#include <limits>

#include <gtest/gtest.h>

#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

TEST(Json, WritesWhatItReadsInTheSameOrder) {
  const std::string text =
      R"({"z":1,"a":[true,null,0.5,1E+20,-9007199254740993],"t":"\"/\\\n\u007f\u00e9\ud83d\ude00"})";
  const JsonValue tree = ParseJson(text);
  EXPECT_EQ(WriteJson(tree), text);
  EXPECT_EQ(tree["t"].AsString(), "\"/\\\n\x7fé😀");
  EXPECT_EQ(tree["z"].GetKind(), JsonValue::Kind::Double);
  // This number needs more than the 53 bits of a double, which would change its last digit, so it
  // is kept as a long.
  EXPECT_EQ(tree["a"].AsList()[4].GetKind(), JsonValue::Kind::Long);
}

TEST(Json, KeepsTheLastOfARepeatedKeyAndIgnoresWhatFollowsTheValue) {
  EXPECT_EQ(ParseJson(R"({"a":1,"a":2} and more)"), JsonValue(Hashtable{{"a", 2}}));
}

TEST(Json, MalformedOrBottomlessTextIsNull) {
  for (const char* text : {"", "{", R"({"a":})", "[1,", "NaN", R"("\x")", "1e999"}) {
    EXPECT_TRUE(ParseJson(text).IsNull()) << text;
  }
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_EQ(WriteJson(ParseJson(nested(kMaxJsonDepth))), nested(kMaxJsonDepth));
  EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth + 1)).IsNull());
  // Far beyond the limit, the reader has to give up early; recursing to the end could exhaust the
  // stack.
  EXPECT_TRUE(ParseJson(nested(100'000)).IsNull());
}

TEST(Json, NoNumberMakesTheDocumentUnreadable) {
  CapturedDiagnostics diagnostics;
  using Limits = std::numeric_limits<double>;
  // JSON has no notation for NaN or infinity, so both are written as 0, with one message each.
  EXPECT_EQ(WriteJson(ArrayList{Limits::quiet_NaN(), -Limits::infinity(), 0.1f}), "[0,0,0.100000001490116]");
  EXPECT_EQ(diagnostics.Messages().size(), 2u);
  // Rounded to 15 digits like the float above, the largest double would become
  // 1.79769313486232E+308, which is out of range and would read back as null.
  EXPECT_TRUE(ParseJson(WriteJson(ArrayList{Limits::max(), Limits::lowest(), Limits::denorm_min()})).IsList());
}

// Bounded, every text of any depth that is longer is cut as it is read, at whole characters; keys, numbers and texts
// within the bound, however many bytes their characters take, stay as they came.
TEST(Json, ABoundCutsEveryLongerTextAsItIsRead) {
  const std::string huge(1 << 20, 'W');
  const JsonValue read = ParseJson(R"({"data": [{"name": ")" + huge + R"(", "id": "7", "level": 40}], "note": "Z)" +
                                       std::string(600, '.') + R"(", "bytes": "Ab\u00e9\u00e9\u00e9"})",
                                   5);
  const JsonValue& friendOf = read["data"].AsList()[0];
  // The ellipsis counts towards the bound: four letters and the sign make five characters.
  EXPECT_EQ(friendOf["name"].AsString(), "WWWW\u2026");
  EXPECT_EQ(friendOf["id"].AsString(), "7");
  EXPECT_EQ(friendOf["level"].AsInt(), 40);
  EXPECT_EQ(read["note"].AsString(), "Z...\u2026");
  // Five characters in eight bytes, so a bound that counted bytes would have cut it.
  EXPECT_EQ(read["bytes"].AsString(), "Ab\u00e9\u00e9\u00e9");
  // Unbounded, as before.
  EXPECT_EQ(ParseJson(R"({"name": ")" + huge + R"("})")["name"].AsString().size(), huge.size());
}

TEST(Json, PrettyPrints) {
  EXPECT_EQ(WriteJson(Hashtable{{"m", Hashtable()}, {"e", ArrayList()}, {"l", ArrayList{1}}}, true, 2),
            "{\n  \"m\": {\n  },\n  \"e\": [],\n  \"l\": [\n    1\n  ]\n}");
}

TEST(Json, CopiesShareAndClonesDoNot) {
  const Hashtable original{{"inner", Hashtable{{"n", 1}}}};
  const Hashtable clone = original.Clone();
  // The change goes through a const map because copies are handles to the same storage; the clone
  // has an inner map of its own and keeps 1.
  original["inner"].AsMap().Set("n", 2);
  EXPECT_EQ(original["inner"]["n"].AsInt(), 2);
  EXPECT_EQ(clone["inner"]["n"].AsInt(), 1);
}

TEST(Json, ConversionsRoundToEvenAndRefuseWhatDoesNotFit) {
  // 2.5 lies halfway between two whole numbers and goes to the even one.
  EXPECT_EQ(JsonValue(2.5).AsInt(), 2);
  EXPECT_THROW(JsonValue(3e9).AsInt(), OverflowError);
  EXPECT_THROW(JsonValue(-1).AsUInt(), OverflowError);
  EXPECT_THROW(JsonValue("1").AsInt(), InvalidCastError);
}

}  // namespace
}  // namespace tobrin
