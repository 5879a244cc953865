#include "economy/purchasing/in_app_purchase.h"

#include "base/type_builder.h"
#include "platform/device/system_info_helper.h"

namespace tobrin::economy {
namespace {

class FailingPurchaseFlow final : public IPurchaseFlow {
 public:
  Routine Purchase(InAppProduct, EnumeratorResult<PurchaseResult> result) override {
    result.Set({.Status = PurchaseStatus::Failed, .Error = "The store is not available."});
    co_return;
  }
};

}  // namespace

std::string InAppProductQuorvelInfo::IdentifierPrefix() {
  std::string package = SystemInfoHelper::BundleIdentifier();
  for (const std::string_view suffix : {".google", ".amazon"}) {
    if (package.ends_with(suffix)) package.resize(package.size() - suffix.size());
  }
  return package + ".iap.";
}

void TransactionData::Describe(TypeBuilder<TransactionData>& type) {
  type.Json("id", &TransactionData::Id).Json("receipt", &TransactionData::Receipt);
}

void InAppPurchasePersistableState::Describe(TypeBuilder<InAppPurchasePersistableState>& type) {
  type.Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"iap", false})
      .Json("pu", &InAppPurchasePersistableState::IsPayingUser);
}

void NoInAppPurchases::Describe(TypeBuilder<NoInAppPurchases>& type) {
  type.Base<IProducts, IPurchaseFlowFactory, IDeferredPurchaseNotifier>();
}

std::shared_ptr<IPurchaseFlow> NoInAppPurchases::Create() { return std::make_shared<FailingPurchaseFlow>(); }

}  // namespace tobrin::economy
