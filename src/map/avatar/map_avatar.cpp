/*
 * Runs one person's portrait bubble: Initialize stores whose it is, then chooses the picture and
 * the VIP mark. The picture passes through UpdatePortrait and LoadPortrait to the ShowPortrait
 * routine, which waits for the portrait loader. These share portraitId, the person wanted now, so
 * that a late picture of someone else is dropped. Extra icons are held in a map by type, which
 * allows one of each.
 */
#include "map/avatar/map_avatar.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "social/portraits/portraits.h"
#include "ui/common/shown.h"
#include "ui/widgets/quads.h"

namespace tobrin::map {

void MapAvatar::Describe(TypeBuilder<MapAvatar>& type) {
  using T = MapAvatar;
  type.FullName("MapAvatar")
      .Base<Component>()
      .Field("portrait", &T::portrait)
      .Field("portraitProgress", &T::portraitProgress, MayBeEmpty{})
      .Field("backgroundLeft", &T::backgroundLeft, MayBeEmpty{})
      .Field("backgroundRight", &T::backgroundRight, MayBeEmpty{})
      .Field("backgroundNone", &T::backgroundNone, MayBeEmpty{})
      .Field("vipPivot", &T::vipPivot, MayBeEmpty{})
      .Field("additionalIconsLayout", &T::additionalIconsLayout, MayBeEmpty{});
}

void MapAvatar::OnCreate() { SetShown(vipPivot, false); }

// ShowPortrait hides the indicator only at its end, so one left on by an earlier load is cleared
// whenever the avatar is enabled.
void MapAvatar::OnEnable() { SetShown(portraitProgress, false); }

// The members are stored first because UpdatePortrait and IsMe read them. Without a retriever the
// picture and the VIP mark stay as they are.
void MapAvatar::Initialize(std::shared_ptr<const IDataRetriever> dataRetriever, std::optional<cloud::CloudUser> user,
                           std::optional<std::string> id) {
  retriever = std::move(dataRetriever);
  cloudUser = std::move(user);
  deviceId = std::move(id);
  UpdatePortrait();
  if (retriever) SetVIP(IsMe() ? retriever->IsPlayerVIP() : retriever->GetVIPStatusForCloudUser(cloudUser));
}

// Compares devices, not cloud users. Both ids must be present, so an avatar without a device id,
// as the friends' provider supplies, never counts as the player.
bool MapAvatar::IsMe() const {
  if (!retriever) return false;
  const std::optional<std::string> ownDevice = retriever->GetCloudDeviceId();
  return ownDevice && deviceId && *ownDevice == *deviceId;
}

void MapAvatar::UpdatePortrait() {
  if (!retriever) return;
  if (!retriever->IsSocialSessionValid()) return ResetPortrait();
  if (IsMe()) {
    // With no cached id the player's own bubble is left as it is, not reset.
    if (const std::optional<std::string> own = retriever->GetCachedSocialUserId()) LoadPortrait(*own);
    return;
  }
  if (!cloudUser) return ResetPortrait();
  LoadPortrait(cloudUser->ExternalId);
}

// Clearing portraitId also cuts off a load under way: its callback finds a different id and drops
// the texture.
void MapAvatar::ResetPortrait() {
  showsPortrait = false;
  portraitId.clear();
  SetShown(portrait, false);
  SetShown(portraitProgress, false);
}

// The picture covers the face once the network has one; until then, and without one, the face stays.
void MapAvatar::LoadPortrait(const std::string& socialId) {
  auto* loader = ManagerRepository::Find<social::IPortraitLoader>();
  const Ref<ui::UITextureQuad> face = portrait ? portrait->GetComponent<ui::UITextureQuad>() : nullptr;
  if (!loader || !face || socialId.empty()) return ResetPortrait();
  // The same person is already shown or loading, so repeated updates start no second load.
  if (showsPortrait && portraitId == socialId) return;
  // Taken once, before the first downloaded picture is set; later the material could hold
  // somebody's portrait.
  if (!defaultPortrait) {
    const auto material = face->GetMaterial();
    defaultPortrait = material ? material->mainTexture : nullptr;
  }
  // Another person's picture never stays on a bubble that now shows someone else.
  if (portraitId != socialId && defaultPortrait) face->SetTexture(defaultPortrait);
  // Set before the routine starts, because its callback accepts a texture only while portraitId
  // matches.
  showsPortrait = true;
  portraitId = socialId;
  portrait->SetActive(true);
  StartRoutine(ShowPortrait(face, socialId));
}

Routine MapAvatar::ShowPortrait(Ref<ui::UITextureQuad> face, std::string socialId) {
  SetShown(portraitProgress, true);
  // The avatar and its face may be destroyed during the wait, so both are held as Ref and tested
  // before use.
  const Ref<MapAvatar> self = this;
  co_yield ManagerRepository::Get<social::IPortraitLoader>().LoadPortrait(
      socialId, [self, face, socialId](const std::optional<std::string>& error, std::shared_ptr<Texture> texture) {
        // If A is requested and then B, portraitId is B's when A's texture arrives, and that
        // texture is dropped.
        if (!self || !face || error || !texture || self->portraitId != socialId) return;
        face->SetColor(Color::White());
        face->SetTexture(std::move(texture));
      });
  if (self && portraitProgress) portraitProgress->SetActive(false);
}

void MapAvatar::SetVIP(bool isVIP) {
  if (vipPivot && vipPivot->IsActiveSelf() != isVIP) vipPivot->SetActive(isVIP);
}

void MapAvatar::SetSide(BackgroundSide newSide) {
  side = newSide;
  SetShown(backgroundLeft, newSide == BackgroundSide::Left);
  SetShown(backgroundRight, newSide == BackgroundSide::Right);
  SetShown(backgroundNone, newSide == BackgroundSide::None);
}

void MapAvatar::AddAdditionalIcon(const std::string& iconType, const std::shared_ptr<const Template>& iconTemplate) {
  if (!additionalIconsLayout) return;
  // A second call with the same type keeps the existing icon and only runs the layout again.
  if (!additionalIcons.contains(iconType) && iconTemplate) {
    const Ref<SceneObject> icon = iconTemplate->Instantiate(additionalIconsLayout->Owner());
    icon->SetLayerRecursively(Owner().Layer());
    additionalIcons[iconType] = icon;
  }
  additionalIconsLayout->Layout();
}

void MapAvatar::RemoveAdditionalIcon(const std::string& iconType) {
  const auto icon = additionalIcons.find(iconType);
  if (icon == additionalIcons.end()) return;
  // The object may already be gone; the entry is erased either way, so the type can be added
  // again.
  if (icon->second) icon->second->Destroy();
  additionalIcons.erase(icon);
}

void MapAvatar::ClearAllAdditionalIcons() {
  for (const auto& [name, icon] : additionalIcons) {
    if (icon) icon->Destroy();
  }
  additionalIcons.clear();
}

void ExtraAvatar::Describe(TypeBuilder<ExtraAvatar>& type) {
  type.FullName("ExtraAvatar").Base<Component>().Field("playerCount", &ExtraAvatar::playerCount);
}

}  // namespace tobrin::map
