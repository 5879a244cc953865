#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "cloud/user/cloud_user.h"
#include "engine/scene/component.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UITextureQuad;
}  // namespace tobrin::ui

namespace tobrin::events {

// The name colours of a standings row, the player's own first.
struct TextLabelColors {
  static void Describe(TypeBuilder<TextLabelColors>& type);

  Color myNameLabelColor = Color::White();
  Color myLevelLabelColor = Color::White();  // for rows that show a level
  Color nameLabelColor = Color::White();
  Color levelLabelColor = Color::White();
};

// Loads the social network's picture of `socialId` into the portrait widget on `portrait`. False, and nothing loads,
// without an id, a widget or the social network's portraits.
bool LoadSocialPortrait(const Ref<SceneObject>& portrait, std::string_view socialId);

// A row of a competition's standings: place, portrait in its frame, name and score. Each competition's row derives
// from it and fills it from its own entries.
class LeaderboardItemBase : public Component {
 public:
  static void Describe(TypeBuilder<LeaderboardItemBase>& type);

  // Tinted as the player's own name or another's.
  void SetName(std::string_view playerName, bool isMe);
  // The first word of the user's display name; for the player's own row without a user, that of the signed-in user.
  std::string GetFirstName(bool isMe, const cloud::CloudUser* user) const;

  Ref<ui::UILabel> positionNumber;
  // The social network's picture, for players who have one.
  Ref<SceneObject> portrait;
  // The stand-in picture for everyone else.
  Ref<ui::UITextureQuad> nonFBPortraitTexture;
  Ref<ui::UISprite> portraitFrameSprite;
  Ref<ui::UILabel> userName;
  Ref<ui::UILabel> score;
  // The player's own frame, then everyone else's.
  std::vector<Color> portraitFramesColors;
  TextLabelColors textLabelColors;

 protected:
  // The frame's colour, the portrait (or the same stand-in for the same device every time), and a name for a row that
  // has none: "You" for the player, a stand-in name for others.
  void AppearAs(bool isMe, std::string_view facebookId, std::string_view deviceId);
};

}  // namespace tobrin::events
