/*
 * Turns the web service's profile and avatar records into the module's own, describes them for
 * JSON and holds the current profile in a cache. Data runs from the DTOs through the From
 * functions into a ProfileData, which a Profile wraps and a cache holds; the local cache also
 * writes it to storage. One shared null profile, compared by address, stands for absence. A
 * shipped asset picks a random name and avatar.
 */
#include "accounts/profile/profile.h"

#include <fmt/format.h>

#include "cloud/api/profiles.h"
#include "core/json/json_marks.h"
#include "core/json/json_serializer.h"
#include "engine/scene/random.h"

namespace tobrin::accounts {
namespace {

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// Both checks are needed: a Profile made from empty data is not the shared null object, so only
// its id gives it away, and CloudProfileCache may hold a null pointer, which IsNull catches before
// Id() is called.
bool IsValid(const std::shared_ptr<IProfile>& profile) { return !Profile::IsNull(profile) && !profile->Id().empty(); }

}  // namespace

void AvatarFeatures::Describe(TypeBuilder<AvatarFeatures>& type) { type.Json("frame", &AvatarFeatures::Frame); }

void Avatar::Describe(TypeBuilder<Avatar>& type) {
  type.Json("_id", &Avatar::Id).Json("type", &Avatar::Type).Json("features", &Avatar::Features);
}

Avatar Avatar::Null() { return {.Id = "", .Type = "", .Features = Hashtable()}; }

Avatar Avatar::From(const std::optional<cloud::AvatarDTO>& avatar) {
  if (!avatar) return Null();
  Avatar converted{.Id = avatar->Value, .Type = avatar->Type, .Features = avatar->Features.value_or(Hashtable())};
  // The typed reading is an addition, not a replacement: a table whose "frame" is "gold" gives
  // DefaultFeatures a Frame of "gold" and stays whole in Features.
  if (avatar->Features) {
    if (const auto features = JsonSerializer::HashtableToObject<AvatarFeatures>(*avatar->Features)) {
      converted.DefaultFeatures = *features;
    }
  }
  return converted;
}

void ProfileData::Describe(TypeBuilder<ProfileData>& type) {
  type.Json("_id", &ProfileData::Id)
      .Json("name", &ProfileData::Name, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("avatar", &ProfileData::Avatar)
      .Json("country", &ProfileData::Country)
      .Json("userId", &ProfileData::UserId)
      .Json("deviceId", &ProfileData::DeviceId)
      .Json("publicData", &ProfileData::PublicData);
}

ProfileData ProfileData::Null() {
  return {.Id = "",
          .Name = "",
          .Avatar = accounts::Avatar::Null(),
          .Country = "",
          .UserId = "",
          .DeviceId = "",
          .PublicData = Hashtable()};
}

ProfileData ProfileData::From(const cloud::ProfileDTO& profile) {
  return {.Id = profile.Id,
          .Name = profile.UserName,
          .Avatar = accounts::Avatar::From(profile.Avatar),
          .Country = profile.Country,
          .UserId = profile.UserId,
          .DeviceId = profile.DeviceId,
          .PublicData = profile.PublicData.value_or(Hashtable())};
}

const std::shared_ptr<IProfile>& Profile::Null() {
  // One object serves the whole program, because IsNull compares addresses. Its record can be
  // reached through GetProfileData, so code must not write to it.
  static const std::shared_ptr<IProfile> null = std::make_shared<Profile>(ProfileData::Null());
  return null;
}

std::optional<std::string> Profile::GetKeyForPublicDataType(const Type& publicDataType) {
  const auto* mark = publicDataType.marks.Find<PublicDataAttribute>();
  return mark ? std::optional(mark->Key) : std::nullopt;
}

std::string Profile::ToString() const {
  // Stricter than IsValid, which asks for an id only. Id "p7" with the name "Ann" gives 'Ann (ID:
  // p7)', quotes included.
  if (!HasText(data->Id) || !HasText(data->Name)) return "Invalid profile";
  return fmt::format("'{} (ID: {})'", *data->Name, *data->Id);
}

LocalProfileCache::LocalProfileCache(std::shared_ptr<platform::ILocalStorageObject<ProfileData>> storage)
    : storage(std::move(storage)) {
  ProfileData stored = this->storage->Load();
  if (HasText(stored.Id)) {
    profile = std::make_shared<Profile>(std::move(stored));
  } else {
    SetProfile(Profile::Null());
  }
}

bool LocalProfileCache::HasValidProfile() const { return IsValid(profile); }

void LocalProfileCache::SetProfile(std::shared_ptr<IProfile> newProfile) {
  // A null pointer becomes the null profile, so GetProfile never returns a null pointer. The save
  // below runs on each call, so Clear overwrites the stored record with empty texts.
  profile = newProfile ? std::move(newProfile) : Profile::Null();
  storage->Save(profile->GetProfileData());
}

bool CloudProfileCache::HasValidProfile() const { return IsValid(profile); }

void DefaultProfileData::Describe(TypeBuilder<DefaultProfileData>& type) {
  type.Base<Asset>()
      .Field("defaultProfileAvatarType", &DefaultProfileData::defaultProfileAvatarType)
      .Field("defaultProfileAvatarIds", &DefaultProfileData::defaultProfileAvatarIds)
      .Field("defaultProfileNames", &DefaultProfileData::defaultProfileNames);
}

// The shipped lists are never empty; a bundle that empties one gives the player no name rather than a crash.
std::string DefaultProfileData::GetDefaultProfileName() const {
  if (defaultProfileNames.empty()) return "";
  return defaultProfileNames[Random::Range(0, static_cast<int>(defaultProfileNames.size()))];
}

Avatar DefaultProfileData::GetDefaultProfileAvatar() const {
  // With no ids to choose from, the avatar still has its type but an unset Id.
  Avatar avatar{.Type = defaultProfileAvatarType};
  if (!defaultProfileAvatarIds.empty()) {
    avatar.Id = defaultProfileAvatarIds[Random::Range(0, static_cast<int>(defaultProfileAvatarIds.size()))];
  }
  return avatar;
}

}  // namespace tobrin::accounts
