#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/type_builder.h"
#include "core/json/json_serializer.h"
#include "engine/scene/asset.h"
#include "platform/storage/local_storage_object.h"

// The player's public face at the web service: a name, an avatar and a table that other players may read.
namespace tobrin::cloud {
struct ProfileDTO;
struct AvatarDTO;
}  // namespace tobrin::cloud

namespace tobrin::accounts {

// Marks a class whose objects are filed in a profile's public table, under this key:
//
//   type.Mark(PublicDataAttribute{"badges"})
struct PublicDataAttribute {
  std::string Key;
};

struct AvatarFeatures {
  static void Describe(TypeBuilder<AvatarFeatures>& type);
  std::string Frame;
};

struct Avatar {
  static void Describe(TypeBuilder<Avatar>& type);
  // Id and type empty, an empty table of features.
  static Avatar Null();
  static Avatar From(const std::optional<cloud::AvatarDTO>& avatar);

  std::optional<std::string> Id;
  std::optional<std::string> Type;  // "game" for one of the game's own, "facebook" for the player's portrait
  std::optional<Hashtable> Features;
  // What the service last gave as features; not stored, and empty features without that.
  std::optional<AvatarFeatures> DefaultFeatures;

  // The features table read as a T by the JSON mapper; empty when there is none.
  template <class T>
  static std::shared_ptr<T> GetAvatarFeatures(const std::optional<Hashtable>& features) {
    return features ? JsonSerializer::HashtableToObject<T>(JsonValue(*features)) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetAvatarFeatures() const {
    return GetAvatarFeatures<T>(Features);
  }
};

struct ProfileData {
  static void Describe(TypeBuilder<ProfileData>& type);
  // Empty texts, the null avatar and an empty table.
  static ProfileData Null();
  static ProfileData From(const cloud::ProfileDTO& profile);

  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::optional<accounts::Avatar> Avatar;
  std::optional<std::string> Country;
  std::optional<std::string> UserId;
  std::optional<std::string> DeviceId;
  std::optional<Hashtable> PublicData;
};

class IProfile {
 public:
  virtual ~IProfile() = default;
  virtual std::string Id() const = 0;
  virtual std::string Name() const = 0;
  virtual accounts::Avatar GetAvatar() const = 0;
  virtual std::string Country() const = 0;
  virtual Hashtable PublicData() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string DeviceId() const = 0;
  // The live record: changing it changes the profile.
  virtual ProfileData& GetProfileData() const = 0;
  virtual std::string ToString() const = 0;

  // The entry of the public table under T's key, read as a T by the JSON mapper; empty when there is none.
  template <class T>
  std::shared_ptr<T> GetPublicData() const;
};

class Profile final : public IProfile {
 public:
  // The absence of a profile. Whether a profile is it is a question of identity, never of contents.
  static const std::shared_ptr<IProfile>& Null();
  static bool IsNull(const std::shared_ptr<IProfile>& profile) { return !profile || profile == Null(); }
  // The key of the type's own PublicDataAttribute, not one of its bases'; none without one.
  static std::optional<std::string> GetKeyForPublicDataType(const Type& publicDataType);

  explicit Profile(ProfileData profileData) : data(std::make_shared<ProfileData>(std::move(profileData))) {}

  std::string Id() const override { return data->Id.value_or(""); }
  std::string Name() const override { return data->Name.value_or(""); }
  accounts::Avatar GetAvatar() const override { return data->Avatar.value_or(Avatar::Null()); }
  std::string Country() const override { return data->Country.value_or(""); }
  Hashtable PublicData() const override { return data->PublicData.value_or(Hashtable()); }
  std::string UserId() const override { return data->UserId.value_or(""); }
  std::string DeviceId() const override { return data->DeviceId.value_or(""); }
  ProfileData& GetProfileData() const override { return *data; }
  std::string ToString() const override;

 private:
  std::shared_ptr<ProfileData> data;
};

template <class T>
std::shared_ptr<T> IProfile::GetPublicData() const {
  const std::optional<std::string> key = Profile::GetKeyForPublicDataType(TypeOf<T>());
  if (!key) return nullptr;
  const Hashtable table = PublicData();
  const JsonValue* entry = table.Find(*key);
  if (!entry || !entry->IsMap()) return nullptr;
  return JsonSerializer::HashtableToObject<T>(*entry);
}

class IProfileCache {
 public:
  virtual ~IProfileCache() = default;
  // Not the null profile, and with an id.
  virtual bool HasValidProfile() const = 0;
  virtual std::shared_ptr<IProfile> GetProfile() const = 0;
  virtual void SetProfile(std::shared_ptr<IProfile> profile) = 0;
  virtual void Clear() = 0;
};

// Kept in the signed preference ("ProfileSynchronization", "localProfileStorage") across runs.
class LocalProfileCache final : public IProfileCache {
 public:
  explicit LocalProfileCache(std::shared_ptr<platform::ILocalStorageObject<ProfileData>> storage);
  bool HasValidProfile() const override;
  std::shared_ptr<IProfile> GetProfile() const override { return profile; }
  void SetProfile(std::shared_ptr<IProfile> newProfile) override;
  void Clear() override { SetProfile(Profile::Null()); }

 private:
  std::shared_ptr<platform::ILocalStorageObject<ProfileData>> storage;
  std::shared_ptr<IProfile> profile;
};

// In memory, for the run.
class CloudProfileCache final : public IProfileCache {
 public:
  bool HasValidProfile() const override;
  std::shared_ptr<IProfile> GetProfile() const override { return profile; }
  void SetProfile(std::shared_ptr<IProfile> newProfile) override { profile = std::move(newProfile); }
  void Clear() override { profile = Profile::Null(); }

 private:
  std::shared_ptr<IProfile> profile = Profile::Null();
};

class IPublicDataCreator {
 public:
  virtual ~IPublicDataCreator() = default;
  virtual Hashtable Create() = 0;
};

class IPublicDataProvider {
 public:
  virtual ~IPublicDataProvider() = default;
  // A later one replaces the earlier.
  virtual void RegisterDataCreator(std::shared_ptr<IPublicDataCreator> publicDataCreator) = 0;
  virtual void RecreateData() = 0;
  virtual Hashtable GetCachedData() const = 0;
};

// No module files anything in the public table yet, so without a creator it is an empty one.
class PublicDataProvider final : public IPublicDataProvider {
 public:
  void RegisterDataCreator(std::shared_ptr<IPublicDataCreator> publicDataCreator) override {
    creator = std::move(publicDataCreator);
  }
  void RecreateData() override { cached = creator ? creator->Create() : Hashtable(); }
  Hashtable GetCachedData() const override { return cached; }

 private:
  std::shared_ptr<IPublicDataCreator> creator;
  Hashtable cached;
};

class IDefaultProfileFactory {
 public:
  static void Describe(TypeBuilder<IDefaultProfileFactory>& type) {
    type.FullName("QuorvelModules.ProfileSynchronization.IDefaultProfileFactory");
  }
  virtual ~IDefaultProfileFactory() = default;
  virtual std::string GetDefaultProfileName() const = 0;
  virtual Avatar GetDefaultProfileAvatar() const = 0;
};

// The shipped "DefaultProfileData": a name and an avatar for a player who has chosen none.
class DefaultProfileData final : public Asset, public IDefaultProfileFactory {
 public:
  static constexpr std::string_view kResourceName = "DefaultProfileData";
  static void Describe(TypeBuilder<DefaultProfileData>& type);

  std::string GetDefaultProfileName() const override;
  Avatar GetDefaultProfileAvatar() const override;

  std::string defaultProfileAvatarType = "game";
  std::vector<std::string> defaultProfileAvatarIds;
  std::vector<std::string> defaultProfileNames;
};

}  // namespace tobrin::accounts
