/*
 * Maps the feature records to JSON and converts the game-specific custom data between a live
 * object and its stored form. The stored form is a JSON table plus a class name: Encode fills both
 * from the live object, and Decode picks the class by name and rebuilds the object. Data of a
 * class that this build does not know is kept untouched, so it survives being loaded and saved.
 * Schedule entries arrive as DTOs and become FeatureData through FromDto.
 */
#include "liveops/data/feature_data.h"

#include "base/type_builder.h"
#include "base/type_registry.h"
#include "core/json/json_serializer.h"

namespace tobrin::liveops {

// These keys are the stored form of a record, also inside an activation. A changed key leaves the
// field unread in data written before.
void FeatureData::Describe(TypeBuilder<FeatureData>& type) {
  using T = FeatureData;
  type.Json("id", &T::Id).Json("type", &T::Type).Json("startAt", &T::StartUnixTime).Json("endAt", &T::EndUnixTime);
  type.Json("maxDuration", &T::MaxDuration).Json("minDuration", &T::MinDuration).Json("meta", &T::MetaData);
  type.Json("metaVersion", &T::MetaVersion);
}

// Copies field by field, so a new field must be added here as well as in Describe, or it keeps its
// default in records from the web service.
std::shared_ptr<FeatureData> FeatureData::FromDto(const cloud::ScheduledFeatureDTO& dto) {
  auto data = std::make_shared<FeatureData>();
  data->Id = dto.Id;
  data->Type = dto.Type;
  data->StartUnixTime = dto.StartAt;
  data->EndUnixTime = dto.EndAt;
  data->MaxDuration = dto.MaxDuration;
  data->MinDuration = dto.MinDuration;
  data->MetaData = dto.Meta;
  data->MetaVersion = dto.MetaVersion;
  return data;
}

// Local needs a true boolean: {"isLocal": true} gives true, while missing meta-data, a missing
// flag, or the number 1 gives false.
bool FeatureData::IsLocal() const {
  if (!MetaData) return false;
  // A flag of another kind, from a schedule that the game did not write, is no flag.
  const JsonValue* flag = MetaData->Find("isLocal");
  return flag && flag->TryBool().value_or(false);
}

void FeatureMetaData::Describe(TypeBuilder<FeatureMetaData>&) {}

void FeatureInstanceCustomData::Describe(TypeBuilder<FeatureInstanceCustomData>& type) {
  // The full name is spelled out because it is written into saved data as the class name and
  // looked up again on loading. Changing it cuts off the data saved under it.
  type.FullName("QuorvelModules.FeatureManager.DataClasses.FeatureInstanceCustomData")
      .Json("sv", &FeatureInstanceCustomData::SerializedVersion);
}

void FeatureTypeCustomData::Describe(TypeBuilder<FeatureTypeCustomData>& type) {
  type.FullName("QuorvelModules.FeatureManager.DataClasses.FeatureTypeCustomData")
      .Json("sv", &FeatureTypeCustomData::SerializedVersion);
}

void FeatureInstanceActivationData::Describe(TypeBuilder<FeatureInstanceActivationData>& type) {
  using T = FeatureInstanceActivationData;
  type.Json("afd", &T::ActivatedFeatureData).Json("ast", &T::ActivationServerTimeStamp);
}

// The full name tells apart classes that share a simple name, which the lookup could not resolve.
std::string StoredTypeName(const base::Type& type) { return type.fullName; }

// Gives the text "null" both for no object and for an object that the serializer turns into no
// table.
std::string ToJsonText(const Instance& object) {
  if (!object) return "null";
  const auto tree = core::JsonSerializer::ObjectToHashtable(object);
  return tree ? WriteJson(*tree) : "null";
}

// Null means that the name settles no class: it is empty, or several classes share it. Encode and
// Decode treat both without an exception.
template <class Base>
const base::Type* StoredCustomData<Base>::StoredType() const {
  if (typeName.empty()) return nullptr;
  try {
    return TypeRegistry::Global().Find(typeName);
  } catch (const ArgumentError&) {
    return nullptr;  // a simple name that several classes share names none of them for sure
  }
}

template <class Base>
void StoredCustomData<Base>::Encode() {
  // This test must come before the one for a live object. Decode leaves live null for a class it
  // cannot find, so the branch below would replace the stored table with an empty one and lose the
  // data.
  if (!typeName.empty() && !StoredType()) return;  // another build's class: written back as it was read
  if (!live) {
    // With nothing live, an empty table under the base class is written, which Decode can read
    // back as a base object.
    json = Hashtable();
    typeName = StoredTypeName(TypeOf<Base>());
    return;
  }
  const Instance object = Instance::Of(live);
  json = core::JsonSerializer::ObjectToHashtable(object).value_or(Hashtable());
  // Records the class of the object itself and not Base, so that Decode can create the same class
  // with its own fields.
  typeName = StoredTypeName(*object.type);
}

// Rebuilds the live object from the table. An unknown class leaves it null without an error, while
// a known class that does not derive from Base throws.
template <class Base>
void StoredCustomData<Base>::Decode() {
  // Cleared first, so neither the early return nor an exception leaves an object from earlier data
  // behind.
  live = nullptr;
  // Data without a class name is read as the base class.
  const base::Type* type = typeName.empty() ? &TypeOf<Base>() : StoredType();
  if (!type) return;
  if (!type->IsA(TypeOf<Base>())) {
    throw InvalidCastError("The stored custom data of class " + typeName + " is no " + TypeOf<Base>().name);
  }
  const Instance object = core::JsonSerializer::HashtableToObject(*type, json);
  // If the table yields no object, a default base object stands in, so a known class does not end
  // with a null live object.
  live = object ? object.template As<Base>() : std::make_shared<Base>();
  if (!live) throw InvalidCastError("The stored custom data of class " + typeName + " is no " + TypeOf<Base>().name);
}

// The template bodies are in this file, so other files can link only against the instantiations
// named here. Another base class needs its own line.
template class StoredCustomData<FeatureInstanceCustomData>;
template class StoredCustomData<FeatureTypeCustomData>;

ActivatedFeatureInstanceData::ActivatedFeatureInstanceData(
    std::shared_ptr<FeatureInstanceCustomData> featureInstanceCustomData,
    std::shared_ptr<liveops::FeatureInstanceActivationData> featureInstanceActivationData)
    : FeatureInstanceActivationData(std::move(featureInstanceActivationData)) {
  if (!featureInstanceCustomData) throw ArgumentError("featureInstanceCustomData");
  // Tests the member and not the parameter: the initializer list has already moved the parameter,
  // which is null by now.
  if (!FeatureInstanceActivationData) throw ArgumentError("featureInstanceActivationData");
  live = std::move(featureInstanceCustomData);
}

// Throws instead of returning null when the activation or its record is absent, so callers may use
// the result directly. It is a reference into the activation and is valid only while that stands.
const FeaturePtr& ActivatedFeatureInstanceData::FeatureData() const {
  if (!FeatureInstanceActivationData || !FeatureInstanceActivationData->ActivatedFeatureData) {
    throw NullError("A feature instance without its activation");
  }
  return FeatureInstanceActivationData->ActivatedFeatureData;
}

// The live object is not listed, only its table and class name. Encode must therefore run before
// writing, and Decode after reading.
void ActivatedFeatureInstanceData::Describe(TypeBuilder<ActivatedFeatureInstanceData>& type) {
  using T = ActivatedFeatureInstanceData;
  type.Base<IJsonSerializationCallback>()
      .Json("ficd", &T::json)
      .Json("cdt", &T::typeName)
      .Json("fiad", &T::FeatureInstanceActivationData);
}

FeatureTypeData::FeatureTypeData(std::shared_ptr<FeatureTypeCustomData> customData) {
  if (!customData) throw ArgumentError("customData");
  live = std::move(customData);
}

// Has the same pair of table and class name as a single instance, here for the whole type, with
// the activated instances beside it. The table's key differs from the one used for instances, so
// the two are not interchangeable.
void FeatureTypeData::Describe(TypeBuilder<FeatureTypeData>& type) {
  using T = FeatureTypeData;
  type.Base<IJsonSerializationCallback>()
      .Json("fhpsb", &T::json)
      .Json("cdt", &T::typeName)
      .Json("afid", &T::ActivatedFeatureInstanceDatas);
}

void FeatureNotificationSettings::Describe(TypeBuilder<FeatureNotificationSettings>& type) {
  using T = FeatureNotificationSettings;
  type.Json("NotificationsEnabled", &T::NotificationsEnabled).Json("NotificationTimes", &T::NotificationTimes);
}

}  // namespace tobrin::liveops
