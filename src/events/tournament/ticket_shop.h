#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/routine.h"
#include "economy/shop/shop_config.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "events/tournament/tournament_rank.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UIGridLayout;
}  // namespace tobrin::ui

// The tournament's tickets: the panel that counts them and flies them home, and the shop that sells their packs.
namespace tobrin::events {

class TournamentRankGrid;

// The player's tickets of each rank, or of one rank when the panel has only the bronze widgets.
class TicketPanel final : public Component {
 public:
  static void Describe(TypeBuilder<TicketPanel>& type);

  void Init(TournamentRank shown);
  void UpdateAmount();
  bool ShowsAllRanks() const { return ticketAmountSilver && ticketAmountGold; }
  Vec3 GetTicketPositionForRank(TournamentRank shown) const;
  // At most five tickets fly from `source` to the rank's icon, then the thank-you shows.
  Routine AnimateTickets(int amount, TournamentRank shown, Vec3 source);
  // "Tournament/BronzeTicket" and the like.
  static std::string TicketTemplate(TournamentRank shown);

  Ref<ui::UILabel> ticketAmountBronze;
  Ref<ui::UILabel> ticketAmountSilver;
  Ref<ui::UILabel> ticketAmountGold;
  Ref<ui::UISprite> ticketIconBronze;
  Ref<ui::UISprite> ticketIconSilver;
  Ref<ui::UISprite> ticketIconGold;
  TournamentRank rank = TournamentRank::Bronze;

 protected:
  void OnUpdate() override { UpdateAmount(); }

 private:
  Routine FlyTickets(int amount, TournamentRank shown, Vec3 source);
};

// One pack of tickets in the shop.
class TicketShopItem final : public Component {
 public:
  static void Describe(TypeBuilder<TicketShopItem>& type);
  using Callback = std::function<void(Ref<TicketShopItem>)>;

  void Init(economy::ShopItem item, bool bestOffer, TournamentRank packRank, Callback callback);
  const economy::ShopItem& GetShopItem() const { return shopItem; }
  TournamentRank Rank() const { return rank; }
  void ButtonClicked();
  // The first reward's amount.
  static int TicketsOf(const economy::ShopItem& item);

  Ref<ui::UILabel> amountOfTickets;
  Ref<ui::UILabel> saveTitle;
  Ref<ui::UILabel> saveAmount;
  Ref<ui::UILabel> price;
  Ref<SceneObject> saveLabel;
  Ref<SceneObject> bestOfferSticker;
  Ref<SceneObject> ticketsFew;
  Ref<SceneObject> ticketsMedium;
  Ref<SceneObject> ticketsMany;

 private:
  TournamentRank rank = TournamentRank::Bronze;
  economy::ShopItem shopItem;
  Callback purchaseCallback;
};

// Packs of one rank at a time, bought in the store. Shown with the rank that the caller needs, it closes with 1 after
// an attempt to buy a pack of that rank, whatever the store answered; otherwise the player closes it (0).
class TicketShopView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TicketShopView>& type);

  // The packs of a rank in the configuration's order, and which of them saves most (the first of equals).
  static std::vector<economy::ShopItem> PacksOf(TournamentRank shown);
  static int BestOfferOf(const std::vector<economy::ShopItem>& packs);

  void UpdateUI();
  void HandleRankSelected(TournamentRank chosen);
  void HandleTicketButtonClicked(Ref<TicketShopItem> item);
  void DismissClicked() { Close(0); }
  bool IsPurchasing() const { return purchasing; }
  const std::vector<Ref<TicketShopItem>>& Elements() const { return ticketElements; }
  TournamentRank SelectedRank() const { return selectedRank; }
  TournamentRank RequiredRank() const { return requiredRank; }

  std::shared_ptr<Template> ticketElementPrefab;
  Ref<ui::UIGridLayout> ticketList;
  Ref<TicketPanel> ticketPanel;
  Ref<TournamentRankGrid> rankGridButtons;
  int ticketTiers = 3;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  // A landscape screen shows the ranks and the player's tickets beside the packs.
  void ScreenSizeChanged() override;

 private:
  Ref<TicketPanel> Panel() const;
  void InitElements();
  Routine Purchase(Ref<TicketShopItem> item);

  std::vector<Ref<TicketShopItem>> ticketElements;
  TournamentRank requiredRank = TournamentRank::None;
  TournamentRank selectedRank = TournamentRank::Bronze;
  bool purchasing = false;
};

// A ticket won before the tournament opens: where tournaments wait.
class TicketEarnedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TicketEarnedView>& type);

  void DismissClicked() { Close(0); }

  Ref<ui::UILabel> description;
  Ref<ui::UISprite> ticket;
  Ref<TicketPanel> ticketPanel;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

}  // namespace tobrin::events
