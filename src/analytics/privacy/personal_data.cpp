/*
 * Notices when the player's personal data has changed and reports it once per change. The
 * controller triggers Update on the analytics decorator, which passes it to PersonalData; that
 * hashes the current values and compares the result with the stored fingerprint. Only a difference
 * replaces the fingerprint and leads to an event. The builder's result owns the chain, whose parts
 * refer to each other by plain reference.
 */
#include "analytics/privacy/personal_data.h"

#include "base/hash.h"
#include "base/text.h"

namespace tobrin::analytics {

PersonalPropertiesStorage::PersonalPropertiesStorage(std::shared_ptr<ILocalStorageString> localStorage)
    : localStorage(std::move(localStorage)) {
  // The parameter of the same name has been moved from and is null here, so this-> is needed to
  // reach the member.
  if (this->localStorage->Exists()) stored = this->localStorage->Load();
}

void PersonalPropertiesStorage::Save(std::string values) {
  // Storage gets the text before it is moved into stored; the other way round an emptied string
  // would be saved.
  localStorage->Save(values);
  stored = std::move(values);
}

std::string Encoder::GetValuesForEncoding(const IPersonalProperties& properties) const {
  const IPersonalProperties& p = properties;
  std::string joined;
  // The order is part of the fingerprint: moving an entry changes the hash and makes unchanged
  // data be reported again. A value added to the event belongs here too, or its changes go
  // unnoticed.
  for (const std::optional<std::string>& value :
       {p.ExternalId(), p.Email(), p.ProfileName(), p.FirstName(), p.LastName(), p.DisplayName(), p.ProfileCountry(),
        p.AccountType(), p.AdvertisingId(), p.AdvertisingIdType(), p.DeviceId(), p.IdentifierForVendor(), p.AppSetId(),
        p.AndroidId(), p.AppCenterCrashesInstallId()}) {
    // With only external id "42" and email "a@b" present and version "v1", the text is "42a@bv1".
    // An absent value counts the same as an empty one.
    if (value) joined += *value;
  }
  return joined + dataVersion;
}

std::string Encoder::Encode(const IPersonalProperties& properties) const {
  return ToUpper(ToHex(Md5(GetValuesForEncoding(properties))));
}

bool PersonalData::Update() {
  const std::string current = encoder.Encode(properties);
  // With nothing stored yet, the empty optional differs from any fingerprint, so the first check
  // reports.
  if (storage.GetValues() == current) return false;
  storage.Save(current);
  return true;
}

bool PersonalDataAnalyticsDecorator::Update() {
  // By now the new fingerprint is already stored, so this event is the only one for this change.
  if (!decoratee.Update()) return false;
  const IPersonalProperties& p = decoratee.GetPersonalProperties();
  // Designated initializers must keep the order of the fields in PersonalDataEvent. DeviceId is a
  // required parameter and so gets a fallback value.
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

// The triggers may overlap freely, as an Update without a change does nothing beyond the
// comparison.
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
  // A new data version here changes every fingerprint, so each player's data is reported once
  // more.
  const auto data = std::make_shared<PersonalData>(*personalProperties, *storage, Encoder("v1"));
  const auto reported = std::make_shared<PersonalDataAnalyticsDecorator>(*data, analytics);
  // Takes the decorator, not data: updating data directly would replace the fingerprint without
  // logging the event.
  const auto controller =
      std::make_shared<PersonalDataUpdateController>(*reported, *personalProperties, applicationLifeCycleEvents);
  controller->Subscribe();
  return {{personalProperties, storage, data, reported, controller}};
}

}  // namespace tobrin::analytics
