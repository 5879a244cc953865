#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/ordered_map.h"
#include "playerdata/settings/settings_provider.h"

namespace tobrin::playerdata {

// The player's facts that friends see ("commonPublic", kept flat in the public table).
struct PublicUserSettings final : IPersistableStateOf<PublicUserSettings> {
  static void Describe(TypeBuilder<PublicUserSettings>& type);
  // Everything comes from the newest copy but the farthest level this device has reached.
  void MergeFromOther(const PublicUserSettings& newest, const PublicUserSettings* last) override;

  float TotalSecondsPlayed = 0;
  int SessionsPlayed = 0;
  int LatestUnlockedLevel = 0;  // where friends see the player's avatar
  int MaxReachedLevel = 0;
  int CompletedQuestNumber = 0;
  bool UserIsVip = false;
  int PlayingInChallengeVersion = -1;
  int HighestCompletedChallengeLevel = -1;
};

// One-time rewards that stay consumed on every device once consumed on one ("privateSettings", kept flat).
struct PrivateUserSettings final : IPersistableStateOf<PrivateUserSettings> {
  static void Describe(TypeBuilder<PrivateUserSettings>& type);
  void MergeFromOther(const PrivateUserSettings& newest, const PrivateUserSettings* last) override;

  bool LikeUsFreeBeeConsumed = false;
  bool FollowUsFreeBeeConsumedTwitter = false;
  bool FollowFreeBeeConsumedInstagram = false;
  bool FollowFreeBeeConsumedYoutube = false;
};

// The store's working copy of a cloud record, with the same keys.
struct CloudUserSettings {
  static void Describe(TypeBuilder<CloudUserSettings>& type);

  std::optional<std::string> CloudId;
  std::optional<std::string> UserId;
  int Version = 0;
  Hashtable Private;
  Hashtable Public;
};

struct LocalUserSettings {
  PrivateUserSettings Private;
  PublicUserSettings Public;
};

enum class VisibilityState { Hidden, Advanced, Always };

// Descriptive marks for provider fields, for tools; the store does not read them.
struct CategoryAttribute {
  std::string_view Name;
};
struct VisibilityAttribute {
  VisibilityState State = VisibilityState::Always;
};

// The booster provider ("bo"). The live counts are in the inventory; `Inventory` is an earlier stock that is still
// merged and compared so that older saves keep their layout, and `NeedAttention` marks the kinds new to the player.
struct BoostManagerPersistableState final : IPersistableStateOf<BoostManagerPersistableState> {
  static void Describe(TypeBuilder<BoostManagerPersistableState>& type);
  // A count changes by what the other side gained since the last merge, and never below 0; without a last merge the
  // larger count wins. The marks stay this device's.
  void MergeFromOther(const BoostManagerPersistableState& newest, const BoostManagerPersistableState* last) override;
  // Compares the counts only.
  bool DataEqual(const BoostManagerPersistableState& other) const;

  OrderedMap<std::string, int> Inventory;
  OrderedMap<std::string, int> NeedAttention;
};

// The ticket tournament's provider ("tu"): whether it has been opened to the player, and its own lives. As with
// boosters, its ticket counts live in the inventory at run time, which merges them.
struct TournamentManagerPersistableState final : IPersistableStateOf<TournamentManagerPersistableState> {
  static void Describe(TypeBuilder<TournamentManagerPersistableState>& type);
  // Each member becomes the larger of the two.
  void MergeFromOther(const TournamentManagerPersistableState& newest,
                      const TournamentManagerPersistableState* last) override;
  bool DataEqual(const TournamentManagerPersistableState& other) const;

  int TournamentUnlocked = 0;  // 1 once the unlock popup has been decided on
  int Lives = 3;
  int BronzeTickets = 0;
  int SilverTickets = 0;
  int GoldTickets = 0;
};

}  // namespace tobrin::playerdata
