/*
 * Gives each event type a full name, an event attribute and, where it carries data, a list of
 * named fields through Describe, and fills the start-of-game and device events in their Of
 * factories. ClientDeviceEvent::Of combines the ISystemInfo passed in, static platform calls and
 * the helpers in ClientDeviceEventUtils. The helpers for device type, operating system and
 * language come in pairs: one overload maps its arguments to a fixed set of words or codes, and
 * the other reads the running device and hands the values to the first. Input the mapping
 * overloads do not recognise ends as "UNKNOWN" or, for a language, "en".
 */
#include "analytics/client/standard_events.h"

#include <cmath>
#include <map>

#include <fmt/format.h>

#include "base/enum_name.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "platform/device/activity_android.h"

namespace tobrin::analytics {
namespace {

// The bridge's -1 for "cannot tell" stays -1.
OptionalParam<double> Bytes(int64_t count) { return static_cast<double>(count); }

}  // namespace

// The event carries no parameters, so the name and the attribute are its whole description.
void GameEndedEvent::Describe(TypeBuilder<GameEndedEvent>& type) {
  type.FullName("QuorvelModules.Analytics.Events.GameEndedEvent").Mark(EventAttribute{"gameEnded"});
}

// The text given to Field and the member pointer beside it are paired by hand. Renaming the member
// forces a change to the pointer but not to the text, so the two can drift apart without an error.
void GameCrashedLastSessionEvent::Describe(TypeBuilder<GameCrashedLastSessionEvent>& type) {
  type.FullName("QuorvelModules.Analytics.Events.GameCrashedLastSessionEvent")
      .Mark(EventAttribute{"gameCrashedLastSession"})
      .Field("CrashedSessionId", &GameCrashedLastSessionEvent::CrashedSessionId);
}

void NewPlayerEvent::Describe(TypeBuilder<NewPlayerEvent>& type) {
  type.FullName("QuorvelModules.Analytics.Events.NewPlayerEvent")
      .Mark(EventAttribute{"newPlayer"})
      .Field("Store", &NewPlayerEvent::Store);
}

// The struct has no Of factory, so whoever logs the event sets both fields. DDNASdkFirstRun is an
// int, not a bool, and the member pointer carries that type into the description.
void NewPlayerAlreadyRegisteredDDNAEvent::Describe(TypeBuilder<NewPlayerAlreadyRegisteredDDNAEvent>& type) {
  using Self = NewPlayerAlreadyRegisteredDDNAEvent;
  type.FullName("QuorvelModules.Analytics.Events.NewPlayerAlreadyRegisteredDDNAEvent")
      .Mark(EventAttribute{"newPlayerAlreadyRegisteredDDNA"})
      .Field("DDNASdkFirstRun", &Self::DDNASdkFirstRun)
      .Field("DDNASdkUserId", &Self::DDNASdkUserId);
}

void UserIdChangedEvent::Describe(TypeBuilder<UserIdChangedEvent>& type) {
  type.FullName("QuorvelModules.Analytics.Events.UserIdChangedEvent")
      .Mark(EventAttribute{"userIdChanged"})
      .Field("LastUserId", &UserIdChangedEvent::LastUserId);
}

// All four fields are RequiredParam, so leaving one unset is what RequiredParamMissing reports. Of
// sets all of them.
void GameStartedEvent::Describe(TypeBuilder<GameStartedEvent>& type) {
  using Self = GameStartedEvent;
  type.FullName("QuorvelModules.Analytics.Events.GameStartedEvent")
      .Mark(EventAttribute{"gameStarted"})
      .Field("ColdBooted", &Self::ColdBooted)
      .Field("IsFirstSession", &Self::IsFirstSession)
      .Field("PackageName", &Self::PackageName)
      .Field("Store", &Self::Store);
}

// The two flags come from the caller and the two strings from systemInfo. The flags arrive in the
// opposite order to the fields: isFirstSession comes before coldBooted, and swapping them at a
// call would still compile.
GameStartedEvent GameStartedEvent::Of(const ISystemInfo& systemInfo, bool isFirstSession, bool coldBooted) {
  return {.ColdBooted = coldBooted,
          .IsFirstSession = isFirstSession,
          .PackageName = systemInfo.GetPackageName(),
          .Store = systemInfo.GetStore()};
}

// The five leading fields are OptionalParam and the rest RequiredParam. A new field needs three
// edits that agree: the member in the struct, its line here and its value in Of.
void ClientDeviceEvent::Describe(TypeBuilder<ClientDeviceEvent>& type) {
  using Self = ClientDeviceEvent;
  type.FullName("QuorvelModules.Analytics.Events.ClientDeviceEvent")
      .Mark(EventAttribute{"clientDevice"})
      .Field("AdTrackingEnabled", &Self::AdTrackingEnabled)
      .Field("AvailableExternalStorage", &Self::AvailableExternalStorage)
      .Field("AvailableInternalStorage", &Self::AvailableInternalStorage)
      .Field("TotalExternalStorage", &Self::TotalExternalStorage)
      .Field("TotalInternalStorage", &Self::TotalInternalStorage)
      .Field("Device", &Self::Device)
      .Field("DeviceLanguageCode", &Self::DeviceLanguageCode)
      .Field("DeviceModel", &Self::DeviceModel)
      .Field("DeviceName", &Self::DeviceName)
      .Field("DeviceType", &Self::DeviceType)
      .Field("Manufacturer", &Self::Manufacturer)
      .Field("Model", &Self::Model)
      .Field("OperatingSystem", &Self::OperatingSystem)
      .Field("OperatingSystemEngine", &Self::OperatingSystemEngine)
      .Field("OperatingSystemVersion", &Self::OperatingSystemVersion)
      .Field("Store", &Self::Store)
      .Field("TimezoneOffset", &Self::TimezoneOffset)
      .Field("TrackingAuthorizationStatus", &Self::TrackingAuthorizationStatus);
}

// Only part of the event follows the systemInfo argument. Storage sizes, the engine's model and
// system texts, language, device type, time zone and tracking status come from static calls, so a
// substitute ISystemInfo leaves those as the running device reports them.
ClientDeviceEvent ClientDeviceEvent::Of(const ISystemInfo& systemInfo) {
  // One engine text fills both DeviceModel and DeviceName, while Model is taken from systemInfo
  // and may differ from them.
  const std::string engineModel = ActivityAndroid::Facts().deviceModel;
  // Designated initializers must follow the order in which the struct declares its members, so a
  // field moved there has to move here too. The storage sizes go through Bytes, which wraps
  // whatever it gets: an unknown size is sent as the value -1 and not left unset, so a reader of
  // the event must treat negative sizes as unknown.
  return {.AdTrackingEnabled = systemInfo.GetAdTrackingEnabled(),
          .AvailableExternalStorage = Bytes(ActivityAndroid::GetAvailableExternalStorageSize()),
          .AvailableInternalStorage = Bytes(ActivityAndroid::GetAvailableInternalStorageSize()),
          .TotalExternalStorage = Bytes(ActivityAndroid::GetTotalExternalStorageSize()),
          .TotalInternalStorage = Bytes(ActivityAndroid::GetTotalInternalStorageSize()),
          .Device = systemInfo.GetDevice(),
          .DeviceLanguageCode = ClientDeviceEventUtils::GetDeviceLanguageCode(),
          .DeviceModel = engineModel,
          .DeviceName = engineModel,
          .DeviceType = ClientDeviceEventUtils::GetDeviceType(),
          .Manufacturer = systemInfo.GetManufacturer(),
          .Model = systemInfo.GetModel(),
          .OperatingSystem = ClientDeviceEventUtils::GetOperatingSystem(),
          .OperatingSystemEngine = ActivityAndroid::Facts().operatingSystem,
          .OperatingSystemVersion = systemInfo.GetOperatingSystemVersion().ToString(),
          .Store = systemInfo.GetStore(),
          .TimezoneOffset = ClientDeviceEventUtils::GetTimezoneOffset(),
          .TrackingAuthorizationStatus = EnumName(SystemInfoHelper::GetTrackingAuthorizationStatus())};
}

// The report is itself made of required parameters, so whoever logs it has to set all three
// strings.
void RequiredParamMissing::Describe(TypeBuilder<RequiredParamMissing>& type) {
  type.FullName("QuorvelModules.Analytics.Events.RequiredParamMissing")
      .Mark(EventAttribute{"requiredParamMissing"})
      .Field("MissingEventName", &RequiredParamMissing::MissingEventName)
      .Field("MissingEventType", &RequiredParamMissing::MissingEventType)
      .Field("MissingParamName", &RequiredParamMissing::MissingParamName);
}

namespace ClientDeviceEventUtils {

// The tablet flag counts for handhelds alone: (Handheld, true) gives "TABLET", but (Desktop, true)
// still gives "PC".
std::string GetDeviceType(DeviceClass deviceClass, bool isTablet) {
  // Each enumerator is listed and there is no default label, so a compiler that checks switches
  // can point out one added later. Unknown, or a value outside the enum, leaves the switch and
  // reaches the final return.
  switch (deviceClass) {
    case DeviceClass::Handheld: return isTablet ? "TABLET" : "MOBILE_PHONE";
    case DeviceClass::Console: return "CONSOLE";
    case DeviceClass::Desktop: return "PC";
    case DeviceClass::Unknown: break;
  }
  return "UNKNOWN";
}

// The stand-in activity plays a phone; without one the game runs as a desktop program.
std::string GetDeviceType() {
  // IsTablet is asked on the desktop as well, where its answer is ignored. This overload passes on
  // Handheld or Desktop, so "CONSOLE" and "UNKNOWN" come only from calls that name the class
  // themselves.
  return GetDeviceType(AndroidPluginManager::IsOnAndroid() ? DeviceClass::Handheld : DeviceClass::Desktop,
                       SystemInfoHelper::IsTablet());
}

// The engine's text is upper-cased and searched for known parts, so case and version numbers do
// not matter: "Mac OS X 10.15" holds no "OSX" but does hold "MAC", and gives "OSX". An empty text
// matches nothing and gives "UNKNOWN".
std::string GetOperatingSystem(std::string_view engineOperatingSystem, std::string_view engineDeviceModel) {
  const std::string system = ToUpper(engineOperatingSystem);
  const auto has = [&](std::string_view part) { return Contains(system, part); };
  // The first match wins, so the order of the tests is part of the result: a text naming both
  // Linux and Android gives "LINUX". The whole word "WINDOWS" is needed, since the shorter "WIN"
  // would also match "DARWIN".
  if (has("WINDOWS")) return "WINDOWS";
  if (has("OSX") || has("MAC")) return "OSX";
  if (has("IOS") || has("IPHONE") || has("IPAD")) return "IOS";
  if (has("LINUX")) return "LINUX";
  // The device model matters only once the system is known to be Android. With the system "Android
  // OS 9", the model "Amazon KFMAWI" gives "FIREOS" and "Google Pixel 3" gives "ANDROID".
  if (has("ANDROID")) return Contains(ToUpper(engineDeviceModel), "AMAZON") ? "FIREOS" : "ANDROID";
  if (has("BLACKBERRY")) return "BLACKBERRY";
  return "UNKNOWN";
}

// The arguments are passed as views, which stay valid until the call returns, and the result is a
// string of its own.
std::string GetOperatingSystem() {
  return GetOperatingSystem(ActivityAndroid::Facts().operatingSystem, ActivityAndroid::Facts().deviceModel);
}

// Both branches return a text, so the optional is filled on each call.
std::optional<std::string> GetTimezoneOffset() {
  // Truncation goes towards zero on both sides of UTC: -3.5 becomes -3, where rounding down would
  // give -4. An offset of -0.5 becomes 0 and so is written "+00".
  const int hours = static_cast<int>(std::trunc(WallClock::UtcOffset().TotalHours()));
  // The width of 3 in the negative branch counts the minus sign, which comes before the padding:
  // -3 gives "-03" and -10 gives "-10". The positive branch writes its own plus sign and pads the
  // number to 2, so 5 gives "+05".
  return hours >= 0 ? fmt::format("+{:02}", hours) : fmt::format("{:03}", hours);
}

// Looks the language up in a fixed table of two-letter codes. The three Chinese entries share
// "zh", so simplified and traditional script cannot be told apart in the result.
std::string GetDeviceLanguageCode(engine::SystemLanguage language) {
  using enum engine::SystemLanguage;
  // Built on the first call and kept for the later ones. The views point at string literals, which
  // live as long as the program.
  static const std::map<engine::SystemLanguage, std::string_view> codes{{Afrikaans, "af"},
                                                                        {Arabic, "ar"},
                                                                        {Basque, "eu"},
                                                                        {Belarusian, "be"},
                                                                        {Bulgarian, "bg"},
                                                                        {Catalan, "ca"},
                                                                        {Chinese, "zh"},
                                                                        {Czech, "cs"},
                                                                        {Danish, "da"},
                                                                        {Dutch, "nl"},
                                                                        {English, "en"},
                                                                        {Estonian, "et"},
                                                                        {Faroese, "fo"},
                                                                        {Finnish, "fi"},
                                                                        {French, "fr"},
                                                                        {German, "de"},
                                                                        {Greek, "el"},
                                                                        {Hebrew, "he"},
                                                                        {Hungarian, "hu"},
                                                                        {Icelandic, "is"},
                                                                        {Indonesian, "id"},
                                                                        {Italian, "it"},
                                                                        {Japanese, "ja"},
                                                                        {Korean, "ko"},
                                                                        {Latvian, "lv"},
                                                                        {Lithuanian, "lt"},
                                                                        {Norwegian, "nn"},
                                                                        {Polish, "pl"},
                                                                        {Portuguese, "pt"},
                                                                        {Romanian, "ro"},
                                                                        {Russian, "ru"},
                                                                        {SerboCroatian, "sr"},
                                                                        {Slovak, "sk"},
                                                                        {Slovenian, "sl"},
                                                                        {Spanish, "es"},
                                                                        {Swedish, "sv"},
                                                                        {Thai, "th"},
                                                                        {Turkish, "tr"},
                                                                        {Ukrainian, "uk"},
                                                                        {Vietnamese, "vi"},
                                                                        {ChineseSimplified, "zh"},
                                                                        {ChineseTraditional, "zh"}};
  // A language without an entry is reported as "en", so "en" can mean either English or a language
  // the table does not hold.
  const auto code = codes.find(language);
  return std::string(code == codes.end() ? "en" : code->second);
}

// The engine is asked on each call and nothing is remembered here.
std::string GetDeviceLanguageCode() { return GetDeviceLanguageCode(engine::CurrentSystemLanguage()); }

}  // namespace ClientDeviceEventUtils

}  // namespace tobrin::analytics
