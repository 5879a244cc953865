/*
 * Holds the logic behind special offers: reading an offer's data, checking it, choosing which
 * offer to show, switching offers on and off, and reporting all this to analytics. A SpecialOffer
 * keeps little more than a feature instance id and looks its state up in the feature manager on
 * each call, so several objects for one id agree. AvailableSpecialOffers builds these objects and
 * drops the invalid ones, and SpecialOfferSelector picks one using the sorter, the level gate and
 * the global cooldown. OfferActivation pairs each change of state with an event sent through
 * AnalyticsReporter. The cooldown timestamp and pending purchases live in the handler's type data,
 * shared by all offers.
 */
#include "features/offers/special_offers.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/enum_name.h"
#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "core/time/date_helper.h"
#include "platform/storage/player_prefs.h"
#include "views/localization/l.h"

namespace tobrin::features {
namespace {

// A coin price is a whole number of coins, and never below nothing.
std::optional<int> ParseCoinPrice(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end check is what refuses
  // \"12a\" or \"12.5\", which would otherwise read as 12. Empty text and a number too large for
  // int come back as errors, and \"-5\" parses but is refused by the sign check.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

DateTime FromUnixSeconds(int64_t seconds) { return core::DateHelper::GetDateTimeFromUnixTimestamp(seconds); }

// Adds one part per offer in list order, even an empty one, so lists built from the same offers
// line up: the second entry of each is about the second offer.
std::string JoinOffers(const OfferList& offers, const std::function<std::string(const ISpecialOffer&)>& part) {
  std::vector<std::string> parts;
  for (const auto& offer : offers) parts.push_back(part(*offer));
  return Join(parts, ",");
}

}  // namespace

void SpecialOffersRewardInformationProvider::Describe(TypeBuilder<SpecialOffersRewardInformationProvider>& type) {
  type.FullName("Code.System.Providers.SpecialOffersRewardInformationProvider").Base<IRewardInformationProvider>();
}

SpecialOffersRewardInformationProvider::SpecialOffersRewardInformationProvider()
    : boosterIds{"",
                 "ColorDestroyer",
                 "ExtraMoves",
                 "PiecePainter",
                 "PowerPieces",
                 "RadiusDestroyer",
                 "TicketBronze",
                 "TicketGold",
                 "TicketSilver",
                 "UnlimitedLives"} {}

Ref<shop::Rewards::RewardItem> SpecialOffersRewardInformationProvider::GetBoosterItemInstance(
    const economy::ItemAmount& itemAmount) const {
  return shop::Rewards::RewardItemFactory::CreateBoosterItem(itemAmount);
}

bool SpecialOffersRewardInformationProvider::IsCoinItem(const economy::ItemAmount& item) const {
  // A case-sensitive search anywhere in the id, so any id containing \"Coin\" counts as coins. The
  // layout, the coin label and the non-coin count all go by this one test.
  return item.ItemId.find("Coin") != std::string::npos;
}

bool SpecialOffersRewardInformationProvider::AnyCoinItem(const std::vector<economy::ItemAmount>& items) const {
  return std::ranges::any_of(items, [this](const auto& item) { return IsCoinItem(item); });
}

bool SpecialOffersRewardInformationProvider::AnyBoosterItems(const std::vector<economy::ItemAmount>& items) const {
  // Unlike coins, a booster must match one of the listed ids exactly. A new booster has to be
  // added to boosterIds before RewardLayoutCreator will choose a booster layout for it.
  return std::ranges::any_of(
      items, [this](const auto& item) { return std::ranges::find(boosterIds, item.ItemId) != boosterIds.end(); });
}

std::string SpecialOffersRewardInformationProvider::GetFormattedCoinsAmount(
    const std::vector<economy::ItemAmount>& rewards) const {
  // Takes the first coin item in the list: an amount of 500 gives \"x500\". Without coins the text
  // is empty.
  const auto coins = std::ranges::find_if(rewards, [this](const auto& item) { return IsCoinItem(item); });
  return coins == rewards.end() ? std::string() : "x" + std::to_string(coins->Amount);
}

int SpecialOffersRewardInformationProvider::GetAmountOfNonCoinsItems(
    const std::vector<economy::ItemAmount>& rewards) const {
  return static_cast<int>(std::ranges::count_if(rewards, [this](const auto& item) { return !IsCoinItem(item); }));
}

// The feature manager, products and reward information are held by reference and must outlive the
// offer; the handler is shared.
SpecialOffer::SpecialOffer(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler,
                           economy::IProducts& products, const IRewardInformationProvider& rewardInformation,
                           std::string featureInstanceId)
    : featureManager(featureManager),
      handler(std::move(handler)),
      products(products),
      rewardInformation(rewardInformation),
      featureInstanceId(std::move(featureInstanceId)) {}

liveops::InstancePtr SpecialOffer::Instance() const {
  return featureManager.GetActivatedFeature(*handler, featureInstanceId);
}

liveops::FeaturePtr SpecialOffer::Feature() const {
  // An activated instance brings its own feature data, and that is preferred. The feature
  // manager's list is asked only while the offer is not activated.
  if (const auto instance = Instance()) return instance->FeatureData();
  return featureManager.GetFeature(*handler, featureInstanceId);
}

std::shared_ptr<SpecialOfferMetaData> SpecialOffer::GetMetaData() const {
  const auto feature = Feature();
  // Null when the id no longer leads to a feature. The getters that read it turn that into an
  // empty text, an empty list or a default, so they can be called on an offer that has gone.
  return feature ? featureManager.GetFeatureInstanceMetaData<SpecialOfferMetaData>(*feature) : nullptr;
}

void SpecialOffer::Activate() {
  if (const auto feature = Feature()) featureManager.ActivateFeature(handler, feature);
}

bool SpecialOffer::IsActivated() const { return Instance() != nullptr; }

bool SpecialOffer::CanActivate() const {
  const auto feature = Feature();
  return feature && featureManager.CanActivateFeature(*handler, feature);
}

int SpecialOffer::GetLastShowingTimeStamp() const {
  const auto instance = Instance();
  // Zero stands for an offer that is not activated or has no custom data. In the selector's
  // comparison a zero comes before any real time, so an offer not shown yet gets its turn first.
  if (!instance) return 0;
  const auto data = instance->GetCustomInstanceData<SpecialOfferInstanceCustomData>();
  return data ? data->DidShowTimeStamp : 0;
}

void SpecialOffer::SetLastShowingTimeStamp() {
  const auto instance = Instance();
  // The time is stored in the activated instance, so a call before activation records nothing.
  if (!instance) return;
  if (const auto data = instance->GetCustomInstanceData<SpecialOfferInstanceCustomData>()) {
    data->DidShowTimeStamp = featureManager.ServerTime();
  }
}

int SpecialOffer::SecondsLeft() const {
  const auto instance = Instance();
  return instance ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*instance) : 0;
}

std::string SpecialOffer::GetTimeLeft() const {
  const int seconds = SecondsLeft();
  const std::string ended = views::L::Get("Ended");
  // An offer that is not activated has 0 seconds left and so reads as ended. The formatter is
  // given the same localized text.
  return seconds <= 0 ? ended : views::L::FormatSecondsAsColumnSeparated(seconds, ended);
}

std::string SpecialOffer::GetAnalyticsId() const {
  const auto meta = GetMetaData();
  return meta && meta->Overview ? meta->Overview->AnalyticsId : std::string();
}

std::shared_ptr<Texture> SpecialOffer::LoadTexture() const {
  const auto meta = GetMetaData();
  if (!meta || !meta->Overview) return nullptr;
  return featureManager.LoadTextureFromCache(handler, meta->Overview->TextureURL);
}

std::shared_ptr<Texture> SpecialOffer::LoadSideMapButtonTexture() const {
  const auto meta = GetMetaData();
  if (!meta || !meta->Overview) return nullptr;
  return featureManager.LoadTextureFromCache(handler, meta->Overview->SideMapButtonTextureURL);
}

bool SpecialOffer::PendingPurchaseExists() const {
  const auto data = handler->TypeData();
  // Looked up by instance id in the handler's type data, so the answer does not depend on the
  // offer being activated.
  return data && data->HasPendingPurchase(featureInstanceId);
}

void SpecialOffer::ConsumePendingPurchase() {
  if (const auto data = handler->TypeData()) data->RemovePendingPurchase(featureInstanceId);
}

std::vector<economy::ItemAmount> SpecialOffer::GetReward() const {
  const auto meta = GetMetaData();
  return meta && meta->Rewards ? meta->Rewards->OfferEntryRewardConfig : std::vector<economy::ItemAmount>();
}

std::vector<economy::GameItem> SpecialOffer::GetRewardsAsGameItems() const {
  std::vector<economy::GameItem> items;
  for (const economy::ItemAmount& reward : GetReward()) {
    items.push_back({.ItemType = "Inventory", .ItemId = reward.ItemId, .Amount = reward.Amount});
  }
  // The offer itself goes last, with its own type, its instance id and an amount of 0, so the list
  // is never empty. A reward of 3 ExtraMoves gives an Inventory entry with 3, followed by this
  // one.
  items.push_back({.ItemType = GetSpecialOfferType(), .ItemId = featureInstanceId, .Amount = 0});
  return items;
}

SpecialOfferTypeEnum SpecialOffer::GetType() const {
  const auto meta = GetMetaData();
  // Without overview data the offer counts as IAP. GetValidationInfo then looks for a store price,
  // so missing metadata shows up there as NewPriceIsNull.
  return meta && meta->Overview ? meta->Overview->SpecialOfferType : SpecialOfferTypeEnum::IAP;
}

std::string SpecialOffer::FullIAPIdentifier(const std::string& suffix) {
  // An empty suffix stays empty instead of becoming the bare prefix, which lets callers test for
  // \"no product\" with empty().
  return suffix.empty() ? std::string() : economy::InAppProductQuorvelInfo::IdentifierPrefix() + suffix;
}

std::string SpecialOffer::FormattedPrice(const std::string& suffix) const {
  const std::string identifier = FullIAPIdentifier(suffix);
  if (identifier.empty()) return {};
  const auto product = products.GetProductFromIdentifier(identifier);
  // An identifier the product list does not know gives an empty price, the same result as no
  // identifier at all. GetValidationInfo relies on this to spot both cases.
  return product ? product->FormattedPrice() : std::string();
}

std::string SpecialOffer::GetIAPIdentifierNow() const {
  const auto meta = GetMetaData();
  return meta && meta->NewPrice ? FullIAPIdentifier(meta->NewPrice->IapPriceNow) : std::string();
}

std::string SpecialOffer::GetPriceNow() const {
  const auto meta = GetMetaData();
  if (!meta || !meta->NewPrice) return {};
  switch (GetType()) {
    case SpecialOfferTypeEnum::IAP: return FormattedPrice(meta->NewPrice->IapPriceNow);
    // Coin prices are returned as the configured text, without parsing; GetCoinPriceNow is the one
    // that turns it into a number.
    case SpecialOfferTypeEnum::Coins: return meta->NewPrice->CoinPriceNow;
    case SpecialOfferTypeEnum::Free: break;
  }
  return {};
}

int SpecialOffer::GetCoinPriceNow() const {
  const auto meta = GetMetaData();
  const std::string text = meta && meta->NewPrice ? meta->NewPrice->CoinPriceNow : std::string();
  // No price text means 0, but text that is not a valid price throws, so a typing error in the
  // data cannot turn into a free purchase. \"250\" gives 250 and \"25O\" with a letter throws.
  if (text.empty()) return 0;
  const auto price = ParseCoinPrice(text);
  if (!price)
    throw FormatError("The coin price \"" + text + "\" of the special offer " + featureInstanceId + " is no number");
  return *price;
}

std::string SpecialOffer::GetPriceBefore() const {
  const auto meta = GetMetaData();
  if (!meta || !meta->OldPrice) return {};
  switch (GetType()) {
    case SpecialOfferTypeEnum::IAP: return FormattedPrice(meta->OldPrice->IapPriceBefore);
    case SpecialOfferTypeEnum::Coins:
      // A coin offer can show its old price as a store price. Once CoinPriceBeforeAsIAP is set it
      // decides alone: if its product is unknown the result is empty, with no return to
      // CoinPriceBefore.
      return meta->OldPrice->CoinPriceBeforeAsIAP.empty() ? meta->OldPrice->CoinPriceBefore
                                                          : FormattedPrice(meta->OldPrice->CoinPriceBeforeAsIAP);
    case SpecialOfferTypeEnum::Free: break;
  }
  return {};
}

std::string SpecialOffer::GetCommaSeparatedRewardList() const {
  std::vector<std::string> parts;
  for (const economy::ItemAmount& reward : GetReward())
    parts.push_back(fmt::format("{}x{}", reward.Amount, reward.ItemId));
  return Join(parts, ",");
}

// Runs every check and collects a code for each failure, so one result names all the problems; an
// empty result means none was found. A missing store price and an unknown template together give
// \"NewPriceIsNull_TemplateNotSupported\".
std::string SpecialOffer::GetValidationInfo() const {
  std::vector<std::string> failed;
  const auto meta = GetMetaData();
  const SpecialOfferTypeEnum type = GetType();
  if (type == SpecialOfferTypeEnum::IAP) {
    if (GetPriceNow().empty()) failed.emplace_back("NewPriceIsNull");
    // An old price is optional. It counts as a failure only when an identifier is configured and
    // leads to no price.
    if (meta && meta->OldPrice && !meta->OldPrice->IapPriceBefore.empty() && GetPriceBefore().empty()) {
      failed.emplace_back("OldPriceIsNull");
    }
  }
  const std::vector<economy::ItemAmount> rewards = GetReward();
  // An empty reward list passes this check, because all_of is true for an empty range.
  if (!std::ranges::all_of(rewards, [this](const auto& item) { return rewardInformation.IsItemSupported(item); })) {
    failed.emplace_back("NotSupportedRewardItemType");
  }
  const bool automaticLayout = meta && meta->Rewards && meta->Rewards->AutomaticRewardLayout;
  if (rewardInformation.IsPortrait() && automaticLayout) {
    failed.emplace_back("AutomaticRewardLayoutIsNotSupportedInPortrait");
  }
  // Each of these would only fail once the offer had been activated and shown, at its popup or its buy button.
  const std::string coinPrice = meta && meta->NewPrice ? meta->NewPrice->CoinPriceNow : std::string();
  // Uses the same parser as GetCoinPriceNow, so the two agree on what is a number. Empty text
  // passes, since it is read there as 0. The offer's type is not considered.
  if (!coinPrice.empty() && !ParseCoinPrice(coinPrice)) failed.emplace_back("CoinPriceIsNotANumber");
  const int templateNumber = meta && meta->Overview ? meta->Overview->SpecialOfferTemplate : 0;
  if (templateNumber != static_cast<int>(SpecialOfferTemplate::PricePositionToTheRight) &&
      templateNumber != static_cast<int>(SpecialOfferTemplate::PricePositionOnBuyButton)) {
    failed.emplace_back("TemplateNotSupported");
  }
  // The same three questions RewardLayoutCreator::Create asks before it throws. They matter only
  // with the automatic layout, so other offers are not held to them.
  if (automaticLayout && !rewardInformation.AnyCoinItem(rewards) && !rewardInformation.AnyBoosterItems(rewards) &&
      !rewardInformation.AnyFeatureSpecificItem(rewards)) {
    failed.emplace_back("RewardCombinationNotSupported");
  }
  // Joined with an underscore because JoinOffers already puts commas between offers, and these
  // codes end up inside such a list.
  return Join(failed, "_");
}

// Activated offers come first, then the available ones not listed yet. With A and B activated and
// B and C available the result is A, B, C. An offer present in both lists must appear once, or the
// selector and the reports would count it twice.
OfferList AvailableSpecialOffers::GetAllOffers() const {
  std::vector<std::string> ids;
  for (const auto& instance : featureManager.GetActivatedFeatures(*handler)) ids.push_back(instance->Id());
  for (const auto& feature : featureManager.GetAvailableFeatures(*handler)) {
    if (std::ranges::find(ids, feature->Id) == ids.end()) ids.push_back(feature->Id);
  }
  OfferList offers;
  for (std::string& id : ids) offers.push_back(factory->Create(std::move(id)));
  return offers;
}

OfferList AvailableSpecialOffers::GetValidOffers() const {
  OfferList offers = GetAllOffers();
  std::erase_if(offers, [](const auto& offer) { return !offer->IsValid(); });
  return offers;
}

bool SpecialOffersGlobalCoolDown::IsCoolingDown() const {
  // The sum is made in 64 bits so that a late timestamp plus a long cooldown cannot overflow int.
  // The last second still counts: started at 1000 with a cooldown of 60, it is cooling down at
  // 1060 and over at 1061.
  return static_cast<int64_t>(GetCoolDownTimeStamp()) + handler->Config().GlobalCooldown >= featureManager.ServerTime();
}

void SpecialOffersGlobalCoolDown::Reset() {
  // Starts a new cooldown from the current server time; it does not clear the running one. Without
  // type data nothing is stored and the timestamp reads as 0.
  if (const auto data = handler->TypeData()) data->GlobalCooldownTimestamp = featureManager.ServerTime();
}

int SpecialOffersGlobalCoolDown::GetCoolDownTimeStamp() const {
  const auto data = handler->TypeData();
  return data ? data->GlobalCooldownTimestamp : 0;
}

void Describe(TypeBuilder<FlowStartedReason>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Analytics.FlowStartedReason")
      .Values({{"Automatic", FlowStartedReason::Automatic}, {"UserClick", FlowStartedReason::UserClick}});
}

void Describe(TypeBuilder<DeactivationReason>& type) {
  type.FullName("QuorvelModules.SpecialOffers.Analytics.DeactivationReason")
      .Values({{"Expiration", DeactivationReason::Expiration},
               {"RewardGiven", DeactivationReason::RewardGiven},
               {"Debug", DeactivationReason::Debug}});
}

void SpecialOfferBasicEvent::Describe(TypeBuilder<SpecialOfferBasicEvent>& type) {
  using T = SpecialOfferBasicEvent;
  // Has no event mark of its own. The concrete events name this type, or the purchase type built
  // on it, as their base and add their own mark.
  type.Base<BasicEvent>()
      .Field("FeatureInstanceId", &T::FeatureInstanceId)
      .Field("SpecialOfferType", &T::SpecialOfferType)
      .Field("AnalyticsId", &T::AnalyticsId)
      .Field("GlobalCooldownTimestamp", &T::GlobalCooldownTimestamp)
      .Field("Location", &T::Location);
}

void SpecialOfferPurchaseBasicEvent::Describe(TypeBuilder<SpecialOfferPurchaseBasicEvent>& type) {
  using T = SpecialOfferPurchaseBasicEvent;
  type.Base<SpecialOfferBasicEvent>()
      .Field("OfferIndex", &T::OfferIndex)
      .Field("PurchaseType", &T::PurchaseType)
      .Field("IAPIdentifier", &T::IAPIdentifier)
      .Field("CoinPrice", &T::CoinPrice)
      .Field("Rewards", &T::Rewards);
}

void SpecialOfferActivatedEvent::Describe(TypeBuilder<SpecialOfferActivatedEvent>& type) {
  type.Base<SpecialOfferBasicEvent>().Mark(EventAttribute{"specialOfferActivated"});
}

void SpecialOfferFlowStartedEvent::Describe(TypeBuilder<SpecialOfferFlowStartedEvent>& type) {
  type.Base<SpecialOfferBasicEvent>()
      .Mark(EventAttribute{"specialOfferFlowStarted"})
      .Field("FlowStartedReason", &SpecialOfferFlowStartedEvent::FlowStartedReason);
}

void SpecialOfferDeactivatedEvent::Describe(TypeBuilder<SpecialOfferDeactivatedEvent>& type) {
  type.Base<SpecialOfferBasicEvent>()
      .Mark(EventAttribute{"specialOfferDeactivated"})
      .Field("DeactivationReason", &SpecialOfferDeactivatedEvent::DeactivationReason);
}

void SpecialOfferBuyStartedEvent::Describe(TypeBuilder<SpecialOfferBuyStartedEvent>& type) {
  type.Base<SpecialOfferPurchaseBasicEvent>().Mark(EventAttribute{"specialOfferBuyStarted"});
}

void SpecialOfferBuyPurchasedEvent::Describe(TypeBuilder<SpecialOfferBuyPurchasedEvent>& type) {
  type.Base<SpecialOfferPurchaseBasicEvent>()
      .Mark(EventAttribute{"specialOfferBuyPurchased"})
      .Field("DeferredPurchase", &SpecialOfferBuyPurchasedEvent::DeferredPurchase);
}

void SpecialOfferBuyAbortedEvent::Describe(TypeBuilder<SpecialOfferBuyAbortedEvent>& type) {
  type.Base<SpecialOfferPurchaseBasicEvent>().Mark(EventAttribute{"specialOfferBuyAborted"});
}

void SpecialOfferSelectorNoOfferAvailableEvent::Describe(TypeBuilder<SpecialOfferSelectorNoOfferAvailableEvent>& type) {
  using T = SpecialOfferSelectorNoOfferAvailableEvent;
  // Does not build on SpecialOfferBasicEvent, because it describes a whole list of offers and not
  // one. Its AllOffers fields are joined lists with matching positions.
  type.Mark(EventAttribute{"specialOfferSelectorNoOfferAvailable"})
      .Field("NoOfferAvailableReason", &T::NoOfferAvailableReason)
      .Field("ServerTime", &T::ServerTime)
      .Field("AllOffersNames", &T::AllOffersNames)
      .Field("AllOffersActivationState", &T::AllOffersActivationState)
      .Field("AllOffersLastShowingTimeStamp", &T::AllOffersLastShowingTimeStamp)
      .Field("AllOffersValidationInfo", &T::AllOffersValidationInfo)
      .Field("AllOffersFeatureInstanceId", &T::AllOffersFeatureInstanceId)
      .Field("GlobalCooldownTimestamp", &T::GlobalCooldownTimestamp);
}

DateTime AnalyticsReporter::CoolDownTime() const { return FromUnixSeconds(coolDown->GetCoolDownTimeStamp()); }

// Fills the fields common to events about one offer. As a template defined here it can be used
// only within this file, and Event must have the fields of SpecialOfferBasicEvent.
template <class Event>
Event AnalyticsReporter::Basic(const ISpecialOffer& offer) const {
  Event event;
  event.FeatureInstanceId = offer.FeatureInstanceId();
  event.SpecialOfferType = offer.GetSpecialOfferType();
  event.AnalyticsId = offer.GetAnalyticsId();
  event.GlobalCooldownTimestamp = CoolDownTime();
  event.Location = offer.GetLocation();
  return event;
}

// Builds on Basic, so Event must also have the purchase fields. The price, identifier and rewards
// come from the caller and are not read from the offer again.
template <class Event>
Event AnalyticsReporter::Purchase(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                  const std::string& iapIdentifier, int coinPrice, const std::string& rewards) const {
  auto event = Basic<Event>(offer);
  event.OfferIndex = offerIndex;
  event.PurchaseType = purchaseType;
  event.IAPIdentifier = iapIdentifier;
  event.CoinPrice = coinPrice;
  event.Rewards = rewards;
  return event;
}

// Logs the event only when the situation differs from the last one logged. The reason and the
// joined lists form a signature, which is compared with the one kept in the player prefs, so
// repeats stay quiet after a restart too.
void AnalyticsReporter::LogSpecialOfferSelectorNoOfferAvailable(const OfferList& allOffers,
                                                                const std::string& noOfferAvailableReason) {
  SpecialOfferSelectorNoOfferAvailableEvent event;
  event.NoOfferAvailableReason = noOfferAvailableReason;
  // The server time and the cooldown timestamp go into the event but not into the signature. With
  // the server time in it, nearly every call would look new and the comparison would stop nothing.
  event.ServerTime = FromUnixSeconds(featureManager.ServerTime());
  event.GlobalCooldownTimestamp = CoolDownTime();
  std::string combined = noOfferAvailableReason;
  if (!allOffers.empty()) {
    const std::string names = JoinOffers(allOffers, [](const auto& offer) { return offer.GetAnalyticsId(); });
    const std::string validation = JoinOffers(allOffers, [](const auto& offer) { return offer.GetValidationInfo(); });
    const std::string states = JoinOffers(
        allOffers, [](const auto& offer) { return std::string(offer.IsActivated() ? "activated" : "not-activated"); });
    const std::string ids = JoinOffers(allOffers, [](const auto& offer) { return offer.FeatureInstanceId(); });
    const std::string shown = JoinOffers(allOffers, [](const auto& offer) {
      return FromUnixSeconds(offer.GetLastShowingTimeStamp()).ToString("yyyy-MM-dd HH:mm:ss");
    });
    event.AllOffersNames = names;
    event.AllOffersValidationInfo = validation;
    event.AllOffersActivationState = states;
    event.AllOffersFeatureInstanceId = ids;
    event.AllOffersLastShowingTimeStamp = shown;
    // A new AllOffers field has to be added here as well, or a change in it alone will not cause a
    // new event.
    combined += names + validation + states + ids + shown;
  }
  if (platform::QuorvelPlayerPrefs::GetSignedString(kLastNoOfferKey, "") == combined) return;
  // Only the latest signature is kept, so a situation that returns after a different one is logged
  // again.
  platform::QuorvelPlayerPrefs::SetSignedString(kLastNoOfferKey, combined);
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogSpecialOfferFlowStarted(const ISpecialOffer& offer, FlowStartedReason reason) {
  auto event = Basic<SpecialOfferFlowStartedEvent>(offer);
  event.FlowStartedReason = EnumName(reason);
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogSpecialOfferActivated(const ISpecialOffer& offer) {
  analytics.LogEvent(Basic<SpecialOfferActivatedEvent>(offer));
}

// Takes plain values and not an offer, because OfferActivation works from a feature instance and
// has no offer object to pass. For the same reason the location is left blank.
void AnalyticsReporter::LogSpecialOfferDeactivated(const std::string& featureInstanceId,
                                                   const std::string& specialOfferType, const std::string& analyticsId,
                                                   DeactivationReason reason) {
  SpecialOfferDeactivatedEvent event;
  event.FeatureInstanceId = featureInstanceId;
  event.SpecialOfferType = specialOfferType;
  event.AnalyticsId = analyticsId;
  event.GlobalCooldownTimestamp = CoolDownTime();
  event.Location = std::string();
  event.DeactivationReason = EnumName(reason);
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogSpecialOfferBuyStarted(const ISpecialOffer& offer, int offerIndex,
                                                  const std::string& purchaseType, const std::string& iapIdentifier,
                                                  int coinPrice, const std::string& rewards) {
  analytics.LogEvent(
      Purchase<SpecialOfferBuyStartedEvent>(offer, offerIndex, purchaseType, iapIdentifier, coinPrice, rewards));
}

void AnalyticsReporter::LogSpecialOfferBuyPurchased(const ISpecialOffer& offer, int offerIndex,
                                                    const std::string& purchaseType, const std::string& iapIdentifier,
                                                    int coinPrice, const std::string& rewards, bool deferredPurchase) {
  auto event =
      Purchase<SpecialOfferBuyPurchasedEvent>(offer, offerIndex, purchaseType, iapIdentifier, coinPrice, rewards);
  event.DeferredPurchase = deferredPurchase;
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogSpecialOfferBuyAborted(const ISpecialOffer& offer, int offerIndex,
                                                  const std::string& purchaseType, const std::string& iapIdentifier,
                                                  int coinPrice, const std::string& rewards) {
  analytics.LogEvent(
      Purchase<SpecialOfferBuyAbortedEvent>(offer, offerIndex, purchaseType, iapIdentifier, coinPrice, rewards));
}

void OfferActivation::EnsureOfferIsActivated(ISpecialOffer& offer) {
  // Can be called repeatedly: an offer already activated is neither activated nor reported again.
  if (offer.IsActivated()) return;
  offer.Activate();
  // Reported after Activate, so the event's values are read with the instance in place.
  reporter->LogSpecialOfferActivated(offer);
}

void OfferActivation::Deactivate(const liveops::InstancePtr& instance, DeactivationReason reason) {
  // Reported before the feature manager lets go of the instance. The handler's feature type serves
  // as the offer type, and the analytics id is left empty.
  reporter->LogSpecialOfferDeactivated(instance->Id(), handler->FeatureType(), "", reason);
  featureManager.DeactivateFeature(*handler, instance);
}

void OfferActivation::DeactivateOffer(const std::string& featureInstanceId, DeactivationReason reason) {
  // An id with no activated instance is passed over, without an event.
  if (const auto instance = featureManager.GetActivatedFeature(*handler, featureInstanceId)) {
    Deactivate(instance, reason);
  }
}

void OfferActivation::DeactivateExpiredOffers() {
  for (const auto& instance : featureManager.GetAllActivatedFeaturesUnfiltered()) {
    // The unfiltered list holds features of other types too, so they have to be skipped here
    // before this handler is asked whether to deactivate one.
    if (instance->FeatureData()->Type != handler->FeatureType()) continue;
    if (featureManager.ShouldDeactivateFeature(*handler, instance))
      Deactivate(instance, DeactivationReason::Expiration);
  }
}

void SpecialOffersSorter::Describe(TypeBuilder<SpecialOffersSorter>& type) {
  type.FullName("SpecialOffersSorter").Base<ISpecialOffersSorter>();
}

OfferList SpecialOffersSorter::Sort(const OfferList& offers) const {
  OfferList sorted = offers;
  // Paid offers move ahead of free ones, and the stable partition keeps the order inside both
  // groups: free A, paid B, free C, paid D becomes B, D, A, C. It works on a copy, so the caller's
  // list keeps its order.
  std::ranges::stable_partition(sorted, [](const auto& offer) { return !offer->IsFree(); });
  return sorted;
}

// Tries three sources in order: an offer with a pending purchase, one that can be newly activated,
// then the activated one shown longest ago. It only chooses; activating the offer, recording the
// showing and restarting the cooldown are left to the caller.
std::shared_ptr<ISpecialOffer> SpecialOfferSelector::GetOffer() const {
  const OfferList valid = availableOffers->GetValidOffers();
  for (const auto& offer : valid) {
    // Comes before the level gate and the cooldown, so neither can hold back an offer whose
    // purchase is still open.
    if (offer->PendingPurchaseExists()) return offer;
  }
  const auto current = config.Get();
  const int minimumLevel = current ? current->MinimumLevel : 0;
  // The index counts from zero, so one is added to compare level numbers. With a minimum of 10,
  // index 8 is level 9 and stops here, while index 9 passes. No event is logged for this exit, and
  // without a config the minimum is 0.
  if (mainLevels.GetFarthestUnlockedLevelIndex() + 1 < minimumLevel) return nullptr;
  for (const auto& offer : sorter->Sort(valid)) {
    // The cooldown is not asked here, so a new offer can come up while it runs. The sorter's order
    // applies to this step only.
    if (!offer->IsActivated() && offer->CanActivate()) return offer;
  }
  std::shared_ptr<ISpecialOffer> leastRecentlyShown;
  for (const auto& offer : valid) {
    if (!offer->IsActivated()) continue;
    // The comparison is strict, so among equal timestamps the earliest in the list wins.
    if (!leastRecentlyShown || offer->GetLastShowingTimeStamp() < leastRecentlyShown->GetLastShowingTimeStamp()) {
      leastRecentlyShown = offer;
    }
  }
  // Read once, so the decision and the logged reason cannot disagree if the cooldown ends in
  // between.
  const bool coolingDown = coolDown->IsCoolingDown();
  if (leastRecentlyShown && !coolingDown) return leastRecentlyShown;
  const std::string reason = std::string(coolingDown ? "coolDown" : "no cooldown") + ",no activatableOffer," +
                             (leastRecentlyShown ? "activatedOffer" : "no activatedOffer");
  // Sends all offers and not just the valid ones, so the validation codes of those filtered out
  // reach the event. A running cooldown with an activated offer gives the reason \"coolDown,no
  // activatableOffer,activatedOffer\".
  reporter->LogSpecialOfferSelectorNoOfferAvailable(availableOffers->GetAllOffers(), reason);
  return nullptr;
}

void RemoveAllSpecialOffersCommandHandler::Describe(TypeBuilder<RemoveAllSpecialOffersCommandHandler>& type) {
  type.FullName("QuorvelModules.SpecialOffers.RemoveAllSpecialOffersCommandHandler")
      .Handler("DeactivateAllOffers", &DeactivateAllOffers,
               platform::ConsoleCommand{"SpecialOffers", "DeactivateAllOffers", "Deactivates every special offer."});
}

void RemoveAllSpecialOffersCommandHandler::InjectDependencies(std::shared_ptr<AvailableSpecialOffers> offers,
                                                              std::shared_ptr<OfferActivation> activation) {
  availableOffers = std::move(offers);
  offerActivation = std::move(activation);
}

void RemoveAllSpecialOffersCommandHandler::DeactivateAllOffers() {
  // The console command is static and has no instance to hold its dependencies, so
  // InjectDependencies must have run before it. Until then the command does nothing.
  if (!availableOffers || !offerActivation) return;
  // Goes through all offers so that activated ones with invalid data are removed too. Those not
  // activated are logged here as well, but DeactivateOffer leaves them alone.
  for (const auto& offer : availableOffers->GetAllOffers()) {
    Log("Deactivate " + offer->FeatureInstanceId());
    offerActivation->DeactivateOffer(offer->FeatureInstanceId(), DeactivationReason::Debug);
  }
}

}  // namespace tobrin::features
