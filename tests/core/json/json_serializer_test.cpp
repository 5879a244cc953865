/*
 * Pins the JSON text that described types turn into and the values that come back, down to
 * refusals and log messages. Small types each carry a feature or two, such as flags, type ids,
 * callbacks or cut texts. Read and Written wrap a single value in a Holder under the key v, so a
 * case needs no record of its own. Tests on type ids rely on the fixture having registered the
 * classes first.
 */
#include "core/json/json_serializer.h"

#include <future>

#include <gmock/gmock.h>

#include "base/date_time.h"
#include "base/math.h"
#include "base/text.h"
#include "base/type_registry.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The gap between 0 and 5 gives the tests a number, 3, that names no member.
enum class Tier { Low, High = 5 };
void Describe(TypeBuilder<Tier>& type) { type.Values({{"Low", Tier::Low}, {"High", Tier::High}}); }

// A name that the enumeration lacks is read as Unknown here, without a message.
enum class Store { Main, Unknown };
void Describe(TypeBuilder<Store>& type) { type.Values({{"Main", Store::Main}, {"Unknown", Store::Unknown}}); }

enum class Sides { Left = 1, Right = 2 };
void Describe(TypeBuilder<Sides>& type) { type.Flags().Values({{"Left", Sides::Left}, {"Right", Sides::Right}}); }

struct Reward {
  static void Describe(TypeBuilder<Reward>& type) { type.Json("n", &Reward::amount); }
  virtual ~Reward() = default;
  int amount = 1;
};

// Comes first among the bases, so that a Reward is not at the start of its object.
struct Padding {
  virtual ~Padding() = default;
  double unused = 0;
};

// Registers Reward as its base but not Padding, so a pointer to Reward must be adjusted to reach
// the whole object. Its own members are written before those of the base.
struct Booster : Padding, Reward {
  static void Describe(TypeBuilder<Booster>& type) {
    type.Base<Reward>().Mark(JsonType{"booster"}).Json("kind", &Booster::kind);
  }
  std::string kind = "bomb";
};

struct Request {
  static void Describe(TypeBuilder<Request>& type) { type.Json("id", &Request::id); }
  virtual ~Request() = default;
  int id = 0;
};

struct Unmarked : Request {
  static void Describe(TypeBuilder<Unmarked>& type) { type.Base<Request>().Json("more", &Unmarked::more); }
  int more = 2;
};

struct Permitted : Unmarked {
  static void Describe(TypeBuilder<Permitted>& type) { type.Base<Unmarked>().Mark(JsonOmitValidatingPolymorphism{}); }
};

// Has no description of its own and is not registered, so writing one through a Reward pointer has
// to fail.
struct Stranger : Reward {};

template <class T, NullOmissionOption kOmission = NullOmissionOption::DefaultBehavior>
struct Holder {
  static void Describe(TypeBuilder<Holder>& type) { type.Json("v", &Holder::value, kOmission); }
  T value{};
};

// The json must be valid, as a failed Decode gives null and the result is dereferenced here.
template <class T>
T Read(const std::string& json) {
  return JsonSerializer::Decode<Holder<T>>("{\"v\":" + json + "}")->value;
}

template <class T>
std::string Written(T value) {
  return JsonSerializer::Encode(Holder<T>{std::move(value)});
}

struct Profile {
  static void Describe(TypeBuilder<Profile>& type) {
    type.Json("name", &Profile::name).Json("id", &Profile::id).Json("volume", &Profile::volume);
    type.Json("tier", &Profile::tier).Json("tint", &Profile::tint).Json("seen", &Profile::seen);
    type.Json("flags", &Profile::flags).Json("items", &Profile::items).Json("gift", &Profile::gift);
    // unsaved is registered as a field but not for JSON, so it is neither written nor read.
    type.Json("extra", &Profile::extra).Field("unsaved", &Profile::unsaved);
  }

  std::string name = "Tobrin";
  int64_t id = 1234567890123456789;
  float volume = 0.1f;
  Tier tier = Tier::High;
  Color tint{1, 0.5f, 0, 1};
  DateTime seen = DateTime(2024, 1, 31, 13, 5, 9, DateTimeKind::Utc).AddMilliseconds(750);
  std::vector<bool> flags{true, false};
  OrderedMap<std::string, int> items{{"z", 1}, {"a", 2}};
  Reward gift;
  Hashtable extra{{"k", "v"}};
  int unsaved = 3;
};

struct Node : IJsonSerializationCallback {
  static void Describe(TypeBuilder<Node>& type) {
    type.JsonProperty(
        "name", [](Node& node) { return node.name; }, [](Node& node, std::string name) { node.name = name; });
    type.Json("next", &Node::next);
  }
  // Changes the object itself, so encoding it twice would add two marks.
  void PreSerialize() override { name += "!"; }
  // Needs next to have finished its own callback: the inner node sets its trail to b, then the
  // outer one builds ab.
  void PostDeserialize() override { trail = name + (next ? next->trail : ""); }

  std::string name, trail;
  std::shared_ptr<Node> next;
};

struct Rival {
  static void Describe(TypeBuilder<Rival>& type) {
    // The limit of 5 acts on a text and on the texts in a list, while a number passes unchanged.
    type.Json("name", &Rival::name, NullOmissionOption::DefaultBehavior, OutsideText{5})
        .Json("nick", &Rival::nick, NullOmissionOption::DefaultBehavior, OutsideText{5})
        .Json("aliases", &Rival::aliases, NullOmissionOption::DefaultBehavior, OutsideText{5})
        .Json("level", &Rival::level, NullOmissionOption::DefaultBehavior, OutsideText{5})
        .Json("motto", &Rival::motto);
  }
  std::string name;
  std::optional<std::string> nick;
  std::vector<std::string> aliases;
  int level = 0;
  std::string motto;
};

class JsonMapper : public testing::Test {
 protected:
  // Runs for each test on the one global registry, so adding the same types again has to be
  // harmless.
  JsonMapper() { TypeRegistry::Global().Add<Reward, Booster, Request, Unmarked, Permitted>(); }

  CapturedDiagnostics diagnostics;
};

TEST_F(JsonMapper, EveryKindOfValueHasItsStoredForm) {
  const std::string text = R"({"name":"Tobrin","id":1234567890123456789,"volume":0.100000001490116,"tier":5,)"
                           R"("tint":"FF8000FF","seen":"01/31/2024 13:05:09","flags":[true,false],)"
                           R"("items":{"z":1,"a":2},"gift":{"n":1},"extra":{"k":"v"}})";
  // 0.1f appears with 15 significant digits of its widened value, 0.5 in the tint becomes 80 from
  // 127.5 rounded up, and the 750 milliseconds of seen are dropped.
  EXPECT_EQ(JsonSerializer::Encode(Profile()), text);
  EXPECT_EQ(JsonSerializer::Encode(JsonSerializer::Decode<Profile>(text)), text);
}

TEST_F(JsonMapper, AKeyReplacesItsMemberWholeAndOtherMembersKeepTheirDefaults) {
  Profile profile;
  profile.gift.amount = 9;
  // items is replaced, not merged. The empty gift starts from a new Reward, so its amount is 1 and
  // not 9, and null empties a container. NAME differs in case and is ignored.
  JsonSerializer::ApplyHashtableToObject(
      profile, ParseJson(R"({"items":{"b":3},"flags":null,"gift":{},"NAME":"x","unsaved":4,"extra":null})"));
  EXPECT_THAT(profile.items, ElementsAre(std::pair<std::string, int>("b", 3)));
  EXPECT_TRUE(profile.flags.empty() && profile.extra.empty());
  EXPECT_EQ(profile.gift.amount, 1);
  EXPECT_EQ(profile.name, "Tobrin");
  EXPECT_EQ(profile.unsaved, 3);
}

// Texts that others choose are cut where they are read, written back as they were kept, and nothing else changes.
TEST_F(JsonMapper, TextsFromOutsideAreCutAsTheyAreRead) {
  const auto rival = JsonSerializer::Decode<Rival>(
      R"({"name":"Marina Seastrom","nick":"Mari","aliases":["Sea\u0301wolf","Ma"],"level":123456789,)"
      R"("motto":"Never give up, never surrender"})");
  ASSERT_TRUE(rival);
  // Four letters and the ellipsis make 5. In the alias the combining accent counts with its
  // letter, so the result is again 5 characters, though it is six code points.
  EXPECT_EQ(rival->name, "Mari\u2026");
  EXPECT_EQ(rival->nick, "Mari");
  EXPECT_THAT(rival->aliases, ElementsAre("Sea\u0301w\u2026", "Ma"));
  EXPECT_EQ(rival->level, 123456789);
  EXPECT_EQ(rival->motto, "Never give up, never surrender");
  EXPECT_EQ(JsonSerializer::Decode<Rival>(JsonSerializer::Encode(*rival))->name, "Mari\u2026");
  // An object where text was expected is turned into text and cut as well.
  EXPECT_EQ(CountCodePoints(JsonSerializer::Decode<Rival>(R"({"name":{"first":"Marina"}})")->name), 5u);
}

TEST_F(JsonMapper, TextWithoutAValueGivesNoRecord) {
  for (const char* text : {"", "null", "{"}) EXPECT_FALSE(JsonSerializer::Decode<Profile>(text)) << text;
  // Unlike empty, null or broken text, valid JSON of the wrong kind throws.
  EXPECT_THROW(JsonSerializer::Decode<Profile>("[]"), InvalidCastError);
  EXPECT_TRUE(JsonSerializer::ArrayListToGenericList<Reward>(nullptr).empty());
  EXPECT_FALSE(hashtableFromJson("[]"));
}

TEST_F(JsonMapper, NullIsLeftOutExceptForContainers) {
  using List = std::optional<std::vector<int>>;
  // By default an empty optional number or a null pointer drops its key, while an empty optional
  // list keeps it with null. The omission option overrides this both ways.
  EXPECT_EQ(Written(std::optional<int>()), "{}");
  EXPECT_EQ(Written(std::shared_ptr<Reward>()), "{}");
  EXPECT_EQ(Written(List()), R"({"v":null})");
  EXPECT_EQ(JsonSerializer::Encode(Holder<List, NullOmissionOption::AlwaysOmitNull>()), "{}");
  EXPECT_EQ(JsonSerializer::Encode(Holder<std::optional<std::string>, NullOmissionOption::NeverOmitNull>()),
            R"({"v":null})");
}

TEST_F(JsonMapper, ReadsLooselyTypedValues) {
  // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Text is trimmed first, and text that
  // is no number gives 0.
  EXPECT_THAT(Read<std::vector<int>>(R"([2.5,3.5," 12","abc"])"), ElementsAre(2, 4, 12, 0));
  EXPECT_THAT(Read<std::vector<std::string>>("[5,true,null]"), ElementsAre("5", "True", ""));
  EXPECT_EQ(Read<int64_t>("null"), 0);
  const Color orange = Color::FromRgb(0xFF8000);
  // A # or 0x prefix is dropped, and digits after the eighth are ignored. Too few digits or a
  // letter outside hex give Clear.
  EXPECT_THAT(Read<std::vector<Color>>(R"(["#ff8000","0xFF8000FF00","F80","GG8000"])"),
              ElementsAre(orange, orange, Color::Clear(), Color::Clear()));
}

TEST_F(JsonMapper, RefusesValuesOfTheWrongKind) {
  EXPECT_THROW(Read<int>("null"), InvalidCastError);
  EXPECT_THROW(Read<bool>("1"), InvalidCastError);
  EXPECT_THROW(Read<uint32_t>("-1"), OverflowError);
  // A lone null reads as 0 for int64_t, but inside a list it is refused.
  EXPECT_THROW(Read<std::vector<int64_t>>("[1,null]"), InvalidCastError);
  EXPECT_THROW(Read<Tier>("null"), InvalidCastError);
  EXPECT_THROW(Read<DateTime>(R"("soon")"), FormatError);
}

TEST_F(JsonMapper, RefusesTypesWhoseValuesItWouldLose) {
  const auto noEncoder = ThrowsMessage<JsonException>("No encoder found!");
  EXPECT_THAT([] { Written(size_t{1}); }, noEncoder);
  EXPECT_THAT([] { Written(std::set{1}); }, noEncoder);
  EXPECT_THROW(Written(std::map<int, int>{{1, 1}}), InvalidCastError);
  EXPECT_THROW(Written<std::shared_ptr<Reward>>(std::make_shared<Stranger>()), JsonException);
}

TEST_F(JsonMapper, EnumerationsAreReadByNumberOrName) {
  EXPECT_THAT(Read<std::vector<Tier>>(R"([5,"5","High"])"), testing::Each(Tier::High));
  EXPECT_EQ(static_cast<int>(Read<Sides>("3")), 3);
  EXPECT_EQ(Read<Store>(R"("Other")"), Store::Unknown);
  EXPECT_TRUE(diagnostics.Messages().empty());

  // 3 gives Low even though the member's default is High. Names must match in case, so high leaves
  // the optional empty.
  EXPECT_EQ(JsonSerializer::Decode<Profile>(R"({"tier":3})")->tier, Tier::Low);
  EXPECT_FALSE(Read<std::optional<Tier>>(R"("high")"));
  EXPECT_THAT(diagnostics.Messages(),
              ElementsAre("EnumEncoder: Could not parse enum: tobrin.Tier (int value: 3)",
                          "EnumEncoder: Could not parse enum: tobrin.Tier (object value: high)"));
}

TEST_F(JsonMapper, TypeIdsBringDerivedClassesBack) {
  using Rewards = std::vector<std::shared_ptr<Reward>>;
  const std::string booster = R"({"$type":"booster","kind":"bomb","n":1})";
  const Rewards rewards{std::make_shared<Booster>(), std::make_shared<Reward>(), nullptr};
  EXPECT_EQ(JsonSerializer::Encode(rewards), "[" + booster + R"(,{"n":1},null])");
  // An id is written when the object's class differs from the declared one: through a Reward
  // pointer or reference it appears, through a Booster pointer it does not.
  EXPECT_EQ(Written(rewards[0]), R"({"v":)" + booster + "}");
  EXPECT_EQ(Written(std::make_shared<Booster>()), R"({"v":{"kind":"bomb","n":1}})");
  EXPECT_EQ(JsonSerializer::Encode(*rewards[0]), booster);
  EXPECT_EQ(toJson(JsonSerializer::ObjectToHashtable(rewards[0])), R"({"kind":"bomb","n":1})");

  // Both id keys are understood. An unknown id gives null for that element without failing the
  // whole list.
  const auto read = Read<Rewards>(R"([{"$type":"booster","n":7},{"_type_":"booster"},{"$type":"gone"},null])");
  EXPECT_EQ(dynamic_cast<Booster&>(*read.at(0)).amount, 7);
  EXPECT_TRUE(dynamic_cast<Booster*>(read.at(1).get()));
  EXPECT_FALSE(read.at(2) || read.at(3));
  EXPECT_TRUE(JsonSerializer::Decode<Booster>(booster));
}

TEST_F(JsonMapper, AnIdCannotNameAnUnrelatedClassAndIsTakenOutOfTheTree) {
  const Hashtable tree{{"$type", "booster"}, {"_type_", "other"}};
  EXPECT_FALSE(JsonSerializer::HashtableToObject<Request>(tree));
  // The id key that was used is removed even though the tree is const, so a caller that decodes
  // the same tree again no longer finds $type in it.
  EXPECT_THAT(tree.Keys(), ElementsAre("_type_"));
}

TEST_F(JsonMapper, DerivedClassesWithoutAnIdNeedPermissionInAList) {
  using Requests = std::vector<std::shared_ptr<Request>>;
  EXPECT_THAT([] { Written(Requests{std::make_shared<Unmarked>()}); },
              ThrowsMessage<JsonException>(HasSubstr("without a JsonType attribute")));
  EXPECT_EQ(Written(Requests{std::make_shared<Permitted>()}), R"({"v":[{"more":2,"id":0}]})");
  // Outside a list the object is written as the declared Request, so more is left out instead of
  // being refused.
  EXPECT_EQ(Written<std::shared_ptr<Request>>(std::make_shared<Unmarked>()), R"({"v":{"id":0}})");
}

TEST_F(JsonMapper, CallbacksRunAtEveryLevelAndCyclesEndInAnError) {
  const auto node = JsonSerializer::Decode<Node>(R"({"name":"a","next":{"name":"b"}})");
  EXPECT_EQ(node->trail, "ab");
  EXPECT_EQ(JsonSerializer::Encode(node), R"({"name":"a!","next":{"name":"b!"}})");
  node->next = node;
  EXPECT_THROW(JsonSerializer::Encode(node), JsonException);
  // Breaks the ownership cycle, without which the node would never be freed.
  node->next = nullptr;
}

TEST_F(JsonMapper, RawValuesKeepTheirSubtree) {
  EXPECT_EQ(Written(Read<RawJsonValue>(R"([{"n":4}])")), R"({"v":[{"n":4}]})");
  for (const char* text : {R"([{"n":4}])", R"({"n":4})"}) {
    EXPECT_EQ(Read<RawJsonValue>(text).GetValuesAsIEnumerable<Reward>()->at(0).amount, 4);
  }
  EXPECT_THROW(Written(RawJsonValue()), JsonException);
  EXPECT_THROW(Written(RawJsonValue{5}), JsonException);
}

TEST_F(JsonMapper, ThreadsMayMeetATypeAtTheSameTime) {
  std::vector<std::future<std::string>> results;
  for (int thread = 0; thread < 8; ++thread) {
    // std::launch::async forces real threads; deferred tasks would run one by one inside get().
    results.push_back(
        std::async(std::launch::async, [] { return JsonSerializer::Encode(JsonSerializer::Decode<Profile>("{}")); }));
  }
  for (auto& result : results) EXPECT_EQ(result.get(), JsonSerializer::Encode(Profile()));
}

}  // namespace
}  // namespace tobrin
