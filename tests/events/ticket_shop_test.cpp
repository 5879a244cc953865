/*
 * Opens the ticket shop's view over a fake store and checks how it presents its packs and when it
 * closes. The packs and their prices are made here and go to the shop fixture, so the expected
 * numbers can be read off TicketPacks(). A test opens the view with Open(), with or without the
 * rank that the caller needs, taps packs, and steps frames until the purchase has settled. `shown`
 * keeps the state of the opened view, which tells whether it has closed and with what result.
 */
#include "events/tournament/ticket_shop.h"

#include <gmock/gmock.h>

#include "economy/shop/shop_manager.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/types.h"
#include "fixtures/shop/shop_fixture.h"
#include "ui/layouts/box_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {
namespace {

using economy::PurchaseStatus;
using economy::ShopItem;

// Derives the names of a pack from its rank and size: Pack("Silver", 5, 15) has the type
// "ShopItemTicketsSilver5" and the identifier "ticketssilver5", and brings 5 of "TicketSilver". A
// rank other than Gold or Silver gets the bronze identifier.
ShopItem Pack(const std::string& rank, int tickets, int save) {
  const std::string lower = rank == "Gold" ? "gold" : rank == "Silver" ? "silver" : "bronze";
  return ShopItem{.Type = "ShopItemTickets" + rank + std::to_string(tickets),
                  .IAPIdentifier = "tickets" + lower + std::to_string(tickets),
                  .CustomTag = "tickets",
                  .Rewards = {{.ItemId = "Ticket" + rank, .Amount = tickets}},
                  .SavePercent = save};
}

economy::ShopConfig TicketPacks() {
  economy::ShopConfig config;
  // The bronze packs tie at 15 percent and the silver ones have a clear best at 33, so both ways
  // of choosing the best offer occur.
  config.ShopItems = {Pack("Bronze", 1, 0), Pack("Bronze", 4, 15), Pack("Bronze", 12, 15),
                      Pack("Silver", 1, 0), Pack("Silver", 5, 15), Pack("Silver", 20, 33)};
  return config;
}

// Gives every pack of the config the same price, under the identifier by which the store knows it.
std::vector<std::pair<std::string, std::string>> PricesOf(const economy::ShopConfig& config) {
  std::vector<std::pair<std::string, std::string>> prices;
  for (const ShopItem& item : config.ShopItems) prices.emplace_back(item.IAPIdentifier, "€1.99");
  return prices;
}

struct TicketShopTest : shop::ShopFixture {
  TicketShopTest() : shop::ShopFixture(TicketPacks(), PricesOf(TicketPacks())) {
    // The shop's landscape layout places its parts as the level's popups do.
    static const bool registered =
        (RegisterEventsTypes(TypeRegistry::Global()), TypeRegistry::Global().Add<views::LandscapePlacement>(), true);
    (void)registered;
  }

  Ref<TicketShopView> Open(std::optional<TournamentRank> rank) {
    shown = rank ? views::UIViewManager::Instance().ShowView<TicketShopView>(*rank)
                 : views::UIViewManager::Instance().ShowView<TicketShopView>();
    Step(60);
    return shown.View().As<TicketShopView>();
  }
  int Tickets(const std::string& rank) const { return save.Facade().GetAmount("Ticket" + rank); }

  views::UIViewState shown;
};

TEST_F(TicketShopTest, PacksShowTheirPileTheirSavingAndTheBestOfferOfTheRank) {
  const Ref<TicketShopView> shop = Open(std::nullopt);
  EXPECT_EQ(shop->SelectedRank(), TournamentRank::Bronze);
  EXPECT_EQ(shop->RequiredRank(), TournamentRank::None);
  const auto& packs = shop->Elements();
  ASSERT_EQ(packs.size(), 3u);
  // The single ticket saves 0 percent, so it has neither a label nor a sticker.
  EXPECT_FALSE(packs[0]->saveLabel->IsActiveSelf());
  EXPECT_FALSE(packs[0]->bestOfferSticker->IsActiveSelf());
  // Of two equal savings the first is the best offer.
  EXPECT_TRUE(packs[1]->bestOfferSticker->IsActiveSelf());
  EXPECT_FALSE(packs[2]->bestOfferSticker->IsActiveSelf());
  EXPECT_EQ(packs[1]->saveAmount->Text(), "15%");
  EXPECT_TRUE(packs[0]->ticketsFew->IsActiveSelf());
  EXPECT_TRUE(packs[1]->ticketsFew->IsActiveSelf());
  EXPECT_TRUE(packs[2]->ticketsMany->IsActiveSelf());
  EXPECT_EQ(packs[2]->price->Text(), "€1.99");

  // Another rank fills the same packs.
  shop->HandleRankSelected(TournamentRank::Silver);
  EXPECT_EQ(shop->Elements().size(), 3u);
  // `packs` was taken before the rank changed, and it now shows silver's 5 tickets.
  EXPECT_EQ(packs[1]->amountOfTickets->Text(), "5");
  EXPECT_TRUE(packs[1]->ticketsMedium->IsActiveSelf());
  EXPECT_TRUE(packs[2]->bestOfferSticker->IsActiveSelf());
  // The picture in the pile has to follow the rank as well, not just the numbers.
  const Ref<ui::UISprite> pile = packs[2]->ticketsMany->Child(0).GetComponent<ui::UISprite>();
  EXPECT_EQ(pile->SpriteName(), "IconTicketSilver");
}

// Any attempt at a pack of the rank that the caller needs closes the shop with 1: the caller looks at the tickets
// itself. Only a bought pack brings tickets.
TEST_F(TicketShopTest, AnAttemptAtAPackOfTheNeededRankClosesTheShop) {
  const struct {
    PurchaseStatus answer;
    int tickets;
  } kCases[] = {{PurchaseStatus::Failed, 0}, {PurchaseStatus::Cancelled, 0}, {PurchaseStatus::Succeeded, 20}};
  // The save lives on through the three cases, so the tickets add up. The successful purchase
  // comes last and brings the 20.
  int bought = 0;
  for (const auto& [answer, tickets] : kCases) {
    const Ref<TicketShopView> shop = Open(TournamentRank::Silver);
    store.answer = answer;
    const int before = store.purchases;
    // A second tap while the store answers buys nothing more.
    shop->Elements()[2]->ButtonClicked();
    shop->Elements()[2]->ButtonClicked();
    // Steps until the shop has closed, for at most 600 frames, so a shop that stays open fails the
    // check and does not hang the test.
    for (int frame = 0; frame < 600 && !shown.IsClosed(); ++frame) Step();
    ASSERT_TRUE(shown.IsClosed()) << static_cast<int>(answer);
    EXPECT_EQ(shown.ClosingResult().As<int>(), 1);
    // The store counts its purchases through all the cases, so the two taps may add just one to
    // the number before them.
    EXPECT_EQ(store.purchases, before + 1);
    bought += tickets;
    EXPECT_EQ(Tickets("Silver"), bought) << static_cast<int>(answer);
  }
}

TEST_F(TicketShopTest, APackOfAnotherRankKeepsTheShopOpen) {
  const Ref<TicketShopView> shop = Open(TournamentRank::Silver);
  // The caller needs silver, but the pack tapped next is bronze.
  shop->HandleRankSelected(TournamentRank::Bronze);
  shop->Elements()[0]->ButtonClicked();
  Step(300);
  // The ticket shows that the purchase went through, so the shop did not stay open just because
  // nothing had happened.
  EXPECT_EQ(Tickets("Bronze"), 1);
  EXPECT_FALSE(shown.IsClosed());
}

}  // namespace
}  // namespace tobrin::events
