#include "features/types.h"

#include "features/celebrations/celebration_view.h"
#include "features/offers/piggy_bank.h"

namespace tobrin::features {

void RegisterFeaturesTypes(TypeRegistry& types) {
  types.Add<CelebrationManager, CelebrationItem, CelebrationTrophy, CelebrationSongItem, CelebrationView>();
  types.Add<PiggyBankConfig, PiggyBankPersistableState, PiggyBankBasicEvent, PiggyBankContentClaimedEvent,
            PiggyBankContentPurchasedEvent, PiggyBankManager>();
}

}  // namespace tobrin::features
