#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/ref.h"
#include "base/routine.h"
#include "cloud/user/cloud_user.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"

namespace tobrin::map {

// A portrait beside a level dot: the player's own, a friend's or a competitor's, with a background that points at the
// dot from either side, a VIP mark and room for a feature's icons.
class MapAvatar : public Component {
 public:
  enum class BackgroundSide { Left = 0, None = 1, Right = 2 };

  // Where an avatar learns who it shows.
  class IDataRetriever {
   public:
    virtual ~IDataRetriever() = default;
    virtual std::optional<cloud::CloudUser> GetCachedMe() const = 0;
    virtual std::optional<std::string> GetCloudDeviceId() const = 0;
    // Whether the social network session is valid, and the signed-in player's own social network id.
    virtual bool IsSocialSessionValid() const = 0;
    virtual std::optional<std::string> GetCachedSocialUserId() const = 0;
    virtual bool IsPlayerVIP() const = 0;
    virtual bool GetVIPStatusForCloudUser(const std::optional<cloud::CloudUser>& cloudUser) const = 0;
  };

  static void Describe(TypeBuilder<MapAvatar>& type);

  Ref<SceneObject> portrait;          // the picture of the person
  Ref<SceneObject> portraitProgress;  // shown while a picture loads
  Ref<SceneObject> backgroundLeft;
  Ref<SceneObject> backgroundRight;
  Ref<SceneObject> backgroundNone;
  Ref<SceneObject> vipPivot;
  Ref<UILayout> additionalIconsLayout;

  void Initialize(std::shared_ptr<const IDataRetriever> retriever, std::optional<cloud::CloudUser> cloudUser,
                  std::optional<std::string> deviceId);
  bool IsMe() const;
  virtual void UpdatePortrait();
  void SetVIP(bool isVIP);
  void SetSide(BackgroundSide side);
  BackgroundSide Side() const { return side; }
  void AddAdditionalIcon(const std::string& iconType, const std::shared_ptr<const Template>& iconTemplate);
  void RemoveAdditionalIcon(const std::string& iconType);
  void ClearAllAdditionalIcons();

  const std::optional<cloud::CloudUser>& CloudUser() const { return cloudUser; }
  const std::optional<std::string>& DeviceId() const { return deviceId; }

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void ResetPortrait();
  void LoadPortrait(const std::string& socialId);
  Routine ShowPortrait(Ref<ui::UITextureQuad> face, std::string socialId);

  std::shared_ptr<const IDataRetriever> retriever;
  std::optional<cloud::CloudUser> cloudUser;
  std::optional<std::string> deviceId;
  std::map<std::string, Ref<SceneObject>> additionalIcons;
  BackgroundSide side = BackgroundSide::None;
  bool showsPortrait = false;
  std::string portraitId;
  std::shared_ptr<Texture> defaultPortrait;
};

// The marker of avatars merged on one dot: "+3".
class ExtraAvatar final : public Component {
 public:
  static void Describe(TypeBuilder<ExtraAvatar>& type);

  Ref<UILabel> playerCount;
};

}  // namespace tobrin::map
