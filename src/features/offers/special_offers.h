/*
 * Wraps each scheduled feature instance in an offer object that keeps the instance's id and asks
 * the services it was given for the rest. SpecialOfferFactory makes such objects,
 * AvailableSpecialOffers lists them, and SpecialOfferSelector picks from the lists with a sorter,
 * the shared cooldown, the main levels and the configuration. OfferActivation starts and ends an
 * offer's life, and an IAnalyticsReporter is told about the steps. The classes hold the feature
 * manager, the products and the reward information by plain reference, so these have to outlive
 * the objects that use them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/purchasing/products.h"
#include "economy/shop_items/game_items.h"
#include "features/offers/special_offer_data.h"
#include "platform/analytics/analytics.h"
#include "platform/console/runtime_console.h"
#include "progression/main/main_levels.h"
#include "shop/rewards/reward_view.h"

// The offers of the schedule as objects, which of them pops up by itself and when, and what each step of an offer's
// life reports.
namespace tobrin::features {

// Which rewards an offer may hold, and how the popup shows them. The game supplies it.
class IRewardInformationProvider {
 public:
  virtual ~IRewardInformationProvider() = default;
  // A new item widget for one reward that is no coins.
  virtual Ref<shop::Rewards::RewardItem> GetBoosterItemInstance(const economy::ItemAmount& itemAmount) const = 0;
  virtual bool IsCoinItem(const economy::ItemAmount& item) const = 0;
  virtual bool AnyCoinItem(const std::vector<economy::ItemAmount>& items) const = 0;
  virtual bool AnyBoosterItems(const std::vector<economy::ItemAmount>& items) const = 0;
  virtual bool AnyFeatureSpecificItem(const std::vector<economy::ItemAmount>& items) const = 0;
  // One text for the whole list, whereas GetBoosterItemInstance makes a widget for a single
  // reward.
  virtual std::string GetFormattedCoinsAmount(const std::vector<economy::ItemAmount>& rewards) const = 0;
  virtual int GetAmountOfNonCoinsItems(const std::vector<economy::ItemAmount>& rewards) const = 0;
  virtual bool IsItemSupported(const economy::ItemAmount& item) const = 0;
  virtual bool IsPortrait() const = 0;
};

// The game's answers: coins are any item whose id holds "Coin", boosters the game's boosters, tickets and unlimited
// lives; every item may be sold, and the game is never laid out for portrait only.
class SpecialOffersRewardInformationProvider final : public IRewardInformationProvider {
 public:
  static void Describe(TypeBuilder<SpecialOffersRewardInformationProvider>& type);
  SpecialOffersRewardInformationProvider();
  Ref<shop::Rewards::RewardItem> GetBoosterItemInstance(const economy::ItemAmount& itemAmount) const override;
  bool IsCoinItem(const economy::ItemAmount& item) const override;
  bool AnyCoinItem(const std::vector<economy::ItemAmount>& items) const override;
  bool AnyBoosterItems(const std::vector<economy::ItemAmount>& items) const override;
  // False for every list, so the parameter has no name. With this provider a caller never enters a
  // branch that depends on feature specific items.
  bool AnyFeatureSpecificItem(const std::vector<economy::ItemAmount>&) const override { return false; }
  std::string GetFormattedCoinsAmount(const std::vector<economy::ItemAmount>& rewards) const override;
  int GetAmountOfNonCoinsItems(const std::vector<economy::ItemAmount>& rewards) const override;
  // True without a look at the item, so a check that rests on this answer turns down no reward.
  bool IsItemSupported(const economy::ItemAmount&) const override { return true; }
  bool IsPortrait() const override { return false; }

 private:
  // The queries of this class are const: they can read the ids but not change them.
  std::vector<std::string> boosterIds;
};

// The part of an offer that can be used without knowing its price: identity, activation, time
// left, validity, art and a pending purchase. Whether the offer is free is also asked here, so
// that a holder of this base needs none of the price queries of ISpecialOffer.
class ISpecialOfferBase {
 public:
  virtual ~ISpecialOfferBase() = default;
  virtual std::string GetSpecialOfferType() const = 0;
  // SpecialOffer returns a reference to its own field. Copy the id if it has to last longer than
  // the offer object.
  virtual const std::string& FeatureInstanceId() const = 0;
  virtual void Initialize() = 0;
  virtual void Activate() = 0;
  virtual bool IsActivated() const = 0;
  virtual bool CanActivate() const = 0;
  virtual int GetLastShowingTimeStamp() const = 0;
  virtual std::string GetTimeLeft() const = 0;
  virtual bool IsValid() const = 0;
  virtual std::string GetValidationInfo() const = 0;
  virtual std::string GetAnalyticsId() const = 0;
  virtual void SetLastShowingTimeStamp() = 0;
  virtual std::shared_ptr<Texture> LoadTexture() const = 0;
  // The side map button accepts a null texture and then keeps the one it already has.
  virtual std::shared_ptr<Texture> LoadSideMapButtonTexture() const = 0;
  virtual bool PendingPurchaseExists() const = 0;
  virtual void ConsumePendingPurchase() = 0;
  virtual std::vector<economy::GameItem> GetRewardsAsGameItems() const = 0;
  virtual std::string GetLocation() const = 0;
  virtual bool IsFree() const = 0;
};

// Adds what a purchase needs: the rewards, and the price as a store identifier, as a text or as
// coins. OfferList holds this interface, so the sorter, the selector and the reporter do not
// depend on SpecialOffer itself.
class ISpecialOffer : public ISpecialOfferBase {
 public:
  virtual std::vector<economy::ItemAmount> GetReward() const = 0;
  virtual std::string GetIAPIdentifierNow() const = 0;
  virtual std::string GetPriceNow() const = 0;
  // A text that is no decimal integer is a FormatError; validation refuses such an offer first.
  virtual int GetCoinPriceNow() const = 0;
  virtual std::string GetPriceBefore() const = 0;
  virtual SpecialOfferTypeEnum GetType() const = 0;
  virtual std::shared_ptr<SpecialOfferMetaData> GetMetaData() const = 0;
  virtual std::string GetCommaSeparatedRewardList() const = 0;
};

// One scheduled offer by its instance id; every query reads the feature manager's current data.
class SpecialOffer final : public ISpecialOffer {
 public:
  // The same place for every SpecialOffer. GetLocation builds a new string from it, because a
  // string_view does not turn into a std::string by itself.
  static constexpr std::string_view kLocation = "MapIdle";

  SpecialOffer(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler,
               economy::IProducts& products, const IRewardInformationProvider& rewardInformation,
               std::string featureInstanceId);

  // The type belongs to the handler, not to the single offer, so offers that share a handler all
  // give the same text.
  std::string GetSpecialOfferType() const override { return handler->FeatureType(); }
  const std::string& FeatureInstanceId() const override { return featureInstanceId; }
  // The constructor already receives all that the queries use, so it makes no difference whether
  // or when this is called.
  void Initialize() override {}
  void Activate() override;
  bool IsActivated() const override;
  bool CanActivate() const override;
  int GetLastShowingTimeStamp() const override;
  std::string GetTimeLeft() const override;
  // Not part of the interfaces, so it can be called only where the SpecialOffer type itself is
  // known. Holders of an ISpecialOffer get the remaining time as the text of GetTimeLeft.
  int SecondsLeft() const;
  // An offer is valid when there is nothing to say against it. A new check in GetValidationInfo
  // must therefore return a text that is not empty to refuse an offer, and a mere remark returned
  // there would make the offer invalid. The answer is not stored, so it may differ between two
  // calls.
  bool IsValid() const override { return GetValidationInfo().empty(); }
  std::string GetValidationInfo() const override;
  std::string GetAnalyticsId() const override;
  void SetLastShowingTimeStamp() override;
  std::shared_ptr<Texture> LoadTexture() const override;
  std::shared_ptr<Texture> LoadSideMapButtonTexture() const override;
  bool PendingPurchaseExists() const override;
  void ConsumePendingPurchase() override;
  std::vector<economy::GameItem> GetRewardsAsGameItems() const override;
  std::string GetLocation() const override { return std::string(kLocation); }
  // Decided by the type alone, never by the amount. An offer of another type whose coin price is 0
  // does not count as free here.
  bool IsFree() const override { return GetType() == SpecialOfferTypeEnum::Free; }

  std::vector<economy::ItemAmount> GetReward() const override;
  std::string GetIAPIdentifierNow() const override;
  std::string GetPriceNow() const override;
  int GetCoinPriceNow() const override;
  std::string GetPriceBefore() const override;
  SpecialOfferTypeEnum GetType() const override;
  std::shared_ptr<SpecialOfferMetaData> GetMetaData() const override;
  std::string GetCommaSeparatedRewardList() const override;

  // The suffix with the store's prefix; empty for an empty suffix.
  static std::string FullIAPIdentifier(const std::string& suffix);

 private:
  // Looked up when needed instead of being held in a field, so an offer object does not keep an
  // instance of the schedule alive.
  liveops::InstancePtr Instance() const;
  liveops::FeaturePtr Feature() const;
  std::string FormattedPrice(const std::string& suffix) const;

  // Held by reference, as are the products and the reward information. An offer object can
  // therefore not be assigned to another, and none may be used after one of these three is gone.
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersHandler> handler;
  economy::IProducts& products;
  const IRewardInformationProvider& rewardInformation;
  // The only data that sets one offer object apart from another of the same factory. Activation,
  // timestamps and prices have no field here, so two objects with the same id stand for the same
  // offer, and a change made through one is visible through the other.
  std::string featureInstanceId;
};

// Binds the four services once, so that code which makes offers has to supply only an id.
class SpecialOfferFactory {
 public:
  SpecialOfferFactory(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler,
                      economy::IProducts& products, const IRewardInformationProvider& rewardInformation)
      : featureManager(featureManager),
        handler(std::move(handler)),
        products(products),
        rewardInformation(rewardInformation) {}
  // Each call makes a new object, even for an id it has seen before. To find out whether two
  // pointers mean the same offer, compare their FeatureInstanceId and not the pointers. The id is
  // not checked here.
  std::shared_ptr<SpecialOffer> Create(std::string featureInstanceId) const {
    return std::make_shared<SpecialOffer>(featureManager, handler, products, rewardInformation,
                                          std::move(featureInstanceId));
  }

 private:
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersHandler> handler;
  economy::IProducts& products;
  const IRewardInformationProvider& rewardInformation;
};

using OfferList = std::vector<std::shared_ptr<ISpecialOffer>>;

// The activated offers first, in the manager's order, then those that the schedule makes available now.
class AvailableSpecialOffers {
 public:
  AvailableSpecialOffers(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler,
                         std::shared_ptr<SpecialOfferFactory> factory)
      : featureManager(featureManager), handler(std::move(handler)), factory(std::move(factory)) {}
  OfferList GetAllOffers() const;
  OfferList GetValidOffers() const;

 private:
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersHandler> handler;
  std::shared_ptr<SpecialOfferFactory> factory;
};

// One cooldown for all offers together, not one for each. There is no timestamp field, so the
// state does not live in this object, and a second object over the same manager and handler would
// not start a cooldown of its own.
class SpecialOffersGlobalCoolDown {
 public:
  SpecialOffersGlobalCoolDown(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler)
      : featureManager(featureManager), handler(std::move(handler)) {}
  // The boundary second still cools down.
  bool IsCoolingDown() const;
  void Reset();
  // A plain int, while the events carry the value as a DateTime. As an example of the limit: for a
  // cooldown that ends at second 1000, IsCoolingDown is still true at 1000 and false from 1001 on.
  int GetCoolDownTimeStamp() const;

 private:
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersHandler> handler;
};

// Automatic is what the map's popup at the start of a session passes, UserClick what a click on
// the side map button passes.
enum class FlowStartedReason { Automatic = 0, UserClick = 1 };
void Describe(TypeBuilder<FlowStartedReason>& type);
// Handed to OfferActivation and from there to the reporter, so that an offer that ran out can be
// told from one whose reward was given.
enum class DeactivationReason { Expiration = 0, RewardGiven = 1, Debug = 2 };
void Describe(TypeBuilder<DeactivationReason>& type);

// The parameters shared by all events about one offer. A new required parameter here reaches every
// derived event, including the deactivation, which is logged from an id, a type and an analytics
// id without an offer to ask.
struct SpecialOfferBasicEvent : BasicEvent {
  static void Describe(TypeBuilder<SpecialOfferBasicEvent>& type);
  RequiredParam<std::string> FeatureInstanceId;
  RequiredParam<std::string> SpecialOfferType;
  RequiredParam<std::string> AnalyticsId;
  RequiredParam<DateTime> GlobalCooldownTimestamp;
  RequiredParam<std::string> Location;
};

// Start, purchase and abort share these fields, so the three events of one attempt can be compared
// field by field.
struct SpecialOfferPurchaseBasicEvent : SpecialOfferBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferPurchaseBasicEvent>& type);
  RequiredParam<int> OfferIndex;
  RequiredParam<std::string> PurchaseType;
  RequiredParam<std::string> IAPIdentifier;
  RequiredParam<int> CoinPrice;
  RequiredParam<std::string> Rewards;
};

// Adds no parameter; the type alone tells the activation from the other events.
struct SpecialOfferActivatedEvent : SpecialOfferBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferActivatedEvent>& type);
};

struct SpecialOfferFlowStartedEvent : SpecialOfferBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferFlowStartedEvent>& type);
  // Inside this struct the name means this text parameter and hides the enum of the same name.
  // Code in here that needs the enum has to qualify it with the namespace.
  RequiredParam<std::string> FlowStartedReason;
};

struct SpecialOfferDeactivatedEvent : SpecialOfferBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferDeactivatedEvent>& type);
  // Hides the enum of the same name within the struct, as in SpecialOfferFlowStartedEvent.
  RequiredParam<std::string> DeactivationReason;
};

struct SpecialOfferBuyStartedEvent : SpecialOfferPurchaseBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferBuyStartedEvent>& type);
};

struct SpecialOfferBuyPurchasedEvent : SpecialOfferPurchaseBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferBuyPurchasedEvent>& type);
  RequiredParam<bool> DeferredPurchase;
};

struct SpecialOfferBuyAbortedEvent : SpecialOfferPurchaseBasicEvent {
  static void Describe(TypeBuilder<SpecialOfferBuyAbortedEvent>& type);
};

// Does not derive from SpecialOfferBasicEvent, because no single offer was chosen whose id or type
// it could carry. It describes the whole list of offers instead, next to the reason and the times.
struct SpecialOfferSelectorNoOfferAvailableEvent {
  static void Describe(TypeBuilder<SpecialOfferSelectorNoOfferAvailableEvent>& type);
  RequiredParam<std::string> NoOfferAvailableReason;
  RequiredParam<DateTime> ServerTime;
  // The five texts about the list are optional, so the event can be sent without them; the reason,
  // the server time and the cooldown are required.
  OptionalParam<std::string> AllOffersNames;
  OptionalParam<std::string> AllOffersActivationState;
  OptionalParam<std::string> AllOffersLastShowingTimeStamp;
  OptionalParam<std::string> AllOffersValidationInfo;
  OptionalParam<std::string> AllOffersFeatureInstanceId;
  RequiredParam<DateTime> GlobalCooldownTimestamp;
};

class IAnalyticsReporter {
 public:
  virtual ~IAnalyticsReporter() = default;
  virtual void LogSpecialOfferSelectorNoOfferAvailable(const OfferList& allOffers,
                                                       const std::string& noOfferAvailableReason) = 0;
  virtual void LogSpecialOfferFlowStarted(const ISpecialOffer& offer, FlowStartedReason reason) = 0;
  virtual void LogSpecialOfferActivated(const ISpecialOffer& offer) = 0;
  // Takes texts and not an offer, because OfferActivation deactivates from a feature instance and
  // has no offer object at that point.
  virtual void LogSpecialOfferDeactivated(const std::string& featureInstanceId, const std::string& specialOfferType,
                                          const std::string& analyticsId, DeactivationReason reason) = 0;
  // The caller passes the identifier, the price and the rewards. It can thus report the same
  // values for start, purchase and abort, even if the offer's queries answer differently by then.
  virtual void LogSpecialOfferBuyStarted(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                         const std::string& iapIdentifier, int coinPrice,
                                         const std::string& rewards) = 0;
  virtual void LogSpecialOfferBuyPurchased(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                           const std::string& iapIdentifier, int coinPrice, const std::string& rewards,
                                           bool deferredPurchase) = 0;
  virtual void LogSpecialOfferBuyAborted(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                         const std::string& iapIdentifier, int coinPrice,
                                         const std::string& rewards) = 0;
};

// Logs the events of the offers; the no-offer event only when its situation differs from the last one logged.
class AnalyticsReporter final : public IAnalyticsReporter {
 public:
  static constexpr std::string_view kLastNoOfferKey = "lastNoOfferAvailableEvent";
  AnalyticsReporter(IAnalytics& analytics, liveops::IFeatureManager& featureManager,
                    std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown)
      : analytics(analytics), featureManager(featureManager), coolDown(std::move(coolDown)) {}

  void LogSpecialOfferSelectorNoOfferAvailable(const OfferList& allOffers,
                                               const std::string& noOfferAvailableReason) override;
  void LogSpecialOfferFlowStarted(const ISpecialOffer& offer, FlowStartedReason reason) override;
  void LogSpecialOfferActivated(const ISpecialOffer& offer) override;
  void LogSpecialOfferDeactivated(const std::string& featureInstanceId, const std::string& specialOfferType,
                                  const std::string& analyticsId, DeactivationReason reason) override;
  void LogSpecialOfferBuyStarted(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                 const std::string& iapIdentifier, int coinPrice, const std::string& rewards) override;
  void LogSpecialOfferBuyPurchased(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                   const std::string& iapIdentifier, int coinPrice, const std::string& rewards,
                                   bool deferredPurchase) override;
  void LogSpecialOfferBuyAborted(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                                 const std::string& iapIdentifier, int coinPrice, const std::string& rewards) override;

 private:
  // Returns the event by value, so the caller can still fill what an ISpecialOffer cannot supply,
  // such as the reason for a flow's start, before the event is logged.
  template <class Event>
  Event Basic(const ISpecialOffer& offer) const;
  // Like Basic, with the purchase fields added. The deferred flag is not among the parameters, so
  // the purchased event needs it set on the result.
  template <class Event>
  Event Purchase(const ISpecialOffer& offer, int offerIndex, const std::string& purchaseType,
                 const std::string& iapIdentifier, int coinPrice, const std::string& rewards) const;
  // Supplies the DateTime that the events require, where GetCoolDownTimeStamp gives an int.
  DateTime CoolDownTime() const;

  IAnalytics& analytics;
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown;
};

// Ends an offer's life in two ways, by a given id or by a sweep for expired ones, and has one
// private step that takes the instance and the reason. It shares its handler with the offers it
// works on.
class OfferActivation {
 public:
  OfferActivation(liveops::IFeatureManager& featureManager, std::shared_ptr<SpecialOffersHandler> handler,
                  std::shared_ptr<IAnalyticsReporter> reporter)
      : featureManager(featureManager), handler(std::move(handler)), reporter(std::move(reporter)) {}
  // Not a const reference, because activating changes the offer's state: Activate is not const.
  void EnsureOfferIsActivated(ISpecialOffer& offer);
  // Needs only the id, so an offer can be ended by code that holds no offer object.
  void DeactivateOffer(const std::string& featureInstanceId, DeactivationReason reason);
  void DeactivateExpiredOffers();

 private:
  void Deactivate(const liveops::InstancePtr& instance, DeactivationReason reason);

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<SpecialOffersHandler> handler;
  std::shared_ptr<IAnalyticsReporter> reporter;
};

// Sort returns a new list and leaves the given one as it is, so a caller must use the result. The
// order matters because the selector tries offers from the front.
class ISpecialOffersSorter {
 public:
  virtual ~ISpecialOffersSorter() = default;
  virtual OfferList Sort(const OfferList& offers) const = 0;
};

// Keeps the listed order, for a game that wants no preference of its own.
class DefaultSpecialOffersSorter final : public ISpecialOffersSorter {
 public:
  OfferList Sort(const OfferList& offers) const override { return offers; }
};

// Offers that cost something are tried before free ones, each group in its listed order.
class SpecialOffersSorter final : public ISpecialOffersSorter {
 public:
  static void Describe(TypeBuilder<SpecialOffersSorter>& type);
  // Listed as free A, paid B, free C, paid D, the offers come out as B, D, A, C.
  OfferList Sort(const OfferList& offers) const override;
};

// Keeps no record of its choice. Two calls of GetOffer may give different offers or null, so a
// caller that checks an offer first and shows it later has to hold on to the pointer.
class SpecialOfferSelector {
 public:
  SpecialOfferSelector(std::shared_ptr<AvailableSpecialOffers> availableOffers,
                       std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown,
                       std::shared_ptr<IAnalyticsReporter> reporter, std::shared_ptr<ISpecialOffersSorter> sorter,
                       progression::IMainLevels& mainLevels, ConfigGetter<SpecialOffersConfig> config)
      : availableOffers(std::move(availableOffers)),
        coolDown(std::move(coolDown)),
        reporter(std::move(reporter)),
        sorter(std::move(sorter)),
        mainLevels(mainLevels),
        config(config) {}
  // The offer to show by itself now, or null.
  std::shared_ptr<ISpecialOffer> GetOffer() const;

 private:
  std::shared_ptr<AvailableSpecialOffers> availableOffers;
  std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown;
  std::shared_ptr<IAnalyticsReporter> reporter;
  std::shared_ptr<ISpecialOffersSorter> sorter;
  progression::IMainLevels& mainLevels;
  // A getter and not a finished configuration, held by value; the handler is built from the same
  // one.
  ConfigGetter<SpecialOffersConfig> config;
};

// The developer console's "SpecialOffers.DeactivateAllOffers".
struct RemoveAllSpecialOffersCommandHandler : platform::BaseCommandHandler {
  static void Describe(TypeBuilder<RemoveAllSpecialOffersCommandHandler>& type);
  // The console command is a static method with no object to hold its dependencies, so they are
  // handed over here. This has to happen before DeactivateAllOffers runs, and a later call
  // replaces the earlier pair.
  static void InjectDependencies(std::shared_ptr<AvailableSpecialOffers> availableOffers,
                                 std::shared_ptr<OfferActivation> offerActivation);
  static void DeactivateAllOffers();

 private:
  // Static shared pointers keep both objects alive until they are replaced or the program ends.
  // The feature manager these objects refer to has to last as long as the command can be called.
  static inline std::shared_ptr<AvailableSpecialOffers> availableOffers;
  static inline std::shared_ptr<OfferActivation> offerActivation;
};

}  // namespace tobrin::features
