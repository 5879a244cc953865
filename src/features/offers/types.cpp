/*
 * Adds the offer feature's types to the type registry, from configuration data and view parts to
 * events, popups and the side button.
 */
#include "features/offers/types.h"

#include "base/type_builder.h"
#include "features/offers/special_offer_view.h"
#include "features/offers/special_offers.h"
#include "features/offers/special_offers_system.h"

namespace tobrin::features {

// The lists are kept by hand. A new type that is to be found through the registry has to be added
// here and its header included above. SpecialOfferButtonController and its factory declare no
// Describe and are not listed.
void RegisterOfferTypes(TypeRegistry& types) {
  types.Add<SpecialOfferCustomData, SpecialOfferInstanceCustomData, SpecialOfferTypeEnum, SpecialOfferTemplate,
            SpecialOfferOverview, SpecialOfferNewPrice, SpecialOfferOldPrice, SpecialOfferDiscount, SpecialOfferTimer,
            SpecialOfferBuyNow, SpecialOfferRewards, SpecialOfferMetaData, SpecialOffersConfig, SpecialOffersHandler>();
  types.Add<SpecialOffersRewardInformationProvider, SpecialOffersSorter, FlowStartedReason, DeactivationReason,
            SpecialOfferBasicEvent, SpecialOfferPurchaseBasicEvent, SpecialOfferActivatedEvent,
            SpecialOfferFlowStartedEvent, SpecialOfferDeactivatedEvent, SpecialOfferBuyStartedEvent,
            SpecialOfferBuyPurchasedEvent, SpecialOfferBuyAbortedEvent, SpecialOfferSelectorNoOfferAvailableEvent,
            RemoveAllSpecialOffersCommandHandler, SpecialOfferView, RewardLayout, SpecialOfferStartSessionPopup,
            SpecialOfferNewOfferPopup, SpecialOfferSideMapButton, SpecialOfferRewardView,
            SpecialOfferRewardViewExtension>();
}

}  // namespace tobrin::features
