#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/type.h"
#include "cloud/api/remote_content.h"

// The records of live features: what the schedule offers, what the player has activated, and the data that each
// feature's handler keeps for itself. All times are Unix seconds on server time, never the device's clock.
namespace tobrin::liveops {

// One scheduled instance of a feature. Shared, because activated instances and the manager's lists see it change.
struct FeatureData {
  static void Describe(TypeBuilder<FeatureData>& type);
  static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();
  static constexpr int64_t kNoEndDate = std::numeric_limits<int32_t>::max();

  FeatureData() : MetaData(Hashtable()) {}
  static std::shared_ptr<FeatureData> FromDto(const cloud::ScheduledFeatureDTO& dto);

  // The end, or kNoEnd when the schedule gives none.
  int64_t CorrectedEndUnixTime() const { return EndUnixTime > 0 ? EndUnixTime : kNoEnd; }
  void SetEndUnixTime(int32_t timeStamp) { EndUnixTime = timeStamp; }
  // Both a missing end and the largest 32-bit end mean that the instance runs until its duration is over.
  bool HasEndDate() const {
    const int64_t end = CorrectedEndUnixTime();
    return end != kNoEndDate && end != kNoEnd;
  }
  // "isLocal" of the meta data; a value that is no flag is an InvalidCastError.
  bool IsLocal() const;

  std::string Id;
  std::string Type;
  int64_t StartUnixTime = 0;
  int64_t EndUnixTime = 0;  // 0 or below: no end
  int32_t MaxDuration = 0;  // below 1: no limit
  int32_t MinDuration = 0;
  std::optional<Hashtable> MetaData;  // how the handler configures the instance
  int32_t MetaVersion = 0;
};

using FeaturePtr = std::shared_ptr<FeatureData>;
using FeatureList = std::vector<FeaturePtr>;

// The base of a handler's typed meta data, read out of FeatureData::MetaData.
struct FeatureMetaData {
  static void Describe(TypeBuilder<FeatureMetaData>& type);
  virtual ~FeatureMetaData() = default;
};

// The bases of what a handler keeps per instance and per feature type.
struct FeatureInstanceCustomData {
  static void Describe(TypeBuilder<FeatureInstanceCustomData>& type);
  virtual ~FeatureInstanceCustomData() = default;
  int32_t SerializedVersion = 1;
};

struct FeatureTypeCustomData {
  static void Describe(TypeBuilder<FeatureTypeCustomData>& type);
  virtual ~FeatureTypeCustomData() = default;
  int32_t SerializedVersion = 1;
};

// When, on server time, an instance was activated, and its record as the schedule last described it.
struct FeatureInstanceActivationData {
  static void Describe(TypeBuilder<FeatureInstanceActivationData>& type);
  FeatureInstanceActivationData() = default;
  FeatureInstanceActivationData(FeaturePtr featureData, int32_t stamp)
      : ActivatedFeatureData(std::move(featureData)), ActivationServerTimeStamp(stamp) {}

  FeaturePtr ActivatedFeatureData;
  int32_t ActivationServerTimeStamp = 0;
};

// Custom data twice over: the live object that the handler uses, and the stored JSON with the name of its class. Data
// of a class that this build does not know is kept as it was read, and has no live object.
template <class Base>
class StoredCustomData {
 public:
  std::shared_ptr<Base> Live() const { return live; }
  void SetLive(std::shared_ptr<Base> object) { live = std::move(object); }
  // The class that the stored name gives; null for an empty name or one that names no class of this build.
  const base::Type* StoredType() const;
  // The live object's class, or else the stored one's; null when neither is known.
  const base::Type* CurrentType() const { return live ? Instance::Of(live).type : StoredType(); }
  // Whether there is any custom data to judge: a live object or a stored name.
  bool HasCustomData() const { return live || !typeName.empty(); }

 protected:
  void Encode();
  void Decode();

  Hashtable json;
  std::string typeName;
  std::shared_ptr<Base> live;
};

// One activated instance as the save game keeps it.
class ActivatedFeatureInstanceData final : public IJsonSerializationCallback,
                                           public StoredCustomData<FeatureInstanceCustomData> {
 public:
  static void Describe(TypeBuilder<ActivatedFeatureInstanceData>& type);
  ActivatedFeatureInstanceData() = default;  // for the JSON mapper
  // Null arguments are ArgumentErrors naming them.
  ActivatedFeatureInstanceData(std::shared_ptr<FeatureInstanceCustomData> featureInstanceCustomData,
                               std::shared_ptr<FeatureInstanceActivationData> featureInstanceActivationData);

  const std::string& Id() const { return FeatureData()->Id; }
  const FeaturePtr& FeatureData() const;
  const base::Type* CustomDataType() const { return StoredType(); }
  std::shared_ptr<FeatureInstanceCustomData> GetCustomInstanceData() const { return live; }
  template <class T>
  std::shared_ptr<T> GetCustomInstanceData() const;

  void PreSerialize() override { Encode(); }
  void PostDeserialize() override { Decode(); }

  std::shared_ptr<FeatureInstanceActivationData> FeatureInstanceActivationData;
};

using InstancePtr = std::shared_ptr<ActivatedFeatureInstanceData>;
using InstanceList = std::vector<InstancePtr>;

// Everything kept for one feature type.
class FeatureTypeData final : public IJsonSerializationCallback, public StoredCustomData<FeatureTypeCustomData> {
 public:
  static void Describe(TypeBuilder<FeatureTypeData>& type);
  FeatureTypeData() = default;  // for the JSON mapper
  explicit FeatureTypeData(std::shared_ptr<FeatureTypeCustomData> customData);

  const base::Type* CustomDataType() const { return StoredType(); }
  const std::string& CustomDataTypeName() const { return typeName; }
  void SetCustomDataTypeName(std::string name) { typeName = std::move(name); }
  std::shared_ptr<FeatureTypeCustomData> GetFeatureTypeCustomData() const { return live; }
  // Null without a live object; one of another class is an InvalidCastError.
  template <class V>
  std::shared_ptr<V> GetFeatureTypeCustomData() const;

  void PreSerialize() override { Encode(); }
  void PostDeserialize() override { Decode(); }

  InstanceList ActivatedFeatureInstanceDatas;  // in the order of activation
};

using TypeDataPtr = std::shared_ptr<FeatureTypeData>;

// A part of a handler's configuration: expiry reminders, so many seconds before an instance's run is over.
struct FeatureNotificationSettings {
  static void Describe(TypeBuilder<FeatureNotificationSettings>& type);
  std::vector<int32_t> GetNotificationTimes() const {
    return NotificationsEnabled ? NotificationTimes : std::vector<int32_t>();
  }
  bool NotificationsEnabled = false;
  std::vector<int32_t> NotificationTimes;
};

// The settings inside a handler's configuration record, which keeps them alive: none without a record.
template <class Config>
std::shared_ptr<const FeatureNotificationSettings> NotificationSettingsIn(const std::shared_ptr<Config>& config) {
  if (!config) return nullptr;
  return {config, &config->FeatureNotificationSettings};
}

// The qualified name under which a class's custom data is stored.
std::string StoredTypeName(const base::Type& type);
// Compact JSON of a record, or "null".
std::string ToJsonText(const Instance& object);

template <class T>
std::shared_ptr<T> ActivatedFeatureInstanceData::GetCustomInstanceData() const {
  if (!live) return nullptr;
  auto typed = std::dynamic_pointer_cast<T>(live);
  if (!typed) throw InvalidCastError("The custom data of feature instance " + Id() + " is no " + TypeOf<T>().name);
  return typed;
}

template <class V>
std::shared_ptr<V> FeatureTypeData::GetFeatureTypeCustomData() const {
  if (!live) return nullptr;
  auto typed = std::dynamic_pointer_cast<V>(live);
  if (!typed) throw InvalidCastError("The feature type's custom data is no " + TypeOf<V>().name);
  return typed;
}

}  // namespace tobrin::liveops
