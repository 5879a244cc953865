#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/type.h"

namespace tobrin::features {

// Named attention marks that stay on the device, such as the dot on the daily quest button. The whole set is kept as
// one signed text, a JSON object from name to amount, and written again after every change.
class BadgeManager final : public Object {
 public:
  static void Describe(TypeBuilder<BadgeManager>& type);

  static constexpr std::string_view DAILY_QUESTLEVEL_READY_TO_PLAY = "daily_questlevel_ready_to_play";
  static constexpr std::string_view kPersistKey = "BadgeManagerPersistState";

  // Reads the stored badges; a missing, unsigned or unreadable text gives none.
  BadgeManager();

  void SetBadge(std::string_view name, int amount);
  void ClearBadge(std::string_view name);
  // 0 for a name that is not set.
  int GetBadgeAmount(std::string_view name) const;

  // The name and its new amount, 0 after a clear.
  Event<std::string_view, int> BadgeStateChanged;

 private:
  void Store() const;

  std::map<std::string, int, std::less<>> badges;
};

}  // namespace tobrin::features
