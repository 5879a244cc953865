/*
 * Pins down how an event class is turned into the columns it is sent in. Describe names the event
 * and its fields, and EventDefinition gathers the parameters of the class and its base, sorts them
 * by lower-case name and numbers them per value type. The resulting text is hashed as the schema's
 * identity, so a new or renamed parameter can move later columns and changes the hash.
 */
#include "platform/analytics/event_definition.h"

#include <gmock/gmock.h>

#include "base/hash.h"
#include "base/type_builder.h"

namespace tobrin {
namespace {

using namespace testing;

struct PurseEvent : BasicEvent {
  static void Describe(TypeBuilder<PurseEvent>& type) {
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"purse"})
        .Field("when", &PurseEvent::when)
        .Field("coins", &PurseEvent::coins)
        .Field("Bank", &PurseEvent::Bank)
        .Field("note", &PurseEvent::note);
  }
  RequiredParam<DateTime> when;
  RequiredParam<int> coins;
  OptionalParam<std::string> Bank;
  // A plain int rather than a parameter type: although it is described as a field, it gets no
  // column in the expected text.
  int note = 0;
};

template <int count>
struct WideEvent {
  static void Describe(TypeBuilder<WideEvent>& type) {
    type.Mark(EventAttribute{"wide"});
    // Registers the one member under the names "0", "1" and so on, which makes a class of any
    // width without declaring its fields.
    for (int i = 0; i < count; ++i) type.Field(std::to_string(i), &WideEvent::value);
  }
  OptionalParam<double> value;
};

TEST(EventDefinition, ColumnsFollowTheNamesOfTheWholeBaseChainWhateverTheirCase) {
  // Bank is compared as "bank" and lands third among the texts, as s_param3. Compared with its
  // capital letter it would come before the "all..." names and take s_param1.
  const std::string basis =
      "purse,eventName,eventTimestamp,userId,sessionId,platform,versionName,versionCode,"
      "allactivefeatureinstances=s_param1,allactivefeaturetypes=s_param2,bank=s_param3,coins=i_param1,"
      "configversion=i_param2,userlevel=i_param3,userlives=i_param4,userprogression=i_param5,"
      "userprogressionwithgates=f_param1,when=ts_param1";
  const EventDefinition& definition = EventDefinition::Of(TypeOf<PurseEvent>());
  EXPECT_EQ(definition.GetEventSchemaHashBasis(), basis);
  EXPECT_EQ(definition.SchemaHash, ToHex(Md5(basis)));
}

TEST(EventDefinition, AnUnsetTextIsNotAnEmptyOne) {
  // Index 2 is bank, after the two "allactive" columns in sorted order.
  const EventParamDefinition& bank = EventDefinition::Of(TypeOf<PurseEvent>()).EventParams[2];
  const auto read = [&](PurseEvent event) { return bank.GetValue(Instance::Of(std::make_shared<PurseEvent>(event))); };
  EXPECT_EQ(read({}), std::nullopt);
  EXPECT_EQ(read({.Bank = ""}), EventValue(""));
  EXPECT_EQ(read({.Bank = std::string_view("sand")}), EventValue("sand"));
}

TEST(EventDefinition, AClassThatCannotBeSentIsRefused) {
  EXPECT_NO_THROW(EventDefinition::Of(TypeOf<WideEvent<50>>()));
  // Fifty doubles fill f_param1 to f_param50; the 51st has no column, and the error names the one
  // it wanted.
  EXPECT_THAT([] { EventDefinition::Of(TypeOf<WideEvent<51>>()); }, ThrowsMessage<Error>(HasSubstr("f_param51")));
  EXPECT_THAT([] { EventDefinition::Of(TypeOf<BasicEvent>()); }, ThrowsMessage<Error>(HasSubstr("Missing")));
}

TEST(ClientErrorEvent, KnowsWhereItWasMade) {
  // Just errorName is given, so the stack trace with this source file's name is filled in by the
  // event itself.
  EXPECT_THAT(*ClientErrorEvent{.errorName = "Lost"}.stackTrace, HasSubstr("event_definition_test.cpp"));
}

}  // namespace
}  // namespace tobrin
