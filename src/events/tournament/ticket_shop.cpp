/*
 * Counts the player's tournament tickets on screen, sells packs of them by rank and shows a view
 * for an earned ticket. A chosen rank goes from the rank grid to HandleRankSelected, which refills
 * the panel and the pack items already made. A click goes from the item's callback through
 * HandleTicketButtonClicked to the Purchase routine, which buys the pack, flies its tickets into
 * the panel and may close the view. Ticket counts, packs and prices are looked up from the
 * managers at each use, with a fallback when a manager is not there.
 */
#include "events/tournament/ticket_shop.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/purchasing/products.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_sprites.h"
#include "shop/overlay/purchase_acknowledgement_view.h"
#include "ui/input/ui_camera.h"
#include "ui/layouts/box_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {
namespace {

constexpr std::string_view kTicketsTag = "tickets";
constexpr int kMostFlyingTickets = 5;
constexpr float kFlightSeconds = 0.2f;
constexpr float kBetweenTickets = 0.1f;
// Taken from z at both ends of a flight, so the tickets keep one depth all the way.
constexpr float kInFront = 5;

// These words are parts of sprite names ("TicketGold") and template paths
// ("Tournament/GoldTicket"), and PacksOf looks for them in store identifiers. Changing one means
// changing all of those as well.
std::string_view RankName(TournamentRank rank) {
  switch (rank) {
    case TournamentRank::Silver: return "Silver";
    case TournamentRank::Gold: return "Gold";
    case TournamentRank::Bronze: return "Bronze";
    case TournamentRank::None: break;
  }
  return "None";
}

// May be null, so each caller brings its own fallback: a count of 0 in the panel, level 15 in the
// earned view.
TournamentManager* Tournament() { return ManagerRepository::Find<TournamentManager>(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TicketPanel

void TicketPanel::Describe(TypeBuilder<TicketPanel>& type) {
  using T = TicketPanel;
  // Silver and gold widgets may be left empty, which is what makes a panel show a single rank
  // through its bronze widgets.
  type.Base<Component>()
      .Field("ticketAmountBronze", &T::ticketAmountBronze)
      .Field("ticketAmountSilver", &T::ticketAmountSilver, MayBeEmpty())
      .Field("ticketAmountGold", &T::ticketAmountGold, MayBeEmpty())
      .Field("ticketIconBronze", &T::ticketIconBronze)
      .Field("ticketIconSilver", &T::ticketIconSilver, MayBeEmpty())
      .Field("ticketIconGold", &T::ticketIconGold, MayBeEmpty())
      .Field("rank", &T::rank);
}

void TicketPanel::Init(TournamentRank shown) {
  rank = shown;
  // A panel of one rank shows that rank's ticket in its one icon.
  if (!ShowsAllRanks() && ticketIconBronze && shown != TournamentRank::None) {
    ShowTournamentSprite(*ticketIconBronze, std::string("Ticket") + std::string(RankName(shown)));
  }
  // Sets the number at once instead of leaving the old rank's count until the next OnUpdate.
  UpdateAmount();
}

// Runs on each OnUpdate, so a change in the ticket count shows up without anyone telling the
// panel.
void TicketPanel::UpdateAmount() {
  const auto* tournament = Tournament();
  const auto count = [tournament](TournamentRank shown) {
    return std::to_string(tournament ? tournament->GetTicketsForRank(shown) : 0);
  };
  if (ShowsAllRanks()) {
    ticketAmountBronze->SetText(count(TournamentRank::Bronze));
    ticketAmountSilver->SetText(count(TournamentRank::Silver));
    ticketAmountGold->SetText(count(TournamentRank::Gold));
  } else if (ticketAmountBronze) {
    ticketAmountBronze->SetText(count(rank));
  }
}

// A panel without both extra icons answers with its one icon for whatever rank is asked. With
// three icons, None has no place of its own and gives a default position.
Vec3 TicketPanel::GetTicketPositionForRank(TournamentRank shown) const {
  if (!ticketIconSilver || !ticketIconGold) return ticketIconBronze->Owner().Position();
  switch (shown) {
    case TournamentRank::Gold: return ticketIconGold->Owner().Position();
    case TournamentRank::Silver: return ticketIconSilver->Owner().Position();
    case TournamentRank::Bronze: return ticketIconBronze->Owner().Position();
    case TournamentRank::None: break;
  }
  return {};
}

std::string TicketPanel::TicketTemplate(TournamentRank shown) {
  return "Tournament/" + std::string(RankName(shown)) + "Ticket";
}

// Tickets fly one after another, each taking 0.2 seconds and a pause of 0.1. An amount of 8 is cut
// to 5 tickets, about 1.5 seconds in all, and an amount of 0 flies none.
Routine TicketPanel::FlyTickets(int amount, TournamentRank shown, Vec3 source) {
  ui::UICamera::DisableInput();
  // Registered before anything can end the routine, so the early return for a missing template
  // gives input back too.
  co_yield boot::Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  Vec3 start = source;
  start.z -= kInFront;
  // Read once before the loop, so all tickets of one flight head for the same point even if the
  // panel moves meanwhile.
  Vec3 end = GetTicketPositionForRank(shown);
  end.z -= kInFront;
  const auto prefab = Resources::Load<Template>(TicketTemplate(shown));
  if (!prefab) co_return;
  for (int index = 0; index < std::min(amount, kMostFlyingTickets); ++index) {
    const Ref<SceneObject> flying = prefab->Instantiate(Ref<SceneObject>(&Owner()));
    // The copy takes the panel's layer, children included, so that it is drawn with the panel.
    flying->SetLayerRecursively(Owner().Layer());
    flying->SetPosition(start);
    // Both animations last equally long. The scale goes from 1 to 1, which holds the ticket at
    // full size while it moves.
    co_yield boot::FiberHelper::RunParallel(
        boot::FiberAnimation::MoveTransform(flying, start, end, {}, kFlightSeconds),
        boot::FiberAnimation::ScaleTransform(flying, {1, 1, 1}, {1, 1, 1}, {}, kFlightSeconds));
    co_yield boot::FiberHelper::Wait(kBetweenTickets);
    // The ticket is a child of the panel's object and may have gone with it during the waits,
    // hence the test.
    if (flying) flying->Destroy();
  }
}

// Input is back on before the thank-you opens, because FlyTickets has finished by then. The
// routine ends only when that view closes, so a caller that waits for it waits for the player as
// well.
Routine TicketPanel::AnimateTickets(int amount, TournamentRank shown, Vec3 source) {
  co_yield FlyTickets(amount, shown, source);
  if (views::UIViewManager::HasInstance()) {
    co_yield views::UIViewManager::Instance().ShowView<shop::Purchase::PurchaseAcknowledgementView>().WaitForClose();
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// TicketShopItem

void TicketShopItem::Describe(TypeBuilder<TicketShopItem>& type) {
  using T = TicketShopItem;
  type.Base<Component>()
      .Field("amountOfTickets", &T::amountOfTickets)
      .Field("saveTitle", &T::saveTitle)
      .Field("saveAmount", &T::saveAmount)
      .Field("price", &T::price)
      .Field("saveLabel", &T::saveLabel)
      .Field("bestOfferSticker", &T::bestOfferSticker)
      .Field("ticketsFew", &T::ticketsFew)
      .Field("ticketsMedium", &T::ticketsMedium)
      .Field("ticketsMany", &T::ticketsMany)
      .Handler("ButtonClicked", &T::ButtonClicked);
}

// A pack without rewards throws, so a wrongly configured pack is not shown as one of 0 tickets.
int TicketShopItem::TicketsOf(const economy::ShopItem& item) {
  if (item.Rewards.empty()) throw InvalidOperationError("The ticket pack " + item.Type + " holds no tickets.");
  return item.Rewards.front().Amount;
}

// Called again on the same item whenever the rank changes, so every part that depends on the pack
// is set both ways, shown or hidden. Nothing may be left over from the pack before.
void TicketShopItem::Init(economy::ShopItem item, bool bestOffer, TournamentRank packRank, Callback callback) {
  // Hidden first and shown again only for a pack that saves something. If all packs save 0,
  // BestOfferOf still picks index 0, but no sticker appears.
  bestOfferSticker->SetActive(false);
  rank = packRank;
  shopItem = std::move(item);
  const int tickets = TicketsOf(shopItem);
  amountOfTickets->SetText(std::to_string(tickets));
  const auto* products = ManagerRepository::Find<economy::IProducts>();
  price->SetText(products ? shopItem.FormattedPricePreferIAP(*products) : "-");
  const bool saves = shopItem.SavePercent >= 1;
  saveLabel->SetActive(saves);
  saveTitle->Owner().SetActive(saves);
  saveAmount->Owner().SetActive(saves);
  if (saves) {
    saveAmount->SetText(Format("{0}%", shopItem.SavePercent));
    bestOfferSticker->SetActive(bestOffer);
  }
  purchaseCallback = std::move(callback);
  ticketsFew->SetActive(false);
  ticketsMedium->SetActive(false);
  ticketsMany->SetActive(false);
  // Up to 4 tickets show the small pile, 5 to 8 the medium one and 9 or more the large one. The
  // larger bound must be tested first, or 9 would already stop at medium.
  const Ref<SceneObject> pile = tickets >= 9 ? ticketsMany : tickets >= 5 ? ticketsMedium : ticketsFew;
  pile->SetActive(true);
  const std::string sprite = "Ticket" + std::string(RankName(rank));
  // Only direct children with a sprite are changed to the rank's ticket; other children stay as
  // they are.
  for (const Ref<SceneObject>& child : pile->ChildRefs()) {
    if (const Ref<ui::UISprite> picture = child->GetComponent<ui::UISprite>()) {
      ShowTournamentSprite(*picture, sprite);
    }
  }
}

void TicketShopItem::ButtonClicked() {
  if (purchaseCallback) purchaseCallback(Ref(this));
}

// ---------------------------------------------------------------------------------------------------------------------
// TicketShopView

void TicketShopView::Describe(TypeBuilder<TicketShopView>& type) {
  using T = TicketShopView;
  type.Base<views::UIView>()
      .Field("ticketElementPrefab", &T::ticketElementPrefab)
      .Field("ticketList", &T::ticketList)
      .Field("ticketPanel", &T::ticketPanel)
      .Field("rankGridButtons", &T::rankGridButtons)
      .Field("ticketTiers", &T::ticketTiers)
      .Handler("DismissClicked", &T::DismissClicked);
}

// A pack belongs to a rank when its partial store identifier contains the rank's name, in upper or
// lower case. Gold, for instance, takes every tagged pack with "gold" anywhere in that identifier.
// Without a shop manager the list is empty.
std::vector<economy::ShopItem> TicketShopView::PacksOf(TournamentRank shown) {
  const auto* shop = ManagerRepository::Find<economy::IShopManager>();
  if (!shop) return {};
  const std::string wanted = ToLower(RankName(shown));
  std::vector<economy::ShopItem> packs;
  for (economy::ShopItem& item : shop->ShopItemsWithCustomTag(kTicketsTag)) {
    if (ToLower(item.PartialIAPIdentifier()).find(wanted) != std::string::npos) packs.push_back(std::move(item));
  }
  return packs;
}

// Savings of 10, 25 and 25 give index 1, since a later pack must save strictly more to win. An
// empty list gives -1, which equals no index, so no item is marked best.
int TicketShopView::BestOfferOf(const std::vector<economy::ShopItem>& packs) {
  int best = -1;
  for (int index = 0; index < static_cast<int>(packs.size()); ++index) {
    if (best < 0 || packs[index].SavePercent > packs[best].SavePercent) best = index;
  }
  return best;
}

Ref<TicketPanel> TicketShopView::Panel() const { return ticketPanel; }

// requiredRank keeps what the caller asked for, None included, while selectedRank turns None into
// Bronze so that there is always a rank to show. Purchase later compares a pack's rank with
// requiredRank.
void TicketShopView::ViewLoad(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) {
    requiredRank = RankParameter(parameters, 0, TournamentRank::None);
    selectedRank = requiredRank == TournamentRank::None ? TournamentRank::Bronze : requiredRank;
  }
  // The grid and the pack items keep callbacks that may outlive this view. They hold a Ref and
  // test it, so a late call does nothing.
  rankGridButtons->Init(
      [self = Ref(this)](TournamentRank chosen) {
        if (self) self->HandleRankSelected(chosen);
      },
      selectedRank, nullptr);
}

void TicketShopView::ViewWillAppear() {
  views::PlaceForScreen(Owner());
  UpdateUI();
}

void TicketShopView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

// The packs are made once for the showing; a change of rank fills the same ones again.
void TicketShopView::UpdateUI() {
  if (const auto panel = Panel()) panel->Init(selectedRank);
  if (!ticketElements.empty()) {
    InitElements();
    return;
  }
  // Makes at most ticketTiers items, and fewer when the rank has fewer packs.
  const std::vector<economy::ShopItem> packs = PacksOf(selectedRank);
  const int best = BestOfferOf(packs);
  for (int index = 0; index < ticketTiers && index < static_cast<int>(packs.size()); ++index) {
    const Ref<SceneObject> element = ticketElementPrefab->Instantiate(Ref<SceneObject>(&ticketList->Owner()));
    element->SetLayerRecursively(ticketList->Owner().Layer());
    element->name = "Ticket" + std::to_string(index);
    const Ref<TicketShopItem> item = element->GetComponent<TicketShopItem>();
    // Kept in pack order: InitElements pairs item and pack by index.
    ticketElements.push_back(item);
    item->Init(packs[index], index == best, selectedRank, [self = Ref(this)](Ref<TicketShopItem> clicked) {
      if (self) self->HandleTicketButtonClicked(std::move(clicked));
    });
  }
}

// Works only on items that UpdateUI has made and creates none. Both use the same order and the
// same best index, so a change to how one fills an item belongs in the other too.
void TicketShopView::InitElements() {
  const std::vector<economy::ShopItem> packs = PacksOf(selectedRank);
  const int best = BestOfferOf(packs);
  for (int index = 0; index < static_cast<int>(ticketElements.size()); ++index) {
    const Ref<TicketShopItem>& item = ticketElements[index];
    if (!item) continue;
    // A rank with fewer packs than the list hides the rest rather than showing another rank's.
    const bool listed = index < static_cast<int>(packs.size());
    item->Owner().SetActive(listed);
    if (!listed) continue;
    item->Init(packs[index], index == best, selectedRank, [self = Ref(this)](Ref<TicketShopItem> clicked) {
      if (self) self->HandleTicketButtonClicked(std::move(clicked));
    });
  }
}

void TicketShopView::HandleRankSelected(TournamentRank chosen) {
  // Keeps selectedRank from ever becoming None, which Purchase relies on: a shop opened without a
  // needed rank has requiredRank None, and no pack may match it.
  if (chosen == TournamentRank::None) return;
  selectedRank = chosen;
  if (const auto panel = Panel()) panel->Init(selectedRank);
  InitElements();
}

// One purchase at a time.
void TicketShopView::HandleTicketButtonClicked(Ref<TicketShopItem> item) {
  if (!item || purchasing || IsClosing()) return;
  // Set before the routine is started, so a second click is refused even if the routine has not
  // taken its first step.
  purchasing = true;
  FiberCtrl::Pool().Run(Purchase(std::move(item)));
}

// Any attempt at a pack of the needed rank, bought or not, closes the shop for its caller, which looks at the tickets
// itself; tickets fly only for a pack that was paid for.
Routine TicketShopView::Purchase(Ref<TicketShopItem> item) {
  // Clears the flag however the routine ends. The view may be gone by then, so the Ref is tested
  // first.
  co_yield boot::Fiber::OnExit{[self = Ref(this)] {
    if (self) self->purchasing = false;
  }};
  // Pack, rank and position are copied before the first wait. The player can still choose another
  // rank while the store is busy, and InitElements would then put a different pack into this same
  // item.
  const economy::ShopItem pack = item->GetShopItem();
  const TournamentRank packRank = item->Rank();
  const Vec3 source = item->Owner().Position();
  const auto* products = ManagerRepository::Find<economy::IProducts>();
  const std::shared_ptr<economy::InAppProduct> product =
      products ? products->GetProductFromIdentifier(pack.FullIAPIdentifier()) : nullptr;
  bool succeeded = false;
  // Without a product no purchase flow starts and succeeded stays false, yet this still counts as
  // an attempt for the closing test at the end.
  if (product) {
    EnumeratorResult<economy::PurchaseResult> result;
    co_yield ManagerRepository::Get<economy::IPurchaseFlowFactory>().CreatePurchaseFlow()->DoPurchase(product, result);
    succeeded = result.Value().Status == economy::PurchaseStatus::Succeeded;
    // The shop manager learns of the purchase before the animation, so handling it does not depend
    // on the flight or on the player closing the thank-you.
    if (succeeded) ManagerRepository::Get<economy::IShopManager>().HandleIapSuccess(*product, result.Value());
  }
  if (succeeded) {
    if (const auto panel = Panel()) co_yield panel->AnimateTickets(TicketShopItem::TicketsOf(pack), packRank, source);
  }
  // Closing waits for the whole animation. The view may have been closed meanwhile, and IsClosing
  // keeps it from being closed twice.
  if (requiredRank == packRank && !IsClosing()) Close(1);
}

// ---------------------------------------------------------------------------------------------------------------------
// TicketEarnedView

void TicketEarnedView::Describe(TypeBuilder<TicketEarnedView>& type) {
  using T = TicketEarnedView;
  type.Base<views::UIView>()
      .Field("description", &T::description)
      .Field("ticket", &T::ticket)
      .Field("ticketPanel", &T::ticketPanel)
      .Handler("DismissClicked", &T::DismissClicked);
}

// Without a rank among the parameters, the picture and the panel stay as the view was built, and
// only the text is filled.
void TicketEarnedView::ViewLoad(const views::ViewParameters& parameters) {
  const TournamentRank rank = RankParameter(parameters, 0, TournamentRank::None);
  if (rank != TournamentRank::None) {
    ShowTournamentSprite(*ticket, "Ticket" + std::string(RankName(rank)));
    ticketPanel->Init(rank);
  }
  const auto* tournament = Tournament();
  const int level = tournament ? tournament->Config()->LevelNrRequiredForTournament : 15;
  // The text is looked up with {0} still in it and the level is put in afterwards. One entry
  // serves every level, and a translation has to keep the placeholder.
  description->SetText(Format(
      views::L::Get("Unlock level {0} to compete in fantastic tournaments with other players and win amazing prizes!"),
      level));
}

}  // namespace tobrin::events
