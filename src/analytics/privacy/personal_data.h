#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/storage/local_storage_string.h"

// The personal data that the game holds about the player, reported to the collector once each time any of it changes,
// so that the collector can answer the player's questions about it.
namespace tobrin::analytics {

// The data that is considered personal to a player, as the collector receives it.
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

// Each value is read from its owner at the moment of asking; none where the owner has none.
class IPersonalProperties {
 public:
  virtual ~IPersonalProperties() = default;
  virtual std::optional<std::string> ProfileName() const = 0;
  virtual std::optional<std::string> ProfileCountry() const = 0;
  virtual std::optional<std::string> ExternalId() const = 0;
  virtual std::optional<std::string> Email() const = 0;
  virtual std::optional<std::string> FirstName() const = 0;
  virtual std::optional<std::string> LastName() const = 0;
  virtual std::optional<std::string> DisplayName() const = 0;
  virtual std::optional<std::string> AccountType() const = 0;
  virtual std::optional<std::string> AdvertisingId() const = 0;
  virtual std::optional<std::string> AdvertisingIdType() const = 0;
  virtual std::optional<std::string> DeviceId() const = 0;
  virtual std::optional<std::string> IdentifierForVendor() const = 0;
  virtual std::optional<std::string> AppSetId() const = 0;
  virtual std::optional<std::string> AndroidId() const = 0;
  virtual std::optional<std::string> AppCenterCrashesInstallId() const = 0;

  // Some value may have changed.
  Event<> AnyValueUpdated;
};

class IPersonalPropertiesStorage {
 public:
  virtual ~IPersonalPropertiesStorage() = default;
  virtual std::optional<std::string> GetValues() const = 0;
  virtual void Save(std::string values) = 0;
};

// The fingerprint of the last report, in the signed preference ("personal-data", "personal-properties").
class PersonalPropertiesStorage final : public IPersonalPropertiesStorage {
 public:
  explicit PersonalPropertiesStorage(std::shared_ptr<ILocalStorageString> localStorage);
  std::optional<std::string> GetValues() const override { return stored; }
  void Save(std::string values) override;

 private:
  std::shared_ptr<ILocalStorageString> localStorage;
  std::optional<std::string> stored;
};

// The MD5 of every value in a fixed order, joined without separators, and the data version: 32 upper-case hex digits.
// The values are hashed as the UTF-8 they are, so that a changed name in any script changes the fingerprint.
class Encoder {
 public:
  explicit Encoder(std::string dataVersion) : dataVersion(std::move(dataVersion)) {}
  std::string Encode(const IPersonalProperties& properties) const;
  std::string GetValuesForEncoding(const IPersonalProperties& properties) const;

 private:
  std::string dataVersion;
};

class IPersonalData {
 public:
  virtual ~IPersonalData() = default;
  // True when the values differ from the last stored fingerprint, which they then replace.
  virtual bool Update() = 0;
  virtual const IPersonalProperties& GetPersonalProperties() const = 0;
};

class PersonalData final : public IPersonalData {
 public:
  PersonalData(const IPersonalProperties& properties, IPersonalPropertiesStorage& storage, Encoder encoder)
      : properties(properties), storage(storage), encoder(std::move(encoder)) {}
  bool Update() override;
  const IPersonalProperties& GetPersonalProperties() const override { return properties; }

 private:
  const IPersonalProperties& properties;
  IPersonalPropertiesStorage& storage;
  Encoder encoder;
};

class PersonalDataAnalyticsDecorator final : public IPersonalData {
 public:
  PersonalDataAnalyticsDecorator(IPersonalData& decoratee, IAnalytics& analytics)
      : decoratee(decoratee), analytics(analytics) {}
  bool Update() override;
  const IPersonalProperties& GetPersonalProperties() const override { return decoratee.GetPersonalProperties(); }

 private:
  IPersonalData& decoratee;
  IAnalytics& analytics;
};

// Checks at the end of the boot, at each return to the game, and whenever the values announce a change.
class PersonalDataUpdateController final : public Object {
 public:
  PersonalDataUpdateController(IPersonalData& personalData, IPersonalProperties& properties,
                               IApplicationLifeCycleEvents& lifeCycleEvents)
      : personalData(personalData), properties(properties), lifeCycleEvents(lifeCycleEvents) {}
  void Subscribe();

 private:
  IPersonalData& personalData;
  IPersonalProperties& properties;
  IApplicationLifeCycleEvents& lifeCycleEvents;
};

struct PersonalDataSystem {
  Owned parts;
};

struct PersonalDataSystemBuilder : ISystemBuilder {
  static PersonalDataSystem Build(std::shared_ptr<IPersonalProperties> personalProperties, IAnalytics& analytics,
                                  IApplicationLifeCycleEvents& applicationLifeCycleEvents);
};

}  // namespace tobrin::analytics
