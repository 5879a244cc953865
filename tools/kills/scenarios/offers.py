"""Special offers, gift links, the welcome-back gift, the piggy bank and the hot streak."""

from scenario import Scenario, START_LEVEL_6


STARTER_PACK = {"Coin": 2000, "PowerPieces": 2, "ExtraMoves": 2}


def check_offer_store(before, play, final, store):
    faults = []
    if store["owned"]:
        faults.append(f"paid purchases are still owned, not handed out, after the restart: {store['owned']}")
    if store["charges"] not in (0, 1):
        faults.append(f"the starter pack was charged {store['charges']} times")
    paid = store["charges"] == 1
    coins = final["coins"] - before["coins"]
    if coins != (STARTER_PACK["Coin"] if paid else 0):
        faults.append(f"{store['charges']} charges, and the coins went from {before['coins']} to {final['coins']}")
    for booster in ("PowerPieces", "ExtraMoves"):
        got = final["boosters"].get(booster, 0) - before["boosters"].get(booster, 0)
        if got != (STARTER_PACK[booster] if paid else 0):
            faults.append(f"{store['charges']} charges, and {got} more {booster}")
    return faults


# The starter pack pops up once level 7 is open and is bought in the store; the restart goes to the map, whose
# arrival hands out what was paid for.
OFFER_STORE = Scenario(
    "offer-store",
    ["onboard", "wait 1", "unlock 6", "store buy"],
    [(command, False, 0) for command, _, _ in START_LEVEL_6]
    + [
        ("autoplay", False, 0),
        ("until SpecialOfferView_starter-pack 60", False, 0),
        ("tap Buy", True, 300),
        ("wait 4", True, 120),
    ],
    check_offer_store,
    begin=9,
    restart=['tap "Play"', "wait 10", "dump"],
    online=True,
)


HARBOUR_BUNDLE = {"Coin": -1500, "PowerPieces": 2, "ColorDestroyer": 2, "RadiusDestroyer": 2, "ExtraMoves": 2}


def check_offer_coins(before, play, final, store):
    faults = []
    if store["charges"]:
        faults.append(f"the store charged {store['charges']} times for an offer sold for coins")
    got = {"Coin": final["coins"] - before["coins"]}
    for booster in ("PowerPieces", "ColorDestroyer", "RadiusDestroyer", "ExtraMoves"):
        got[booster] = final["boosters"].get(booster, 0) - before["boosters"].get(booster, 0)
    # Paid and given, or neither: never the coins without the boosters, nor the boosters twice.
    if got != HARBOUR_BUNDLE and any(got.values()):
        faults.append(f"the harbour bundle changed {got}, where it takes 1,500 coins for its boosters once or nothing")
    return faults


# The starter pack has been turned down two days ago; the harbour bundle pops up at the next arrival and is bought with
# coins; the kills fall around the payment and the hand-over. The restart's arrival hands out what was paid for.
OFFER_COINS = Scenario(
    "offer-coins",
    ["onboard", "wait 1", "unlock 7", "give Coin 2000", "background", "skip 3600", "foreground",
     "until SpecialOfferView_starter-pack 60", "tap Close", "wait 3", "skip 172800"],
    [
        ("until IntroView 20", False, 0),
        ("wait 3", False, 0),
        # The stand-in's sheet of the reminders that came while the game was closed.
        ('tap "OK"', False, 0),
        ("wait 1", False, 0),
        ('tap "Play"', False, 0),
        ("until SpecialOfferView_harbour-bundle 60", False, 0),
        ("tap Buy", True, 120),
        ("wait 4", True, 120),
    ],
    check_offer_coins,
    begin=6,
    restart=['tap "Play"', "wait 10", "dump"],
    online=True,
    arrival_pays=True,
)


BEACH_PARTY = {"Coin": 300, "PowerPieces": 2}


def check_claim(before, play, final, store):
    faults = []
    claims = [claim for claim in final["claims"] or [] if claim == "beach-party"]
    got = {"Coin": final["coins"] - before["coins"]}
    got["PowerPieces"] = final["boosters"].get("PowerPieces", 0) - before["boosters"].get("PowerPieces", 0)
    # The link waits until it has paid out: after the restart's arrival it has, exactly once.
    if len(claims) != 1:
        faults.append(f"the service holds {len(claims)} claims of the beach party")
    if got != BEACH_PARTY:
        faults.append(f"the gift gave {got}, where it gives {BEACH_PARTY} once")
    if final["rewards"]:
        faults.append(f"the link is still stored: {final['rewards']}")
    return faults


# The title's Play, and the gift of a link stored before it claimed on the map's arrival.
CLAIMED_AT_ARRIVAL = [
    ("until IntroView 10", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', True, 60),
    ("until EngagementRewardsClaimView 30", True, 30),
    ("tap Claim", True, 120),
]

# A gift link stored before the start is claimed at the map's arrival; the kills fall around its get, its claim and
# the hand-over. The restart's arrival claims again what the kill left pending.
CLAIM = Scenario(
    "claim",
    ["onboard", "wait 1", "link beach-party", "wait 1"],
    [
        *CLAIMED_AT_ARRIVAL,
        ("wait 2", True, 120),
        ("wait 6", True, 60),
    ],
    check_claim,
    restart=['tap "Play"', "maybe EngagementRewardsClaimView Claim 20", "wait 10", "dump"],
    online=True,
    arrival_pays=True,
)

WELCOME_BACK = {"Coin": 250}


def check_welcome(before, play, final, store):
    faults = []
    if final["coins"] - before["coins"] != WELCOME_BACK["Coin"]:
        faults.append(f"coins went from {before['coins']} to {final['coins']}: the welcome-back gift gives 250 once")
    return faults


# Three days away, the map's arrival gives the welcome-back gift in its popup's first step; the kills fall before,
# in and after it. An arrival after the restart gives what the kill left due.
WELCOME = Scenario(
    "welcome",
    ["onboard", "wait 1", "unlock 6", "wait 1"],
    [
        ("skip 259200", False, 0),
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', True, 60),
        # The booster that level 6 unlocks is celebrated first.
        ("reach ReengagementRewardsView 30", True, 30),
        ("tap Ok", True, 60),
        ("wait 3", True, 120),
    ],
    check_welcome,
    begin=3,
    restart=['tap "Play"', "maybe ReengagementRewardsView Ok 20", "wait 5", "dump"],
    arrival_pays=True,
)


# Level 14 is open: the first arrival shows the jar's tutorial, and the jar then collects.
PIGGY_READY = [
    ("until IntroView 20", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', False, 0),
    ("reach PiggyBankTutorialView 90", False, 0),
    ("tap Ok", False, 0),
    ("wait 7", False, 0),
    ("reach MapViewButtons 30", False, 0),
]


# How much room a paid opening adds to the jar.
PIGGY_RAISE = 250


def check_piggy_paid(before, play, final, store):
    faults = []
    jar, now = before["piggy"], final["piggy"]
    coins = final["coins"] - before["coins"]
    if store["owned"]:
        faults.append(f"the opening is still owned, not handed out, after the restart: {store['owned']}")
    if store["charges"] == 1:
        if coins != jar["coins"] or now["coins"] != 0 or now["capacity"] != jar["capacity"] + PIGGY_RAISE:
            faults.append(f"paid once, and the coins went up by {coins}, the jar from {jar} to {now}")
    elif store["charges"] == 0:
        if coins != 0 or now != jar:
            faults.append(f"not paid, and the coins went up by {coins}, the jar from {jar} to {now}")
    else:
        faults.append(f"{store['charges']} charges for one opening")
    return faults


# The jar holds 600 coins and is opened for money from its button; the kills fall around the store's sheet and the
# hand-over. The restart's arrival hands out what the store sold and the kill left undelivered.
PIGGY_PAID = Scenario(
    "piggy-paid",
    ["onboard", "wait 1", "unlock 14", "store buy"],
    PIGGY_READY
    + [
        ("piggy 600", False, 0),
        ("tap PiggyButton", False, 0),
        ("until PiggyBankView 20", False, 0),
        ("tap Open", True, 300),
        ("wait 8", True, 120),
    ],
    check_piggy_paid,
    begin=10,
    restart=['tap "Play"', "wait 10", "dump"],
    arrival_pays=True,
)


def check_piggy_free(before, play, final, store):
    faults = []
    jar, now = before["piggy"], final["piggy"]
    coins = final["coins"] - before["coins"]
    opened = now["coins"] == 0 and now["nextFree"] == jar["nextFree"] + 25 and coins == jar["coins"]
    if not opened and (coins != 0 or now != jar):
        faults.append(f"the coins went up by {coins}, the jar from {jar} to {now}: opened for free, or not at all")
    if store["charges"]:
        faults.append(f"{store['charges']} charges for a free opening")
    return faults


# Level 24 is open and the jar, holding 200 coins, opens for free from its button; the kills fall around the opening
# and its animation.
PIGGY_FREE = Scenario(
    "piggy-free",
    ["onboard", "wait 1", "unlock 14"],
    PIGGY_READY
    + [
        ("piggy 200", False, 0),
        ("unlock 24", False, 0),
        ("wait 1", False, 0),
        ("tap PiggyButton", False, 0),
        ("until PiggyBankView 20", False, 0),
        ("tap Open", True, 120),
        ("wait 6", True, 120),
    ],
    check_piggy_free,
    begin=12,
)


PIGGY_OFFER = (250, 5)  # the larger jar's room and its boosters of three kinds (2, 2 and 1), for €1.99


def check_piggy_offer(before, play, final, store):
    faults = []
    room, boosters = PIGGY_OFFER
    jar, now = before["piggy"], final["piggy"]
    grown = now["capacity"] - jar["capacity"]
    got = sum(final["boosters"].values()) - sum(before["boosters"].values())
    if store["owned"]:
        faults.append(f"the larger jar is still owned, not handed out, after the restart: {store['owned']}")
    if store["charges"] > 1:
        faults.append(f"{store['charges']} charges for one larger jar")
    if (grown, got) != ((room, boosters) if store["charges"] == 1 else (0, 0)):
        faults.append(f"{store['charges']} charges, and the jar grew by {grown} coins with {got} boosters")
    if final["coins"] != before["coins"]:
        faults.append(f"coins went from {before['coins']} to {final['coins']}")
    return faults


# Level 24 open, the jar opens for free at the next return to the game, and the offer of a larger jar with boosters
# follows, bought in the store; the kills fall around the store's sheet, the hand-over and its celebration. The
# restart's arrival hands out what the store sold and the kill left undelivered.
PIGGY_OFFER_STEPS = PIGGY_READY + [
    ("piggy 200", False, 0),
    ("unlock 24", False, 0),
    ("wait 1", False, 0),
    ("background", False, 0),
    ("skip 1800", False, 0),
    ("foreground", False, 0),
    ("reach PiggyBankView 60", False, 0),
    ("tap Open", False, 0),
    ("reach PiggyBankOfferView 40", False, 0),
    ("store buy", False, 0),
]
PIGGY_LARGER = Scenario(
    "piggy-larger",
    ["onboard", "wait 1", "unlock 14"],
    PIGGY_OFFER_STEPS
    + [
        ("tap Buy", True, 300),
        ("until CelebrationView 20", True, 120),
        ("tap Ok", True, 120),
        ("wait 3", True, 60),
    ],
    check_piggy_offer,
    begin=len(PIGGY_OFFER_STEPS),
    restart=['tap "Play"', "wait 10", "dump"],
    arrival_pays=True,
)


def check_streak_loss(before, play, final, store):
    faults = []
    wins, lives = final["streak"]["wins"], final["lives"]
    if (wins, lives) not in ((before["streak"]["wins"], before["lives"]), (0, before["lives"] - 1)):
        faults.append(f"the streak went from {before['streak']['wins']} to {wins} wins and the lives from "
                      f"{before['lives']} to {lives}: a level left after a move costs both or neither")
    return faults


# With a streak of one win, a level is left after a move; the kills fall around the question and the way out.
STREAK_LOSS = Scenario(
    "streak-loss",
    ["onboard", "wait 1", "unlock 10"],
    [
        ("until IntroView 20", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', False, 0),
        ("reach TNWHotStreakProgressView 90", False, 0),
        ("tap Close", False, 0),
        ("reach MapViewButtons 30", False, 0),
        ("level 10", False, 0),
        ("until LevelStartView", False, 0),
        ('tap "Play"', False, 0),
        ("autoplay", False, 0),
        # The win counts: the map shows the streak's progress, and the next level is started from its dot.
        ("until LevelResultView 120", False, 0),
        ("reach TNWHotStreakProgressView 60", False, 0),
        ("tap Close", False, 0),
        ("reach MapViewButtons 30", False, 0),
        ("level 11", False, 0),
        ("until LevelStartView", False, 0),
        ('tap "Play"', False, 0),
        ("until GameView 30", False, 0),
        ("maybe FreeGoodiesView Dismiss 10", False, 0),
        ("wait 6", False, 0),
        ("botmove", False, 0),
        # The pause button waits for the move's cascades, which the streak's power pieces make long, to settle.
        ("wait 10", False, 0),
        ("tap Pause", True, 30),
        ("until PauseMenuView", True, 30),
        ("tap Leave", True, 30),
        ("until MessageBoxView", True, 30),
        ("tap Button0", True, 120),
        ("wait 3", True, 120),
    ],
    check_streak_loss,
    begin=22,
    online=True,
)


STOCK = ["give PowerPieces 2", "give PiecePainter 2", "give ColorDestroyer 2"]


def check_streak_boosters(before, play, final, store):
    faults = []
    if final["boosters"] != before["boosters"]:
        faults.append(f"the boosters went from {before['boosters']} to {final['boosters']}: the streak's come free, "
                      f"neither from the stock nor into it")
    wins, lives = final["streak"]["wins"], final["lives"]
    if (wins, lives) not in ((before["streak"]["wins"], before["lives"]), (0, before["lives"] - 1)):
        faults.append(f"the streak went from {before['streak']['wins']} to {wins} wins and the lives from "
                      f"{before['lives']} to {lives}")
    if final["coins"] != before["coins"]:
        faults.append(f"coins went from {before['coins']} to {final['coins']}")
    return faults


# With a streak of one win, level 11 starts with the tier's boosters on the board for free, beside a stock of each
# start booster; the kills fall around the start view, the level's start and the boosters' arrival on the board.
STREAK_BOOSTERS = Scenario(
    "streak-boosters",
    ["onboard", "wait 1", "unlock 10"] + STOCK,
    STREAK_LOSS.steps[:15] + [
        ("until LevelStartView", True, 60),
        ('tap "Play"', True, 120),
        ("until GameView 30", True, 120),
        ("maybe FreeGoodiesView Dismiss 10", True, 120),
        ("wait 6", True, 120),
    ],
    check_streak_boosters,
    begin=14,
    online=True,
)


SCENARIOS = [OFFER_STORE, OFFER_COINS, CLAIM, WELCOME, PIGGY_PAID, PIGGY_FREE, PIGGY_LARGER, STREAK_LOSS, STREAK_BOOSTERS]
