"""The shop's coin packs and the tournament's ticket packs, bought from the stand-in store, and the start boosters'
packs, bought for coins."""

from scenario import Scenario, opened, shown
from scenarios.tournament import tickets


def check_store(before, play, final, store):
    faults = []
    if store["owned"]:
        faults.append(f"paid purchases are still owned, not handed out, after the restart: {store['owned']}")
    # The purchases are made in order, so the bank statement says which were paid.
    paid = sum(STORE_AMOUNTS[:store["charges"]])
    if final["coins"] != before["coins"] + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} coins, yet coins went from {before['coins']} to "
                      f"{final['coins']}")
    # The two packs give coins alone, as their tiles show.
    boosters = {name: count for name, count in final["boosters"].items()
                if count != before["boosters"].get(name, 0)}
    if boosters:
        faults.append(f"{store['charges']} purchases paid, and the boosters changed: {boosters}")
    seen = max(d["coins"] for d in play)
    if final["coins"] < seen:
        faults.append(f"{seen} coins were shown, the restart has {final['coins']}")
    return faults


STORE_AMOUNTS = [500, 1300]  # the €0.99 and €2.49 packs, as the shop's catalogue grants them

STORE = Scenario(
    "store",
    ["onboard", "wait 1", "give Coin 100", "store buy"],
    [
        *opened("ShopView"),
        ('tap "€0.99"', True, 300),
        ("wait 5", True, 60),
        ('tap "€2.49"', True, 300),
        ("wait 6", True, 60),
    ],
    check_store,
    weight=2,
    begin=3,
)


def check_ticket_store(before, play, final, store):
    faults = []
    if store["owned"]:
        faults.append(f"paid purchases are still owned, not handed out, after the restart: {store['owned']}")
    paid = sum(TICKET_AMOUNTS[:store["charges"]])
    if tickets(final) != tickets(before) + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} tickets, yet tickets went from "
                      f"{tickets(before)} to {tickets(final)}")
    if final["coins"] != before["coins"]:
        faults.append(f"ticket packs changed the coins from {before['coins']} to {final['coins']}")
    seen = max(tickets(d) for d in play)
    if tickets(final) < seen:
        faults.append(f"{seen} tickets were shown, the restart has {tickets(final)}")
    return faults


TICKET_AMOUNTS = [1, 3]  # the €0.99 and €2.49 bronze packs

TICKET_STORE = Scenario(
    "ticket-store",
    ["onboard", "wait 1", "store buy"],
    [
        *opened("TicketShopView"),
        ('tap "€0.99"', True, 300),
        ("wait 5", True, 60),
        ('tap "€2.49"', True, 300),
        ("wait 6", True, 60),
    ],
    check_ticket_store,
    begin=3,
)


BOOSTER_PACK = ("PowerPieces", 3, 750)  # ShopItemBoosterPowerPieces: three for 750 coins


def check_booster_pack(before, play, final, store):
    booster, amount, price = BOOSTER_PACK
    got = final["boosters"].get(booster, 0) - before["boosters"].get(booster, 0)
    paid = before["coins"] - final["coins"]
    if (got, paid) not in ((0, 0), (amount, price)):
        faults = [f"the pack of {amount} {booster} for {price} coins gave {got} of them for {paid} coins"]
    else:
        faults = []
    if store["charges"]:
        faults.append(f"{store['charges']} charges for a pack bought with coins")
    return faults


# Level 17's start view, with no power snacks left: their button offers the pack of three for coins, whose Buy pays and
# picks them. The kills fall around the offer, the payment and the coins' flight.
BOOSTER_COINS = Scenario(
    "booster-coins",
    ["onboard", "wait 1", "unlock 17", "give Coin 2000"],
    [
        ("wait 1", False, 0),
        ("level 17", False, 0),
        ("until LevelStartView", False, 0),
        ("tap Booster0", True, 60),
        ("until PurchaseProgressView", True, 60),
        ("tap Buy", True, 240),
        ("wait 4", True, 120),
    ],
    check_booster_pack,
    begin=1,
)


SCENARIOS = [STORE, TICKET_STORE, BOOSTER_COINS]
