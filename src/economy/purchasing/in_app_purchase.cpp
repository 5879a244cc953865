#include "economy/purchasing/in_app_purchase.h"

#include "base/type_builder.h"

namespace tobrin::economy {

// "receipt" is the key of the readable record in purchases stored by earlier versions.
void TransactionData::Describe(TypeBuilder<TransactionData>& type) {
  type.Json("id", &TransactionData::Id).Json("receipt", &TransactionData::Info);
}

void InAppPurchasePersistableState::Describe(TypeBuilder<InAppPurchasePersistableState>& type) {
  type.Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"iap", false})
      .Json("pu", &InAppPurchasePersistableState::IsPayingUser);
}

}  // namespace tobrin::economy
