#pragma once

#include <string>

#include "base/routine.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::progression {
class IMainProgression;
}

namespace tobrin::features {

// The record "WhatsNewConfig".
struct WhatsNewConfig {
  static void Describe(TypeBuilder<WhatsNewConfig>& type);

  int LevelNrRequired = 0;  // the human level that the farthest unlocked one must reach
  bool IsAvailable = false;
};

// Once for each major and minor version of the app, the map shows what is new in it. A player below the required
// level when a version starts never sees that version's news.
class WhatsNewManager final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<WhatsNewManager>& type);

  static constexpr std::string_view kShownKey = "PersistedDidShowWhatsNewForVersion";

  WhatsNewManager(IConfigurationManager& configurationManager, progression::IMainProgression& mainProgression);

  WhatsNewConfig Config() const;
  bool IsEnabledFromServer() const { return Config().IsAvailable; }
  bool ShouldShowPopup() const;
  bool DidShowInThisVersion() const;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  static Routine ShowPopup();

  // "1.23" for version 1.23.4.
  static std::string CurrentVersionIdentifier();

 private:
  IConfigurationManager& configurationManager;
  progression::IMainProgression& mainProgression;
};

// The news; its template is its content.
class WhatsNewView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<WhatsNewView>& type);
  void Dismiss() { Close(0); }
};

}  // namespace tobrin::features
