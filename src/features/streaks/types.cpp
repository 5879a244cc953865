/*
 * Enters the types of the piggy bank and hot streak features into the type registry that the
 * caller passes in. The piggy bank goes in with two calls, one for its data, events and manager
 * and one for its views and popups, while the hot streaks use a single call for both kinds.
 * Nothing is kept here: the registry is the only thing changed.
 */
#include "features/streaks/types.h"

#include "base/type_builder.h"
#include "features/streaks/hot_streak.h"
#include "features/streaks/hot_streak_views.h"
#include "features/streaks/piggy_bank.h"
#include "features/streaks/piggy_bank_map.h"
#include "features/streaks/piggy_bank_views.h"

namespace tobrin::features {

void RegisterStreakTypes(TypeRegistry& types) {
  types.Add<PiggyBankConfig, PiggyBankPersistableState, PiggyBankBasicEvent, PiggyBankContentClaimedEvent,
            PiggyBankContentPurchasedEvent, PiggyBankManager>();
  types.Add<PiggyBankView, PiggyBankViewExtension, PiggyBankTutorialView, PiggyBankTutorialViewExtensions,
            PiggyBankOfferView, PiggyBankOfferViewExtensions, PiggyBankTutorialPopup, PiggyBankFreeOpenPopup,
            PiggyBankIcon, PiggyBankSideMapButton, PiggyBankMapButton, PiggyBankCollectorView,
            PiggyBankVisualSettings>();
  types.Add<HotStreakTier, HotStreakConfig, HotStreakMetaData, HotStreakInstanceCustomData, HotStreakTypeCustomData,
            HotStreakBasicEven, HotStreakTierReached, HotStreakLost, HotStreakManager, HotStreakStartPopup,
            HotStreakProgressPopup, HotStreakSessionPopup, HotStreakSpeedometer, HotStreakBonus, HotStreakMapButton,
            TNWHotStreakMapButton, HotStreakProgressView, TNWHotStreakProgressView>();
}

}  // namespace tobrin::features
