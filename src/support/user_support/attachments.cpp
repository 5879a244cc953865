/*
 * Builds the lists of items that support can attach to a message, and gives claimed ones to the
 * player. The lists are filled once in the constructors, with DefaultSupportedAttachments putting
 * its own entry ahead of those of the game. A claim goes through AttachmentsListener, which adds
 * the items to the inventory first and then leaves the celebration and the completion callback to
 * HandOut on the fiber pool.
 */
#include "support/user_support/attachments.h"

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "features/celebrations/celebration_manager.h"
#include "platform/console/runtime_console.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::support::UserSupport {
namespace {

std::string_view NameOf(AttachmentData::DisplayType type) {
  switch (type) {
    case AttachmentData::DisplayType::number: return "number";
    case AttachmentData::DisplayType::boolean: return "boolean";
    case AttachmentData::DisplayType::time: return "time";
  }
  // Reached only by a value outside the enumerators, which is then written as a number.
  return "number";
}

AttachmentData Entry(std::string gameEnum, std::string name, int group, AttachmentData::DisplayType type, int maxAmount,
                     std::string description = "") {
  AttachmentData entry;
  entry.GameEnum = std::move(gameEnum);
  entry.Name = std::move(name);
  entry.Description = std::move(description);
  entry.DisplayGroup = group;
  entry.MaxAmount = maxAmount;
  entry.Type = type;
  return entry;
}

// The parameters are taken by value because the routine can outlive the call that started it, and
// references could dangle by then.
Routine HandOut(std::vector<economy::ItemAmount> items, std::shared_ptr<features::CelebrationManager> celebrations,
                std::function<void()> completed) {
  if (celebrations) {
    celebrations->AddMultipleRewardsForCelebration(items);
    co_yield celebrations->ShowCelebrationViewCr(features::RewardType::UserSupportAttachments, false, {});
  }
  // Without a celebration manager this comes at once, so the caller is told of completion either
  // way.
  if (completed) completed();
}

}  // namespace

void AttachmentData::Describe(TypeBuilder<AttachmentData>& type) {
  // The JSON "type" is bound to the text in TypeValue, not to the enum in Type.
  type.FullName("QuorvelModules.UserSupport.BuildExporting.AttachmentData")
      .Json("gameEnum", &AttachmentData::GameEnum)
      .Json("name", &AttachmentData::Name)
      .Json("description", &AttachmentData::Description)
      .Json("displayGroup", &AttachmentData::DisplayGroup)
      .Json("displayGroupName", &AttachmentData::DisplayGroupName)
      .Json("maxAmount", &AttachmentData::MaxAmount)
      .Json("type", &AttachmentData::TypeValue);
}

// Refreshes the text from the enum just before writing, so code that builds an entry only has to
// set Type.
void AttachmentData::PreSerialize() { TypeValue = std::string(NameOf(Type)); }

// `game` is read only here and not kept, so it need not outlive this object.
DefaultSupportedAttachments::DefaultSupportedAttachments(const ISupportedAttachments* game) {
  data.push_back(Entry("AdsOff", "Ads off", 0, AttachmentData::DisplayType::boolean, 1,
                       "Set the user to be a paying user, and thus the game stops displaying ads."));
  if (game) {
    // GetAttachmentData returns a copy, so moving out of its entries leaves the game's own list
    // intact.
    for (AttachmentData& entry : game->GetAttachmentData()) data.push_back(std::move(entry));
  }
}

std::vector<std::string> DefaultSupportedAttachments::GetSupportedAttachments() const {
  std::vector<std::string> names;
  // Taken from the entries themselves, so names and data keep the same order.
  for (const AttachmentData& entry : data) names.push_back(entry.GameEnum);
  return names;
}

SupportedAttachments::SupportedAttachments() {
  const std::pair<const char*, const char*> others[] = {{"Coin", "Coins"}};
  const std::pair<const char*, const char*> tickets[] = {
      {"TicketGold", "Gold ticket"}, {"TicketSilver", "Silver ticket"}, {"TicketBronze", "Bronze ticket"}};
  const std::pair<const char*, const char*> boosters[] = {{"PowerPieces", "Power Piecer"},
                                                          {"PiecePainter", "Piece Painter"},
                                                          {"ColorDestroyer", "Color Destroyer"},
                                                          {"RadiusDestroyer", "Radius Destroyer"},
                                                          {"ExtraMoves", "Extra Moves"}};
  // Fills both lists in one step, so that the same index means the same item in each. The first
  // string of a pair is the item's id, the second its label.
  const auto add = [this](std::span<const std::pair<const char*, const char*>> group, int number) {
    for (const auto& [item, name] : group) {
      names.emplace_back(item);
      data.push_back(Entry(item, name, number, AttachmentData::DisplayType::number, 500));
    }
  };
  // The order of these calls is the order of the lists: Coin, three tickets, then five boosters,
  // nine entries in all.
  add(others, OtherGroup);
  add(tickets, Tournament);
  add(boosters, Boosters);
}

AttachmentsListener::AttachmentsListener(playerdata::IUserSettings& userSettings, economy::IInventoryManager& inventory,
                                         std::shared_ptr<features::CelebrationManager> celebrations)
    : userSettings(userSettings), inventory(inventory), celebrations(std::move(celebrations)) {}

void AttachmentsListener::AttachmentClaimed(std::vector<economy::ItemAmount> attachments,
                                            std::function<void()> claimedCelebrationCompleteCallback) {
  // Only what was really added is celebrated: for Coin 200 and ExtraMoves 0, the list holds just
  // the coins.
  std::vector<economy::ItemAmount> granted;
  for (const economy::ItemAmount& item : attachments) {
    // Support never takes anything away.
    if (item.Amount < 1) continue;
    inventory.Add(item.ItemId, item.Amount, std::string(kAnalyticsTag), "", "");
    granted.push_back(item);
  }
  // HandOut gets its own copy of the celebrations pointer and nothing of this listener, which may
  // be gone before the celebration ends. It runs even when nothing was granted, so the callback
  // still comes.
  FiberCtrl::Pool().Run(HandOut(std::move(granted), celebrations, std::move(claimedCelebrationCompleteCallback)));
}

void ClaimAttachmentsCommand::Describe(TypeBuilder<ClaimAttachmentsCommand>& type) {
  type.FullName("ClaimAttachmentsCommand")
      .Handler(
          "Claim", &ClaimAttachmentsCommand::Claim,
          platform::ConsoleCommand{"ClaimAttachmentsCommand", "Claim", "Hands out a support gift, as a claim would."});
}

void ClaimAttachmentsCommand::Claim() {
  auto* userSettings = ManagerRepository::Find<playerdata::IUserSettings>();
  auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  if (!userSettings || !inventory) return;
  // The listener is a temporary that dies at the end of this statement, while the celebration it
  // started goes on.
  AttachmentsListener(*userSettings, *inventory, features::CelebrationManager::Shared())
      .AttachmentClaimed({{"Coin", 200}, {"ExtraMoves", 2}, {"TicketSilver", 2}}, [] {});
}

void AttachmentsListener::AdsOffClaimed() {
  // The flag has to be set before the save below, which is what makes it last beyond this session.
  userSettings.GetSettings<economy::InAppPurchasePersistableState>()->IsPayingUser = true;
  userSettings.SaveLocalSettings();
}

}  // namespace tobrin::support::UserSupport
