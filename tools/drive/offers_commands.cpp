#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "base/files.h"
#include "base/json.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "drive/extensions.h"
#include "engine/assets/resources.h"
#include "features/offers/special_offers_system.h"
#include "features/streaks/hot_streak_views.h"
#include "features/streaks/piggy_bank.h"
#include "features/streaks/piggy_bank_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

std::string StateName(features::PiggyBankManager::PiggyBankState state) {
  using enum features::PiggyBankManager::PiggyBankState;
  switch (state) {
    case Inactive: return "Inactive";
    case Tutorial: return "Tutorial";
    case Locked: return "Locked";
    case FreeOpening: return "FreeOpening";
    case PaidOpening: return "PaidOpening";
  }
  return "";
}

// A jar of the gallery's own, with the game's configuration and prices, that pays nothing and sells nothing: the
// screens show it as a player whose jar has just started sees theirs.
class SampleJar final : public features::IPiggyBankProvider {
 public:
  SampleJar(const features::IPiggyBankProvider& game, features::PiggyBankPersistableState state)
      : game(game), state(std::make_shared<features::PiggyBankPersistableState>(state)) {}

  std::shared_ptr<features::PiggyBankPersistableState> PersistableState() const override { return state; }
  std::shared_ptr<const features::PiggyBankConfig> Config() const override { return game.Config(); }
  void SavePersistableState() override {}
  void GiveContentToPlayer(int) override {}
  void GiveOfferItemsToPlayer(const std::vector<economy::ItemAmount>&) override {}
  std::string GetFormattedOpenPrice() const override { return game.GetFormattedOpenPrice(); }
  std::string GetFormattedOfferPrice() const override { return game.GetFormattedOfferPrice(); }
  std::shared_ptr<economy::InAppProduct> GetOfferInAppProduct() const override { return nullptr; }
  std::shared_ptr<economy::InAppProduct> GetBuyOpenInAppProduct() const override { return nullptr; }
  void SpawnLevelDotIndicator(int) override {}
  Routine PanCameraAndDropLevelDotIndicator(int) override { co_return; }

 private:
  const features::IPiggyBankProvider& game;
  std::shared_ptr<features::PiggyBankPersistableState> state;
};

// The jar just started, a third full and full to the brim (which then opens for money), by the gallery's name.
const std::map<std::string, double, std::less<>> kJarSamples{
    {"PiggyBankViewEmpty", 0.0}, {"PiggyBankView", 0.42}, {"PiggyBankViewFull", 1.0}};

// The sample jar of that name, made once and kept while its screens may read it.
features::PiggyBankManager* SampleJarNamed(std::string_view name) {
  static std::map<std::string, std::shared_ptr<features::PiggyBankManager>, std::less<>> made;
  if (const auto found = made.find(name); found != made.end()) return found->second.get();
  const auto sample = kJarSamples.find(name);
  auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
  auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  if (sample == kJarSamples.end() || !jar || !progression) return nullptr;
  const auto config = jar->PiggyBankProvider().Config();
  if (!config) return nullptr;
  features::PiggyBankPersistableState state;
  // Started where it starts for a player, or later for one who has come farther.
  state.StartingLevel = std::max({1, config->LevelRequired, progression->GetFarthestUnlockedLevelHumanNumber()});
  state.Capacity = config->InitialCapacity;
  state.CollectedCoins = static_cast<int>(sample->second * config->InitialCapacity);
  state.TutorialShown = true;
  auto sampleJar = std::make_shared<features::PiggyBankManager>(
      *progression, std::make_shared<SampleJar>(jar->PiggyBankProvider(), state), nullptr,
      ManagerRepository::Get<economy::IPurchaseFlowFactory>(), nullptr, ManagerRepository::Get<IAnalytics>());
  return made.emplace(std::string(name), std::move(sampleJar)).first->second.get();
}

// An offer of the gallery's own, with a schedule record's meta data, the store's prices and the picture that the
// service hands out, that counts down from its player's run and sells nothing.
class SampleOffer final : public features::ISpecialOffer {
 public:
  SampleOffer(std::string id, std::shared_ptr<features::SpecialOfferMetaData> meta, int secondsLeft)
      : id(std::move(id)), meta(std::move(meta)), ends(Now() + secondsLeft) {}

  std::string GetSpecialOfferType() const override { return std::string(features::SpecialOffersHandler::kFeatureType); }
  const std::string& FeatureInstanceId() const override { return id; }
  void Initialize() override {}
  void Activate() override {}
  bool IsActivated() const override { return true; }
  bool CanActivate() const override { return false; }
  int GetLastShowingTimeStamp() const override { return 0; }
  std::string GetTimeLeft() const override {
    const std::string ended = views::L::Get("Ended");
    const int seconds = ends - Now();
    return seconds <= 0 ? ended : views::L::FormatSecondsAsColumnSeparated(seconds, ended);
  }
  bool IsValid() const override { return true; }
  std::string GetValidationInfo() const override { return {}; }
  std::string GetAnalyticsId() const override { return meta->Overview ? meta->Overview->AnalyticsId : id; }
  void SetLastShowingTimeStamp() override {}
  std::shared_ptr<Texture> LoadTexture() const override { return Picture(meta->Overview->TextureURL); }
  std::shared_ptr<Texture> LoadSideMapButtonTexture() const override {
    return Picture(meta->Overview->SideMapButtonTextureURL);
  }
  bool PendingPurchaseExists() const override { return false; }
  void ConsumePendingPurchase() override {}
  std::vector<economy::GameItem> GetRewardsAsGameItems() const override { return {}; }
  std::string GetLocation() const override { return std::string(features::SpecialOffer::kLocation); }
  bool IsFree() const override { return GetType() == features::SpecialOfferTypeEnum::Free; }

  std::vector<economy::ItemAmount> GetReward() const override {
    return meta->Rewards ? meta->Rewards->OfferEntryRewardConfig : std::vector<economy::ItemAmount>();
  }
  std::string GetIAPIdentifierNow() const override { return {}; }
  std::string GetPriceNow() const override {
    if (GetType() == features::SpecialOfferTypeEnum::Coins) return meta->NewPrice->CoinPriceNow;
    return GetType() == features::SpecialOfferTypeEnum::IAP ? StorePrice(meta->NewPrice->IapPriceNow) : "";
  }
  int GetCoinPriceNow() const override { return 0; }
  std::string GetPriceBefore() const override {
    if (GetType() == features::SpecialOfferTypeEnum::Coins) return meta->OldPrice->CoinPriceBefore;
    return GetType() == features::SpecialOfferTypeEnum::IAP ? StorePrice(meta->OldPrice->IapPriceBefore) : "";
  }
  features::SpecialOfferTypeEnum GetType() const override { return meta->Overview->SpecialOfferType; }
  std::shared_ptr<features::SpecialOfferMetaData> GetMetaData() const override { return meta; }
  std::string GetCommaSeparatedRewardList() const override { return {}; }

 private:
  static int Now() {
    const auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
    return features ? features->ServerTime() : 0;
  }
  // The store's price of the product of that suffix; empty while the store has not listed it.
  static std::string StorePrice(const std::string& suffix) {
    const auto* products = ManagerRepository::Find<economy::IProducts>();
    const auto product = products && !suffix.empty()
                             ? products->GetProductFromIdentifier(features::SpecialOffer::FullIAPIdentifier(suffix))
                             : nullptr;
    return product ? product->FormattedPrice() : std::string();
  }
  // The service's picture of that address, from the folder that it serves them from.
  static std::shared_ptr<Texture> Picture(const std::string& url) {
    return Resources::Load<Texture>("Pictures/" + std::filesystem::path(url).stem().string());
  }

  std::string id;
  std::shared_ptr<features::SpecialOfferMetaData> meta;
  int ends;
};

// The meta data of the offer of that id in the schedule that the service ships.
std::shared_ptr<features::SpecialOfferMetaData> ScheduledOffer(std::string_view id) {
  const auto schedule = TryReadFile(Resources::Folder() / "Service/Schedule.json");
  if (!schedule) return nullptr;
  const JsonValue entry = ParseJson(*schedule)[id];
  if (entry["type"].TryString() != features::SpecialOffersHandler::kFeatureType) return nullptr;
  return core::JsonSerializer::HashtableToObject<features::SpecialOfferMetaData>(entry["meta"]);
}

// A pack of tournament tickets sold for money, as the schedule would list one: no schedule of the game sells one yet,
// but the popup shows tickets as it shows boosters.
constexpr std::string_view kTicketOffer = R"({
  "Overview": {"SpecialOfferType": 0, "SpecialOfferTemplate": 1, "ShowDismissButton": true,
               "AnalyticsId": "ticket-pack", "NotificationDisplayName": "Ticket Pack",
               "TextureURL": "/pictures/TicketPack.png", "SideMapButtonTextureURL": "/pictures/TicketPackButton.png"},
  "NewPrice": {"IapPriceNow": "ticketssilver3", "CoinPriceNow": ""},
  "OldPrice": {"IapPriceBefore": "ticketsgold3", "CoinPriceBefore": "", "CoinPriceBeforeAsIAP": ""},
  "Discount": {"PriceReduction": "33"},
  "Timer": {"ShowLabel": true},
  "BuyNow": {"ShowLabel": true},
  "Rewards": {"AutomaticRewardLayout": true,
              "OfferEntryRewardConfig": [{"Type": "TicketBronze", "Amount": 3}, {"Type": "TicketSilver", "Amount": 3},
                                         {"Type": "TicketGold", "Amount": 1}]}
})";

// The offers' popups by the template that shows them: the starter pack for money as a new player meets it, two days
// to go; the harbour bundle for coins, a day to go; and the ticket pack, six hours to go.
struct OfferSample {
  std::string_view schedule;  // the offer's id in the shipped schedule, or none for the ticket pack
  int secondsLeft;
};
const std::map<std::string, OfferSample, std::less<>> kOfferSamples{
    {"SpecialOfferPricePositionToTheRightView", {"starter-pack", 2 * 86400}},
    {"SpecialOfferPricePositionOnBuyButtonView", {"harbour-bundle", 86400}},
    {"SpecialOfferPricePositionOnBuyButtonViewTickets", {"", 6 * 3600}}};
// What a bought offer says.
constexpr std::string_view kOfferRewardView = "SpecialOfferRewardView";

// Logs nothing: the gallery's showings are no player's.
class SilentReporter final : public features::IAnalyticsReporter {
 public:
  void LogSpecialOfferSelectorNoOfferAvailable(const features::OfferList&, const std::string&) override {}
  void LogSpecialOfferFlowStarted(const features::ISpecialOffer&, features::FlowStartedReason) override {}
  void LogSpecialOfferActivated(const features::ISpecialOffer&) override {}
  void LogSpecialOfferDeactivated(const std::string&, const std::string&, const std::string&,
                                  features::DeactivationReason) override {}
  void LogSpecialOfferBuyStarted(const features::ISpecialOffer&, int, const std::string&, const std::string&, int,
                                 const std::string&) override {}
  void LogSpecialOfferBuyPurchased(const features::ISpecialOffer&, int, const std::string&, const std::string&, int,
                                   const std::string&, bool) override {}
  void LogSpecialOfferBuyAborted(const features::ISpecialOffer&, int, const std::string&, const std::string&, int,
                                 const std::string&) override {}
};

// A shop whose every purchase ends at once with nothing bought.
class ClosedShop final : public economy::IShop {
 public:
  void Purchase(economy::PurchaseDTO, std::string, std::function<void()> done) override { done(); }
  void DistributeCompletedPurchases() override {}
};

bool ShowOfferSample(const std::string& name) {
  static const auto templates = std::make_shared<features::TemplateAssetFactory>();
  if (name == kOfferRewardView) {
    // Only shown: its extension would celebrate the items, which no purchase brought.
    views::UIViewManager::Instance().ShowViewInstance(templates->CreateSpecialOfferRewardView());
    return true;
  }
  const auto sample = kOfferSamples.find(name);
  if (sample == kOfferSamples.end()) return false;
  const auto meta = sample->second.schedule.empty()
                        ? core::JsonSerializer::Decode<features::SpecialOfferMetaData>(kTicketOffer)
                        : ScheduledOffer(sample->second.schedule);
  if (!meta || !meta->Overview || !meta->NewPrice || !meta->OldPrice) {
    throw CommandError(fmt::format("The shipped schedule has no offer {}.", sample->second.schedule));
  }
  const auto offer = std::make_shared<SampleOffer>(name, meta, sample->second.secondsLeft);
  // The popup is filled and shown by the game's own controller, as the offer's flow shows it.
  static features::SpecialOfferViewFactory views(templates);
  static const features::SpecialOffersRewardInformationProvider information;
  static features::RewardLayoutCreator layouts(information, templates);
  static ClosedShop shop;
  const auto controller = std::make_shared<features::SpecialOfferViewController>(
      views, std::make_shared<SilentReporter>(), offer, layouts, shop);
  // Kept while its popup is up; the fiber ends with the popup.
  static std::shared_ptr<features::SpecialOfferViewController> shown;
  shown = controller;
  boot::FiberCtrl::Pool().Run(controller->ShowView(ManagerRepository::GetShared<views::UIViewManager>(), {}), true);
  return true;
}

}  // namespace

const std::vector<std::string>& OffersSampleNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all{"PiggyBankViewEmpty", "PiggyBankViewFull"};
    for (const auto& [name, sample] : kOfferSamples) all.push_back(name);
    all.emplace_back(kOfferRewardView);
    return all;
  }();
  return names;
}

bool ShowOffersSample(const std::string& name) {
  if (ShowOfferSample(name)) return true;
  if (!kJarSamples.contains(name)) return false;
  features::PiggyBankManager* jar = SampleJarNamed(name);
  if (!jar) throw CommandError("The piggy bank is not there.");
  const auto shown = views::UIViewManager::Instance().ShowView<features::PiggyBankView>();
  if (const auto view = shown.View()) view->Initialize(*jar);
  return true;
}

void FillOffersSample(std::string_view name, const views::UIViewState& shown) {
  if (!name.starts_with("PiggyBank")) return;
  // The jar's other screens tell of the one a third full.
  features::PiggyBankManager* jar = SampleJarNamed("PiggyBankView");
  if (!jar) return;
  if (const auto view = shown.View().As<features::PiggyBankView>()) {
    view->Initialize(*jar);
  } else if (const auto tutorial = shown.View().As<features::PiggyBankTutorialView>()) {
    tutorial->Initialize(*jar);
  } else if (const auto offer = shown.View().As<features::PiggyBankOfferView>()) {
    offer->Initialize(*jar);
  }
}

std::function<void()> FillStreakSample(std::string_view name) {
  const auto streak = name == "TNWHotStreakProgressView" ? features::FindHotStreakManager() : nullptr;
  if (!streak || streak->IsHotStreakActive()) return [] {};
  // Its first tier reached and the second on its way, with its two days running.
  streak->ActivateHotStreak(true);
  streak->SetProgress(2);
  return [streak] { streak->DeactivateHotStreak(); };
}

// The command `piggy N`, and the dump keys `offers`, every listed special offer as "ID activated|available
// TIME-LEFT", with "pending" while a delivered purchase waits for its acknowledgement; `streak`, whether a hot streak
// runs, whether it is the device's own, its wins and its tier from 1; and `piggy`, the jar's coins, capacity, state
// and the level of its next free opening (null before the boot has made them).
void AddOfferCommands(Driver& driver) {
  // Coins into the jar as play would drop them there, up to its capacity; only while it collects.
  driver.AddCommand("piggy N", [&driver](const Arguments& arguments) {
    auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
    if (!jar || !jar->IsActive()) throw CommandError("The piggy bank does not collect yet.");
    jar->AddCoins(arguments.Int(0));
    driver.Step();
  });
  driver.AddDumpKey("offers", [] {
    const auto* offers = ManagerRepository::Find<features::SpecialOffersSystemResult>();
    if (!offers) return JsonValue();
    ArrayList listed;
    for (const auto& offer : offers->availableSpecialOffers->GetAllOffers()) {
      std::string entry =
          offer->FeatureInstanceId() + (offer->IsActivated() ? " activated " : " available ") + offer->GetTimeLeft();
      if (offer->PendingPurchaseExists()) entry += " pending";
      listed.Add(entry);
    }
    return JsonValue(listed);
  });
  driver.AddDumpKey("streak", [] {
    const auto streak = features::FindHotStreakManager();
    if (!streak) return JsonValue();
    return JsonValue(Hashtable{{"active", streak->IsHotStreakActive()},
                               {"local", streak->IsLocalFeature()},
                               {"wins", streak->Progress()},
                               {"tier", streak->CurrentTierIndex() + 1}});
  });
  driver.AddDumpKey("piggy", [] {
    const auto* jar = ManagerRepository::Find<features::PiggyBankManager>();
    if (!jar) return JsonValue();
    return JsonValue(Hashtable{{"coins", jar->CollectedCoins()},
                               {"capacity", jar->Capacity()},
                               {"state", StateName(jar->GetCurrentState())},
                               {"nextFree", jar->GetNextFreeOpenLevelHumanNumber()}});
  });
}

}  // namespace tobrin::drive
