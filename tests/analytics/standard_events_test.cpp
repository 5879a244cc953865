/*
 * Pins down what the standard events report: the texts for device class, operating system, time
 * zone and language, and the column that each event field is written to. The texts come from plain
 * mappings, with the time zone read through the wall clock. The columns are read from the event
 * definitions, so adding or renaming a field shows up here as a moved column.
 */
#include "analytics/client/standard_events.h"

#include "platform/analytics/event_definition.h"

namespace tobrin::analytics {
namespace {

using namespace ClientDeviceEventUtils;
using engine::SystemLanguage;

TEST(ClientDevice, DeviceClassAndOperatingSystem) {
  EXPECT_EQ(GetDeviceType(DeviceClass::Handheld, true), "TABLET");
  EXPECT_EQ(GetDeviceType(DeviceClass::Handheld, false), "MOBILE_PHONE");
  EXPECT_EQ(GetDeviceType(DeviceClass::Console, false), "CONSOLE");
  // The tablet flag counts for handhelds only: a desktop stays "PC" even with it set.
  EXPECT_EQ(GetDeviceType(DeviceClass::Desktop, true), "PC");
  EXPECT_EQ(GetDeviceType(DeviceClass::Unknown, false), "UNKNOWN");

  // The model matters as well as the system: two of these report an Android OS, but the Amazon
  // model turns one into FIREOS. An unknown system with an empty model gives UNKNOWN.
  const std::vector<std::tuple<std::string, std::string, std::string>> systems{
      {"Android OS 12 / API-31", "Samsung SM-G991B", "ANDROID"},
      {"Android OS 9 / API-28", "Amazon KFMAWI", "FIREOS"},
      {"Mac OS X 13.1", "MacBookPro18,1", "OSX"},  // "MAC" is tested before "IOS"
      {"iOS 16.2", "iPhone14,2", "IOS"},
      {"Windows 11 (10.0.22000) 64bit", "PC", "WINDOWS"},
      {"Linux 6.1 Debian", "PC", "LINUX"},
      {"BlackBerry 10", "Q10", "BLACKBERRY"},
      {"Plan 9", "", "UNKNOWN"},
  };
  for (const auto& [system, model, expected] : systems)
    EXPECT_EQ(GetOperatingSystem(system, model), expected) << system;
}

TEST(ClientDevice, TimeZoneInWholeHours) {
  // Part hours are cut towards zero: 5.5 gives "+05" and -3.5 gives "-03", not "-04". For -0.5
  // nothing is left, and zero is written with a plus.
  const std::vector<std::pair<double, std::string>> zones{{1, "+01"},   {0, "+00"},    {-5, "-05"},  {10, "+10"},
                                                          {5.5, "+05"}, {-3.5, "-03"}, {-0.5, "+00"}};
  for (const auto& [hours, expected] : zones) {
    WallClock::SetUtcOffset(TimeSpan::FromHours(hours));
    EXPECT_EQ(GetTimezoneOffset(), expected) << hours;
  }
  // A failed expectation does not leave the loop, so the offset is put back for later tests in
  // that case too.
  WallClock::Reset();
}

TEST(ClientDevice, LanguageCodes) {
  EXPECT_EQ(GetDeviceLanguageCode(SystemLanguage::German), "de");
  // Not each language has a code of its own: both kinds of Chinese share "zh", and an unknown
  // language falls back to "en".
  EXPECT_EQ(GetDeviceLanguageCode(SystemLanguage::Norwegian), "nn");
  EXPECT_EQ(GetDeviceLanguageCode(SystemLanguage::ChineseSimplified), "zh");
  EXPECT_EQ(GetDeviceLanguageCode(SystemLanguage::ChineseTraditional), "zh");
  EXPECT_EQ(GetDeviceLanguageCode(SystemLanguage::Unknown), "en");
}

// The columns follow the names, in alphabetical order, whatever the order of the fields.
TEST(StandardEvents, TakeTheirColumnsFromTheirNames) {
  const auto columns = [](const Type& type) {
    std::vector<std::string> names;
    for (const auto& param : EventDefinition::Of(type).EventParams)
      names.push_back(param.MemberName + "=" + param.ParamName);
    return names;
  };
  // Each kind of column counts from 1 by itself. A new text field named "Country" would come
  // before PackageName, take s_param1 and move the other two on by one, so their data would land
  // in other columns.
  EXPECT_THAT(
      columns(TypeOf<GameStartedEvent>()),
      testing::ElementsAre("ColdBooted=b_param1", "IsFirstSession=b_param2", "PackageName=s_param1", "Store=s_param2"));
  EXPECT_THAT(
      columns(TypeOf<ClientErrorEvent>()),
      testing::ElementsAre("data0=s_param1", "data1=s_param2", "data2=s_param3", "data3=s_param4", "data4=s_param5",
                           "data5=s_param6", "errorName=s_param7", "exception=s_param8", "stackTrace=s_param9"));
  const auto device = columns(TypeOf<ClientDeviceEvent>());
  // Only a few fields are listed, but their numbers depend on those before them: s_param13 needs
  // exactly twelve text fields with earlier names.
  EXPECT_THAT(device, testing::IsSupersetOf({"AdTrackingEnabled=b_param1", "AvailableExternalStorage=f_param1",
                                             "TotalInternalStorage=f_param4", "Device=s_param1",
                                             "TrackingAuthorizationStatus=s_param13"}));
  EXPECT_EQ(EventDefinition::Of(TypeOf<RequiredParamMissing>()).EventAttribute.EventName, "requiredParamMissing");
  // This name differs from the C++ namespace of the type, so moving the type in the code must not
  // change it.
  EXPECT_EQ(TypeOf<GameEndedEvent>().fullName, "QuorvelModules.Analytics.Events.GameEndedEvent");
}

}  // namespace
}  // namespace tobrin::analytics
