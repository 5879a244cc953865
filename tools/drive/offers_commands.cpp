#include <algorithm>
#include <map>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "features/offers/special_offers_system.h"
#include "features/streaks/hot_streak_views.h"
#include "features/streaks/piggy_bank.h"
#include "features/streaks/piggy_bank_views.h"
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

}  // namespace

const std::vector<std::string>& OffersSampleNames() {
  static const std::vector<std::string> names{"PiggyBankViewEmpty", "PiggyBankViewFull"};
  return names;
}

bool ShowOffersSample(const std::string& name) {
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
