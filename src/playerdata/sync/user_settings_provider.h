#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/routine.h"

// What the save game needs of the screens above it: the update notice, the choice of save game when another user
// signs in, and the notice before the game quits.
namespace tobrin::playerdata {

enum class LoginPickResult {
  Cancel = 0,    // keep this device's save game, and sign out of the new account
  Continue = 1,  // take the cloud's save game of the new account
};

class IUserSettingsProvider {
 public:
  virtual ~IUserSettingsProvider() = default;
  // Makes the update notice due; it shows at the next placement that lists it.
  virtual void ShowIncompatibilityInfo(std::optional<std::string> minCompatibleVersion) = 0;
  virtual Routine ShowApplicationQuitView() = 0;
  virtual Routine ChooseUserSettingsForUserSwitch(Hashtable localPrivateSettings, Hashtable remotePrivateSettings,
                                                  EnumeratorResult<LoginPickResult> result) = 0;
};

// The state of the update notice, which the placement reads.
struct IncompatibilityState {
  bool ShouldShowIncompatibleView = false;
  std::optional<std::string> MinRequiredVersion;
};

// The gift for the first cloud copy of a save game: a full set of lives and 70 coins, given in the frame in which the
// copy is stored, and celebrated afterwards.
class INewUserSettingsGift {
 public:
  virtual ~INewUserSettingsGift() = default;
  virtual void Give() = 0;
  virtual Routine Celebrate() = 0;
};

}  // namespace tobrin::playerdata
