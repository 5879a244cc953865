/*
 * Fills the parts of a standings row that different competitions share. A derived row that knows a
 * name sets it before AppearAs, which reads the label and puts in a substitute only where it is
 * empty. The account, the social cache and the portrait loader are looked up at each use, and
 * where one is missing the row falls back to its substitutes.
 */
#include "events/leaderboards/leaderboard_item_base.h"

#include "accounts/account/account.h"
#include "base/stand_in_names.h"
#include "boot/managers/manager_repository.h"
#include "core/random/random_helper.h"
#include "social/facebook/facebook_cache.h"
#include "social/portraits/portraits.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::events {

bool LoadSocialPortrait(const Ref<SceneObject>& portrait, std::string_view socialId) {
  auto* loader = ManagerRepository::Find<social::IPortraitLoader>();
  const Ref<social::FacebookPortraitWithProgress> widget =
      portrait ? portrait->GetComponent<social::FacebookPortraitWithProgress>() : nullptr;
  // Everything is checked before anything changes, so a false result leaves the portrait untouched
  // and the caller can show another picture.
  if (socialId.empty() || !loader || !widget) return false;
  portrait->SetActive(true);
  widget->Load(loader, std::string(socialId));
  return true;
}

void TextLabelColors::Describe(TypeBuilder<TextLabelColors>& type) {
  using T = TextLabelColors;
  type.Json("myNameLabelColor", &T::myNameLabelColor)
      .Json("myLevelLabelColor", &T::myLevelLabelColor)
      .Json("nameLabelColor", &T::nameLabelColor)
      .Json("levelLabelColor", &T::levelLabelColor);
}

void LeaderboardItemBase::Describe(TypeBuilder<LeaderboardItemBase>& type) {
  using T = LeaderboardItemBase;
  type.Base<Component>()
      .Field("positionNumber", &T::positionNumber)
      .Field("portrait", &T::portrait)
      .Field("nonFBPortraitTexture", &T::nonFBPortraitTexture)
      .Field("portraitFrameSprite", &T::portraitFrameSprite)
      .Field("userName", &T::userName)
      .Field("score", &T::score)
      .Field("portraitFramesColors", &T::portraitFramesColors)
      .Field("textLabelColors", &T::textLabelColors);
}

void LeaderboardItemBase::SetName(std::string_view playerName, bool isMe) {
  userName->SetText(playerName);
  userName->SetColor(isMe ? textLabelColors.myNameLabelColor : textLabelColors.nameLabelColor);
}

std::string LeaderboardItemBase::GetFirstName(bool isMe, const cloud::CloudUser* user) const {
  std::string name;
  // A given user decides the name even if its display name is empty; the signed-in account is
  // asked only when there is none.
  if (user) {
    name = user->DisplayName;
  } else if (isMe) {
    const auto* account = ManagerRepository::Find<accounts::IAccount>();
    if (const auto own = account ? account->GetCloudUser() : std::nullopt) name = own->DisplayName;
  }
  // Without a space, find gives npos and the whole name stays: "Ann Lee" becomes "Ann", while
  // "Ann" is kept as it is.
  return name.substr(0, name.find(' '));
}

void LeaderboardItemBase::AppearAs(bool isMe, std::string_view facebookId, std::string_view deviceId) {
  // Index 0 is the player's colour and index 1 everyone else's. With fewer than two colours set,
  // the frame keeps the one it has.
  if (portraitFrameSprite && portraitFramesColors.size() >= 2) {
    portraitFrameSprite->SetColor(portraitFramesColors[isMe ? 0 : 1]);
  }
  std::string socialId(facebookId);
  // The player's own entry may come without an id; the cached one then fills in, provided that
  // both the session and the user are valid.
  if (socialId.empty() && isMe) {
    const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
    if (cache && cache->IsSessionValid() && cache->HasValidFacebookUser()) socialId = cache->GetFacebookUser().Id;
  }
  // Each branch switches one picture on and the other off, so a row that is filled again does not
  // show both. If there is no picture for the device, the quad appears with the texture it already
  // has.
  if (LoadSocialPortrait(portrait, socialId)) {
    nonFBPortraitTexture->Owner().SetActive(false);
  } else {
    portrait->SetActive(false);
    if (auto picture = core::RandomHelper::PortraitOf(deviceId)) nonFBPortraitTexture->SetTexture(std::move(picture));
    nonFBPortraitTexture->Owner().SetActive(true);
  }
  if (userName->Text().empty()) SetName(isMe ? views::L::Get("You") : StandInNameOf(deviceId), isMe);
}

}  // namespace tobrin::events
