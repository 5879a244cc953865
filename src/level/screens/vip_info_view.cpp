/*
 * Fills a price label when the view loads and turns its two buttons into a closing result; the
 * purchase itself is not made here. The second class works out a legal page's address at the
 * moment of the click, first from the remote configuration, then from a built-in path. Managers
 * are looked up on each call and not kept, so an absent one leads to a fallback value.
 */
#include "level/screens/vip_info_view.h"

#include "analytics/privacy/age_info.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/tools/url_helper.h"
#include "economy/purchasing/products.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/constants/constants.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {
namespace {

using analytics::AgeInfo::AgeInfoConfig;

// Null when no configuration manager is registered, so callers test the result before they read an
// address from it.
std::shared_ptr<const AgeInfoConfig> AgeInfo() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  return configuration ? configuration->GetConfig<AgeInfoConfig>() : nullptr;
}

// The configured address, or the studio's own page on its web service.
std::string AddressOr(const std::string& configured, std::string_view builtInPath) {
  // An empty string counts as not configured. The path is joined without a separator, so it has to
  // bring its own leading slash.
  return configured.empty() ? Constants::CLOUD_URL + std::string(builtInPath) : configured;
}

}  // namespace

void VIPInfoView::Describe(TypeBuilder<VIPInfoView>& type) {
  using T = VIPInfoView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.VIPInfoView")
      .Field("price", &T::price)
      .Handler("ButtonBuyClicked", &T::ButtonBuyClicked)
      .Handler("Dismiss", &T::Dismiss);
}

void VIPInfoView::ViewLoad(const views::ViewParameters&) { price->SetText(PriceText()); }

std::string VIPInfoView::PriceText() {
  const auto* shop = ManagerRepository::Find<economy::IShopManager>();
  const auto* products = ManagerRepository::Find<economy::IProducts>();
  // Both are needed: the shop supplies the item and the products turn it into a formatted price.
  if (!shop || !products) return "-";
  const std::optional<economy::ShopItem> item = shop->GetShopItem(economy::ShopItemIdentifier::Vip);
  return item ? item->FormattedPricePreferIAP(*products) : "-";
}

void VIPInfoView::ButtonBuyClicked() {
  // A tap that arrives while the view is closing is ignored, so the first result stands: buy
  // followed by dismiss still closes with 1.
  if (!IsClosing()) Close(1);
}

void VIPInfoView::Dismiss() {
  if (!IsClosing()) Close(0);
}

void VashtorURL::Describe(TypeBuilder<VashtorURL>& type) {
  using T = VashtorURL;
  type.Base<Component>()
      .FullName("TobrinNomwick.VashtorURL")
      .Handler("OnInformationVashtor", &T::OnInformationVashtor)
      .Handler("OnPrivacyVashtor", &T::OnPrivacyVashtor);
}

std::string VashtorURL::TermsOfServiceAddress() {
  const auto config = AgeInfo();
  return AddressOr(config ? config->TermsOfServiceURL : "", "/legal/tos.html");
}

std::string VashtorURL::PrivacyPolicyAddress() {
  const auto config = AgeInfo();
  return AddressOr(config ? config->PrivacyPolicyURL : "", "/legal/privacy.html");
}

void VashtorURL::OnInformationVashtor() { core::URLHelper::OpenURL(TermsOfServiceAddress()); }
void VashtorURL::OnPrivacyVashtor() { core::URLHelper::OpenURL(PrivacyPolicyAddress()); }

}  // namespace tobrin::level
