#include "analytics/privacy/personal_data.h"

#include "base/hash.h"
#include "base/text.h"

namespace tobrin::analytics {
namespace {

// The data that is considered personal to a player.
struct PersonalDataEvent {
  static void Describe(TypeBuilder<PersonalDataEvent>& type) {
    using T = PersonalDataEvent;
    type.Mark(EventAttribute{"personalData"})
        .Field("ProfileName", &T::ProfileName)
        .Field("FirstName", &T::FirstName)
        .Field("LastName", &T::LastName)
        .Field("DisplayName", &T::DisplayName)
        .Field("Email", &T::Email)
        .Field("ProfileCountry", &T::ProfileCountry)
        .Field("AdvertisingId", &T::AdvertisingId)
        .Field("AdvertisingIdType", &T::AdvertisingIdType)
        .Field("ExternalId", &T::ExternalId)
        .Field("AccountType", &T::AccountType)
        .Field("DeviceId", &T::DeviceId)
        .Field("IdentifierForVendor", &T::IdentifierForVendor)
        .Field("AppSetId", &T::AppSetId)
        .Field("AndroidId", &T::AndroidId)
        .Field("AppCenterCrashesInstallId", &T::AppCenterCrashesInstallId);
  }
  OptionalParam<std::string> ProfileName;  // the name the player gave their game profile
  OptionalParam<std::string> FirstName;    // from an outside account
  OptionalParam<std::string> LastName;     // from an outside account
  OptionalParam<std::string> DisplayName;  // from an outside account
  OptionalParam<std::string> Email;        // from an outside account
  OptionalParam<std::string> ProfileCountry;
  OptionalParam<std::string> AdvertisingId;
  OptionalParam<std::string> AdvertisingIdType;  // "IDFA", "GPAID", "AMAID" or "OAID"
  OptionalParam<std::string> ExternalId;         // the outside account's id
  OptionalParam<std::string> AccountType;        // "facebook" or "apple"
  RequiredParam<std::string> DeviceId;
  OptionalParam<std::string> IdentifierForVendor;
  OptionalParam<std::string> AppSetId;
  OptionalParam<std::string> AndroidId;
  OptionalParam<std::string> AppCenterCrashesInstallId;  // the crash service's install id
};

}  // namespace

PersonalPropertiesStorage::PersonalPropertiesStorage(std::shared_ptr<ILocalStorageString> localStorage)
    : localStorage(std::move(localStorage)) {
  if (this->localStorage->Exists()) stored = this->localStorage->Load();
}

void PersonalPropertiesStorage::Save(std::string values) {
  localStorage->Save(values);
  stored = std::move(values);
}

std::string Encoder::GetValuesForEncoding(const IPersonalProperties& properties) const {
  const IPersonalProperties& p = properties;
  std::string joined;
  for (const std::optional<std::string>& value :
       {p.ExternalId(), p.Email(), p.ProfileName(), p.FirstName(), p.LastName(), p.DisplayName(), p.ProfileCountry(),
        p.AccountType(), p.AdvertisingId(), p.AdvertisingIdType(), p.DeviceId(), p.IdentifierForVendor(), p.AppSetId(),
        p.AndroidId(), p.AppCenterCrashesInstallId()}) {
    if (value) joined += *value;
  }
  return joined + dataVersion;
}

std::string Encoder::Encode(const IPersonalProperties& properties) const {
  return ToUpper(ToHex(Md5(GetValuesForEncoding(properties))));
}

bool PersonalData::Update() {
  const std::string current = encoder.Encode(properties);
  if (storage.GetValues() == current) return false;
  storage.Save(current);
  return true;
}

bool PersonalDataAnalyticsDecorator::Update() {
  if (!decoratee.Update()) return false;
  const IPersonalProperties& p = decoratee.GetPersonalProperties();
  analytics.LogEvent(PersonalDataEvent{.ProfileName = p.ProfileName(),
                                       .FirstName = p.FirstName(),
                                       .LastName = p.LastName(),
                                       .DisplayName = p.DisplayName(),
                                       .Email = p.Email(),
                                       .ProfileCountry = p.ProfileCountry(),
                                       .AdvertisingId = p.AdvertisingId(),
                                       .AdvertisingIdType = p.AdvertisingIdType(),
                                       .ExternalId = p.ExternalId(),
                                       .AccountType = p.AccountType(),
                                       .DeviceId = p.DeviceId().value_or(""),
                                       .IdentifierForVendor = p.IdentifierForVendor(),
                                       .AppSetId = p.AppSetId(),
                                       .AndroidId = p.AndroidId(),
                                       .AppCenterCrashesInstallId = p.AppCenterCrashesInstallId()});
  return true;
}

void PersonalDataUpdateController::Subscribe() {
  lifeCycleEvents.BootCompleted.Add(this, [this] { personalData.Update(); });
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, [this] { personalData.Update(); });
  properties.AnyValueUpdated.Add(this, [this] { personalData.Update(); });
}

PersonalDataSystem PersonalDataSystemBuilder::Build(std::shared_ptr<IPersonalProperties> personalProperties,
                                                    IAnalytics& analytics,
                                                    IApplicationLifeCycleEvents& applicationLifeCycleEvents) {
  const auto storage = std::make_shared<PersonalPropertiesStorage>(
      std::make_shared<PlayerPrefsSignedString>("personal-data", "personal-properties"));
  const auto data = std::make_shared<PersonalData>(*personalProperties, *storage, Encoder("v1"));
  const auto reported = std::make_shared<PersonalDataAnalyticsDecorator>(*data, analytics);
  const auto controller =
      std::make_shared<PersonalDataUpdateController>(*reported, *personalProperties, applicationLifeCycleEvents);
  controller->Subscribe();
  return {{personalProperties, storage, data, reported, controller}};
}

}  // namespace tobrin::analytics
