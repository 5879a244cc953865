#!/usr/bin/env python3
"""Kills the game at random frames of real play and checks, after each restart, that nothing won or paid for is lost
or doubled.

    tools/kills/kills.py build/debug/bin/drive [--kills 200] [--seed 1] [--jobs 3] [--only NAME] [--keep DIR]

Each kill is one trial on a fresh data folder, in three starts of the game on that folder:
  1. the setup (a new player's story, levels unlocked, coins given), killed once it has been stored; it plays the same
     way every time, so each scenario plays it once and every trial starts from a copy of its folder;
  2. a scenario's steps, cut after a step drawn from the seed, then `wait` a number of frames drawn from the seed,
     then `kill`; the game's state is dumped after every step and just before the kill;
  3. a restart that waits for the game to settle and dumps what it has; where the scenario's result shows on the map,
     it then goes to the map and dumps what the player sees there.
The invariants are checked on the dumps and on the stand-in store's bank statement. A trial that fails keeps its data
folder and scripts under --keep; the same --seed gives the same kills.
"""

import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import shutil
import tempfile
import threading
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from trials import put_away  # noqa: E402

FRAME = 1 / 60
# The game plays the same way in every trial (which levels the bot wins, which offers open); the kills differ.
GAME_SEED = 3


@dataclass
class Scenario:
    name: str
    setup: list
    # (command, may the kill come after it, the longest wait in frames after it)
    steps: list
    check: object  # check(state before, states played, state after the restart, store) -> list of faults
    weight: int = 1
    # How many of the first steps only prepare: the state after them is the one before.
    begin: int = 0
    # What the restart does before its last dump (None: it stays at the title).
    restart: list = None
    # Played with the driver's own service, which the kills take down with the game: for what only a server hands
    # out (the special offers) or keeps (the cloud save).
    online: bool = False
    # The restart's arrival hands out what the kill left owed, so the coins may change after the restart's dumps.
    arrival_pays: bool = False


@dataclass
class Trial:
    number: int
    scenario: Scenario
    cut: int
    frames: int
    faults: list = field(default_factory=list)
    outcome: dict = field(default_factory=dict)
    folder: str = ""


def entries(listed):
    """A dump key of "name value" entries, as a dict."""
    found = {}
    for entry in listed or []:
        name, _, value = entry.rpartition(" ")
        found[name or value] = value
    return found


def state(dump):
    boosters = {name: int(amount) for name, amount in entries(dump.get("boosters")).items()}
    return {
        "account": dump.get("account"),
        "cloud": entries(dump.get("cloud")),
        "unlocked": dump.get("unlocked"),
        "coins": dump.get("coins"),
        "lives": dump.get("lives"),
        "boosters": boosters,
        "views": dump.get("views"),
        "moves": dump.get("moves"),
        "dailyquest": entries(dump.get("dailyquest")),
        "vip": entries(dump.get("vip")),
        "missions": dump.get("missions") or [],
        "rewards": dump.get("rewards"),
        "claims": dump.get("claims"),
        "tournament": entries(dump.get("tournament")),
        "treasureHunt": entries(dump.get("treasureHunt")),
        "oneLifeChallenge": entries(dump.get("oneLifeChallenge")),
        "levelRush": entries(dump.get("levelRush")),
        "starTournament": entries(dump.get("starTournament")),
        "levelDash": entries(dump.get("levelDash")),
        "presents": dump.get("presents"),
        "surveys": dump.get("surveys"),
        "piggy": dump.get("piggy"),
        "streak": dump.get("streak"),
        "inbox": dump.get("inbox") or [],
        "gate": dump.get("gate"),
        "support": dump.get("support") or [],
        "paying": dump.get("paying"),
        "quit": dump.get("quit"),
    }


def shown(dumps, view):
    return any(view in (dump["views"] or []) for dump in dumps)


# ---- the scenarios ---------------------------------------------------------------------------------------------------

START_LEVEL_6 = [
    ("wait 1", False, 0),
    ("level 6", True, 30),
    ("until LevelStartView", True, 60),
    ('tap "Play"', True, 60),
    ("until FreeGoodiesView", False, 0),
    ("tap 320 1000", True, 30),
    ("wait 1", False, 0),
]


# The first steps of a restarted game's scenario: the title, once it takes input, and into the game.
START = [
    ("until IntroView 10", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', False, 0),
]
# From there to support's conversation, through the map's settings.
OPEN_HELP = START + [
    ("reach MapViewButtons 30", False, 0),
    ("tap Settings", False, 0),
    ("until SettingsView", False, 0),
    ('tap "Help"', False, 0),
]


def check_win(before, play, final, store):
    faults = []
    won = max(d["unlocked"] for d in play) > before["unlocked"] or shown(play, "LevelResultView")
    if final["unlocked"] not in (before["unlocked"], before["unlocked"] + 1):
        faults.append(f"unlocked went from {before['unlocked']} to {final['unlocked']}")
    elif won and final["unlocked"] != before["unlocked"] + 1:
        faults.append(f"the win was shown, yet the restart has unlocked {final['unlocked']}")
    if final["coins"] != before["coins"]:
        faults.append(f"coins went from {before['coins']} to {final['coins']} on a level without purchases")
    return faults


WIN = Scenario(
    "win",
    ["onboard", "wait 1", "unlock 6"],
    START_LEVEL_6
    + [
        ("autoplay", True, 600),
        ("until LevelResultView", True, 300),
        ("until LevelStartView 20", True, 120),
    ],
    check_win,
    weight=2,
)

def check_store(before, play, final, store):
    faults = []
    if store["owned"]:
        faults.append(f"paid purchases are still owned, not handed out, after the restart: {store['owned']}")
    # The purchases are made in order, so the bank statement says which were paid.
    paid = sum(STORE_AMOUNTS[:store["charges"]])
    if final["coins"] != before["coins"] + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} coins, yet coins went from {before['coins']} to "
                      f"{final['coins']}")
    # The bigger pack comes with a booster.
    painters = final["boosters"].get("PiecePainter", 0)
    if painters != (1 if store["charges"] >= 2 else 0):
        faults.append(f"{store['charges']} purchases paid, and {painters} piece painters")
    seen = max(d["coins"] for d in play)
    if final["coins"] < seen:
        faults.append(f"{seen} coins were shown, the restart has {final['coins']}")
    return faults


STORE_AMOUNTS = [500, 1300]  # the €0.99 and €2.49 packs, as the shop's catalogue grants them

STORE = Scenario(
    "store",
    ["onboard", "wait 1", "give Coin 100", "store buy"],
    [
        ("wait 1", False, 0),
        ("show ShopView", False, 0),
        ("until ShopView", False, 0),
        ('tap "€0.99"', True, 300),
        ("wait 5", True, 60),
        ('tap "€2.49"', True, 300),
        ("wait 6", True, 60),
    ],
    check_store,
    weight=2,
    begin=3,
)

CONTINUE_PRICE = 900


def check_continue(before, play, final, store):
    faults = []
    c0 = before["coins"]
    coins = final["coins"]
    kept = final["boosters"].get("Continue", 0)
    if coins not in (c0, c0 - CONTINUE_PRICE):
        faults.append(f"coins went from {c0} to {coins}; a continue costs {CONTINUE_PRICE}")
    if coins == c0 and kept:
        faults.append(f"the coins are all there and {kept} continue is kept too")
    if final["unlocked"] not in (before["unlocked"], before["unlocked"] + 1):
        faults.append(f"unlocked went from {before['unlocked']} to {final['unlocked']}")
    if final["unlocked"] == before["unlocked"] + 1 and coins != c0 - CONTINUE_PRICE:
        faults.append("the level was won after a continue, yet the continue's coins are back")
    if coins == c0 - CONTINUE_PRICE and not kept and final["unlocked"] == before["unlocked"]:
        # Paid, not kept and not won: fine only if the continue's moves had reached the board before the kill.
        given = any(
            d["moves"] and d["moves"] > 0 and "PurchaseContinueView" not in (d["views"] or [])
            for d in play[[i for i, d in enumerate(play) if "PurchaseContinueView" in (d["views"] or [])][-1]:]
        ) if shown(play, "PurchaseContinueView") else False
        if not given:
            faults.append("the continue's coins are gone, and neither its moves nor the continue itself were given")
    return faults


CONTINUE = Scenario(
    "continue",
    ["onboard", "wait 1", "unlock 6", "give Coin 1000"],
    START_LEVEL_6
    + [
        ("autoplay lose", False, 0),
        ("until PurchaseContinueView", True, 60),
        ("tap Buy", True, 360),
        ("wait 6", True, 120),
    ],
    check_continue,
    weight=2,
)

REFILL_PRICE = 900


def check_refill(before, play, final, store):
    pair = (final["coins"], final["lives"])
    unpaid = (before["coins"], before["lives"])
    paid = (before["coins"] - REFILL_PRICE, 5)
    if pair not in (unpaid, paid):
        return [f"coins and lives are {pair}, neither {unpaid} before the refill nor {paid} after it"]
    if pair == unpaid and any(d["lives"] == 5 and d["coins"] == paid[0] for d in play[:-1]):
        return ["the refill was shown as done, yet the restart has the lives empty and the coins back"]
    return []


REFILL = Scenario(
    "refill",
    ["onboard"],
    [
        ("wait 1", False, 0),
        ("give Life -5", False, 0),
        ("give Coin 1000", False, 0),
        ("show NoMoreLivesView", True, 30),
        ("until NoMoreLivesView", True, 30),
        ("tap Buy", True, 240),
        ("wait 3", True, 60),
    ],
    check_refill,
    begin=3,
)

GATE_PRICE = 1900


def check_gate(before, play, final, store):
    faults = []
    c0 = before["coins"]
    opened = max(d["unlocked"] for d in play)
    if final["coins"] not in (c0, c0 - GATE_PRICE):
        faults.append(f"coins went from {c0} to {final['coins']}; the gate costs {GATE_PRICE}")
    if final["coins"] == c0 - GATE_PRICE and final["unlocked"] < before["unlocked"] + 2:
        faults.append(f"the gate's coins are gone, yet the restart has unlocked {final['unlocked']}")
    if final["coins"] == c0 and final["unlocked"] > before["unlocked"] + 1:
        faults.append(f"the gate is open ({final['unlocked']}) and its coins are back")
    if final["unlocked"] < opened:
        faults.append(f"unlocked {opened} was shown, the restart has {final['unlocked']}")
    if shown(play, "UnlockMoreLevelsView") and final["unlocked"] < before["unlocked"] + 1:
        faults.append("level 50's win was shown, yet the restart has it not won")
    return faults


GATE = Scenario(
    "gate",
    ["onboard", "wait 1", "unlock 50", "give Coin 2000"],
    [
        ("wait 1", False, 0),
        ("level 50", True, 30),
        ("until LevelStartView", False, 0),
        ('tap "Play"', True, 30),
        ("until GameView 40", False, 0),
        ("autoplay", True, 300),
        ("until UnlockMoreLevelsView 60", True, 60),
        ("tap Buy", True, 60),
        ("until PurchaseProgressView", True, 30),
        ("tap Buy", True, 300),
        ("until CelebrationView 20", True, 120),
        ("tap Ok", True, 120),
    ],
    check_gate,
    # The gate shows on the map: the restart goes there, where a bought gate must stand open.
    restart=['tap "Play"', "wait 8", "dump"],
)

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


def check_cloud(before, play, final, store):
    faults = []
    paid = sum(STORE_AMOUNTS[:store["charges"]])
    if final["coins"] != before["coins"] + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} coins, yet coins went from {before['coins']} to "
                      f"{final['coins']}")
    if final["unlocked"] not in (before["unlocked"], before["unlocked"] + 1):
        faults.append(f"unlocked went from {before['unlocked']} to {final['unlocked']}")
    if "signed in" not in (final["account"] or []):
        faults.append(f"the player is no longer signed in: {final['account']}")
    cloud = final["cloud"]
    if cloud.get("coins") != str(final["coins"]) or cloud.get("lives") != str(final["lives"]):
        faults.append(f"after a synchronisation the cloud holds {cloud}, the save {final['coins']} coins and "
                      f"{final['lives']} lives")
    return faults


# Signed in, the player buys coins, wins a level and goes to the background and back, which synchronises; the kills
# fall anywhere, also between a write's arrival at the service and the game's reading of its answer.
CLOUD = Scenario(
    "cloud",
    ["onboard", "apple approve ada", "signin apple", "wait 5", 'tap "OK"', "wait 2", "unlock 6", "store buy",
     "background", "foreground", "wait 5"],
    [
        ("wait 1", False, 0),
        ("show ShopView", False, 0),
        ("until ShopView", False, 0),
        ('tap "€0.99"', True, 300),
        ("wait 5", True, 60),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 3", True, 120),
        ("back", False, 0),
        ("wait 2", False, 0),
    ]
    + START_LEVEL_6
    + [
        ("autoplay", True, 600),
        ("until LevelResultView", True, 300),
        # With level 7 open the map's arrival brings the starter pack, and then the next level's start; the
        # synchronisation needs neither.
        ("maybe SpecialOfferView_starter-pack Close 30", True, 120),
        ("wait 6", True, 120),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 5", True, 120),
    ],
    check_cloud,
    weight=2,
    restart=["background", "foreground", "wait 8", "dump"],
    online=True,
)


def check_video(before, play, final, store):
    faults = []
    if final["lives"] not in (before["lives"], before["lives"] + 1):
        faults.append(f"lives went from {before['lives']} to {final['lives']}: a video pays one life, once")
    if final["lives"] == before["lives"] and any(d["lives"] == before["lives"] + 1 for d in play[:-1]):
        faults.append("the video's life was shown, yet the restart has it gone")
    return faults


# Out of lives, the video button plays a clip of one of the maker's other games, which the setup fetched; its life
# comes when the end card is closed. The kills fall during the clip, at the end card and around the payment.
VIDEO = Scenario(
    "video",
    ["onboard", "give Life -5", "show NoMoreLivesView", "until NoMoreLivesView", "wait 8"],
    [
        ("wait 1", False, 0),
        ("show NoMoreLivesView", False, 0),
        ("until NoMoreLivesView", False, 0),
        ("tap Ready", True, 600),
        ("wait 19", True, 120),
        ("tap Close", True, 60),
        ("wait 2", True, 120),
    ],
    check_video,
    begin=3,
    online=True,
)

COINS_FOR_A_VIDEO = 25  # the shop's video, as the ad configuration pays it


def check_coins_video(before, play, final, store):
    faults = []
    got = final["coins"] - before["coins"]
    if got not in (0, COINS_FOR_A_VIDEO):
        faults.append(f"coins went from {before['coins']} to {final['coins']}: a video pays {COINS_FOR_A_VIDEO}, once")
    if got == 0 and any(d["coins"] == before["coins"] + COINS_FOR_A_VIDEO for d in play[:-1]):
        faults.append("the video's coins were shown, yet the restart has them gone")
    return faults


# The shop's video button plays a clip of one of the maker's other games, which the setup fetched; its coins come when
# the end card is closed. The kills fall during the clip, at the end card and around the payment.
COINS_VIDEO = Scenario(
    "coins",
    # The shop's video opens with level 3.
    ["onboard", "wait 1", "unlock 3", "show ShopView", "until ShopView", "wait 8"],
    [
        ("wait 1", False, 0),
        ("show ShopView", False, 0),
        ("until ShopView", False, 0),
        ("tap WatchAd/Play", True, 600),
        ("wait 19", True, 120),
        ("tap Close", True, 60),
        ("wait 2", True, 120),
    ],
    check_coins_video,
    begin=3,
    online=True,
)

# The daily quests open with level 11. The head start grants quests 1 to 3 (30, 40 and 40 coins and a power piece) as
# the chain begins; the skip takes 300 coins and makes quest 4 (50 coins) claimable in the same step.
HEAD_START_COINS = 110
QUEST_SKIP_PRICE = 300
QUEST_4_COINS = 50


def quests(dump):
    return int(dump["dailyquest"].get("completed", 0)), dump["dailyquest"].get("pending") == "true"


def check_head_start(before, play, final, store):
    faults = []
    completed, pending = quests(final)
    c0, powers = before["coins"], before["boosters"].get("PowerPieces", 0)
    if completed == 0 and final["coins"] != c0:
        faults.append(f"no quest is claimed, yet coins went from {c0} to {final['coins']}")
    elif completed == 3 and final["coins"] != c0 + HEAD_START_COINS:
        faults.append(f"the head start is claimed, yet coins went from {c0} to {final['coins']}")
    elif completed not in (0, 3):
        faults.append(f"the head start left {completed} quests claimed")
    if completed == 3 and final["boosters"].get("PowerPieces", 0) != powers + 1:
        faults.append("the head start is claimed without its power piece")
    if pending:
        faults.append("a reward is pending after the head start")
    seen = max(quests(d)[0] for d in play)
    if completed < seen:
        faults.append(f"{seen} quests were claimed on screen, the restart has {completed}")
    return faults


QUEST_HEAD_START = Scenario(
    "quest-start",
    ["onboard", "wait 1", "unlock 11"],
    [
        ("wait 1", False, 0),
        ("show DailyQuestView", True, 30),
        ("wait 2", True, 120),
        ("wait 4", True, 240),
        ("wait 6", True, 60),
    ],
    check_head_start,
)


def check_quest_skip(before, play, final, store):
    faults = []
    completed, pending = quests(final)
    c0 = before["coins"]
    expected = {(3, False): c0, (3, True): c0 - QUEST_SKIP_PRICE, (4, False): c0 - QUEST_SKIP_PRICE + QUEST_4_COINS}
    if (completed, pending) not in expected:
        faults.append(f"the chain is at {completed} quests, pending {pending}")
    elif final["coins"] != expected[(completed, pending)]:
        faults.append(f"at {completed} quests, pending {pending}, coins went from {c0} to {final['coins']}")
    return faults


QUEST_SKIP = Scenario(
    "quest-skip",
    ["onboard", "wait 1", "unlock 11", "show DailyQuestView", "wait 14", "give Coin 1000"],
    [
        ("wait 1", False, 0),
        ("show DailyQuestView", False, 0),
        ("until DailyQuestView", True, 30),
        ("tap Skip", True, 120),
        ("wait 3", True, 60),
        ("tap Claim", True, 120),
        ("wait 5", True, 60),
    ],
    check_quest_skip,
    begin=1,
)

VIP_START_BONUS = 500


def check_vip(before, play, final, store):
    faults = []
    vip = final["vip"]
    c0 = before["coins"]
    member = vip.get("vip") == "true"
    if store["charges"] == 0 and member:
        faults.append("the player is VIP without a charge")
    if store["charges"] == 1 and not member:
        faults.append("the club was paid for, and the player is not VIP")
    if store["charges"] > 1:
        faults.append(f"the club was charged {store['charges']} times")
    claimed = member and vip.get("startBonus") == "false" and vip.get("pending") == "0"
    if claimed and final["coins"] != c0 + VIP_START_BONUS:
        faults.append(f"the start bonus is collected, yet coins went from {c0} to {final['coins']}")
    if not claimed and final["coins"] != c0:
        faults.append(f"no bonus is collected, yet coins went from {c0} to {final['coins']}")
    return faults


VIP = Scenario(
    "vip",
    ["onboard", "wait 1", "unlock 20", "store buy"],
    [
        ("wait 1", False, 0),
        ("show VipProgramNotSubscriberView", True, 30),
        ("until VipProgramNotSubscriberView", True, 30),
        ("tap Buy", True, 300),
        ("wait 4", True, 60),
        ("show VipProgramSubscriberView", True, 30),
        ("until VipProgramSubscriberView", True, 30),
        ("tap Claim", True, 240),
        ("wait 6", True, 60),
    ],
    check_vip,
)

# Level 31 unlocked: the mission "reach level 30" (id 1) is complete at the start and pays 200 coins when claimed.
BEACH_STROLLER_COINS = 200


def check_achievement(before, play, final, store):
    faults = []
    claimed = any(entry.startswith("1 ") and entry.endswith(" claimed") for entry in final["missions"])
    c0 = before["coins"]
    if claimed and final["coins"] != c0 + BEACH_STROLLER_COINS:
        faults.append(f"the mission is claimed, yet coins went from {c0} to {final['coins']}")
    if not claimed and final["coins"] != c0:
        faults.append(f"the mission is still to claim, yet coins went from {c0} to {final['coins']}")
    return faults


ACHIEVEMENT = Scenario(
    "achievement",
    ["onboard", "wait 1", "unlock 31"],
    [
        ("wait 1", False, 0),
        ("show AchievementsView", True, 30),
        ("until AchievementsView", True, 30),
        ("tap Claim", True, 120),
        ("wait 3", True, 60),
    ],
    check_achievement,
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


# A gift link stored before the start is claimed at the map's arrival; the kills fall around its get, its claim and
# the hand-over. The restart's arrival claims again what the kill left pending.
CLAIM = Scenario(
    "claim",
    ["onboard", "wait 1", "link beach-party", "wait 1"],
    [
        ("wait 1", False, 0),
        ('tap "Play"', True, 60),
        ("until EngagementRewardsClaimView 30", True, 30),
        ("tap Claim", True, 120),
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
        ("wait 1", False, 0),
        ('tap "Play"', True, 60),
        ("until ReengagementRewardsView 30", True, 30),
        ("tap Ok", True, 60),
        ("wait 3", True, 120),
    ],
    check_welcome,
    begin=2,
    restart=['tap "Play"', "maybe ReengagementRewardsView Ok 20", "wait 5", "dump"],
    arrival_pays=True,
)


# ---- the piggy bank and the hot streak ----------------------------------------------------------------------------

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


def check_piggy_paid(before, play, final, store):
    faults = []
    jar, now = before["piggy"], final["piggy"]
    coins = final["coins"] - before["coins"]
    if store["owned"]:
        faults.append(f"the opening is still owned, not handed out, after the restart: {store['owned']}")
    if store["charges"] == 1:
        if coins != jar["coins"] or now["coins"] != 0 or now["capacity"] != jar["capacity"] + 250:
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
        ("until LevelResultView 120", False, 0),
        ("tap Next", False, 0),
        ("reach LevelStartView 60", False, 0),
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
    begin=19,
    online=True,
)


# ---- the ticket tournament, against the driver's own service -----------------------------------------------------

TOURNAMENT_READY = ["onboard", "wait 1", "unlock 15", "give TicketBronze 3"]
TOURNAMENT_JOINED = TOURNAMENT_READY + [
    "show TournamentView", "until TournamentSelectView 30", "wait 3", 'tap "Join"', "until TournamentViewButtons 30",
    "wait 2"]
# What each band of a bronze tournament's places wins, in items: boosters and tickets together.
BRONZE_PRIZES = [(1, 11), (3, 6), (10, 3), (30, 1)]


def tickets(dump):
    return sum(int(count) for count in dump["tournament"].get("tickets", "0 0 0").split())


def items(dump):
    return sum(dump["boosters"].values()) + tickets(dump)


def joined(dump):
    return dump["tournament"].get("joined") == "true"


def check_join(before, play, final, store):
    faults = []
    paid = tickets(before) - tickets(final)
    if joined(final) and paid != 1:
        faults.append(f"the tournament was joined for {paid} tickets")
    if not joined(final) and paid != 0:
        faults.append(f"{paid} tickets went, yet no tournament was joined")
    if final["tournament"].get("pending") != "0":
        faults.append("a join is still waiting for its answer after the restart's status")
    return faults


# The choice's Join, from the tap to the choice's close: the restart opens the tournament again, whose status finds
# an entry that the service made while the answer was lost.
JOIN = Scenario(
    "join",
    TOURNAMENT_READY,
    [
        ("wait 1", False, 0),
        ("show TournamentView", False, 0),
        ("until TournamentSelectView 30", False, 0),
        ("wait 3", False, 0),
        ('tap "Join"', True, 120),
        ("until TournamentViewButtons 30", True, 120),
        ("wait 2", True, 60),
    ],
    check_join,
    begin=4,
    restart=["show TournamentView", "wait 10", "dump"],
    online=True,
)


def check_prize(before, play, final, store):
    faults = []
    place = int(before["tournament"].get("position", "0"))
    prize = next((won for last, won in BRONZE_PRIZES if place <= last), 0)
    gained = items(final) - items(before)
    if gained not in (0, prize):
        faults.append(f"the claim of place {place} paid {gained} items, not {prize}")
    if gained == 0 and not joined(final):
        faults.append(f"the tournament of place {place} was cleared without its prize")
    if gained == prize and joined(final):
        faults.append("the prize was paid, yet the tournament can be claimed again")
    if shown(play, "CelebrationView") and gained != prize:
        faults.append("the prize was celebrated, yet the restart has it gone")
    return faults


# Claim, from the tap to the celebration's end: the prize comes exactly once, however the game ends meanwhile.
PRIZE = Scenario(
    "prize",
    TOURNAMENT_JOINED + ["service skip 262800", "skip 262800", "wait 2"],
    [
        ("wait 1", False, 0),
        ("show TournamentView", False, 0),
        ("until TournamentEndedView 30", False, 0),
        ("wait 3", False, 0),
        ('tap "Claim"', True, 180),
        ("until CelebrationView 30", True, 240),
        ("tap Ok", True, 120),
        ("wait 2", True, 60),
    ],
    check_prize,
    begin=4,
    restart=["wait 5", "dump"],
    online=True,
)


def check_submit(before, play, final, store):
    faults = []
    won = any(d["tournament"].get("unsubmitted", "none") != "none" or int(d["tournament"].get("score", "0")) > 0
              for d in play)
    score = int(final["tournament"].get("score", "0"))
    if won and score <= 0:
        faults.append("the level was won, yet the tournament has no score after the restart")
    if final["tournament"].get("unsubmitted", "none") != "none":
        faults.append(f"a score is still waiting to be sent: {final['tournament'].get('unsubmitted')}")
    return faults


# A won tournament level through "Submitting Score": the restart's tournament screen sends what was kept.
SUBMIT = Scenario(
    "submit",
    TOURNAMENT_JOINED,
    [
        ("wait 1", False, 0),
        ("show TournamentView", False, 0),
        ("until TournamentViewButtons 30", False, 0),
        ("tap Dot1/Dot", False, 0),
        ("until LevelStartView 20", False, 0),
        ('tap "Play"', False, 0),
        ("until GameView 40", False, 0),
        ("autoplay", True, 600),
        ("until LevelResultView 90", True, 120),
        ("tap Map", True, 60),
        ("until TournamentViewButtons 30", True, 60),
    ],
    check_submit,
    begin=7,
    restart=["show TournamentView", "wait 12", "dump"],
    online=True,
)

def check_feature_prize(feature, prize, invitation):
    """The prize of a live event's map is given once or not at all, as its claim says, and no invitation into a
    claimed instance shows after the restart."""

    def check(before, play, final, store):
        faults = []
        claimed = final[feature].get("claimed") == "true" or (
            final[feature].get("instance") == "none" and before[feature].get("instance") != "none")
        coins = final["coins"] - before["coins"]
        if coins not in (0, prize["Coin"]):
            faults.append(f"coins went from {before['coins']} to {final['coins']}; the prize holds {prize['Coin']}")
        elif claimed and coins != prize["Coin"]:
            faults.append(f"the prize is claimed ({final[feature]}), yet the coins went from {before['coins']} to "
                          f"{final['coins']}")
        elif not claimed and coins:
            faults.append(f"the prize is not claimed ({final[feature]}), yet {coins} coins came")
        for booster, amount in prize.items():
            if booster == "Coin":
                continue
            got = final["boosters"].get(booster, 0) - before["boosters"].get(booster, 0)
            if got != (amount if coins else 0):
                faults.append(f"{coins} prize coins came, and {got} more {booster}")
        if claimed and invitation in (final["views"] or []):
            faults.append(f"the restart invites the player into the claimed instance: {final['views']}")
        return faults

    return check


TREASURE_PRIZE = {"Coin": 400, "PowerPieces": 1, "ExtraMoves": 1}

# The last level of the treasure map is won and the chest opens on arrival; the kills fall during the win, the walk
# onto the chest, the claim and the way back.
CHEST = Scenario(
    "chest",
    ["onboard", "wait 1", "unlock 14"],
    START + [
        # Past the offers and the other events' invitations, which come first.
        ("reach TreasureHuntRewardInfoView 120", False, 0),
        ('tap "Let\'s go!"', False, 0),
        ("until TreasureHuntMapButtonView 30", False, 0),
        ("huntprogress 5", False, 0),
        ("dot 5", True, 30),
        ("until LevelStartView", True, 30),
        ('tap "Play"', True, 60),
        ("until GameView 40", True, 30),
        ("autoplay", True, 600),
        ("until TreasureHuntRewardView 60", True, 120),
        ("tap Claim", True, 300),
        ("reach MapViewButtons 60", True, 120),
    ],
    check_feature_prize("treasureHunt", TREASURE_PRIZE, "TreasureHuntRewardInfoView"),
    begin=7,
    restart=['tap "Play"', "wait 12", "dump"],
    online=True,
)

CHALLENGE_REWARDS = {"Coin": 600, "PowerPieces": 2, "ExtraMoves": 1}

# The fifth win in a row of the one-life challenge claims its prize after the result view.
CHALLENGE_PRIZE = Scenario(
    "challenge-prize",
    ["onboard", "wait 1", "unlock 18"],
    START + [
        ("reach OneLifeChallengeStartInfoView 120", False, 0),
        ('tap "Begin!"', False, 0),
        ("until OneLifeChallengeMapButtonView 30", False, 0),
        ("challengeprogress 4", False, 0),
        ("dot 4", True, 30),
        ("until LevelStartView", True, 30),
        ('tap "Play"', True, 60),
        ("until GameView 40", True, 30),
        ("autoplay", True, 600),
        ("until OneLifeChallengeLevelResultView 60", True, 120),
        ("tap Confirm", True, 120),
        ("until OneLifeChallengeRewardView 60", True, 120),
        ("tap Claim", True, 300),
        ("reach MapViewButtons 60", True, 120),
    ],
    check_feature_prize("oneLifeChallenge", CHALLENGE_REWARDS, "OneLifeChallengeStartInfoView"),
    begin=7,
    restart=['tap "Play"', "wait 12", "dump"],
    online=True,
)


def check_present(before, play, final, store):
    faults = []
    claimed = int(final["levelRush"].get("claimed", "-1"))
    coins = final["coins"] - before["coins"]
    if coins != (100 if claimed >= 0 else 0):
        faults.append(f"the rush has claimed {claimed}, yet the coins went from {before['coins']} to "
                      f"{final['coins']}")
    return faults


# Level 9 is won, which reaches the first present of the rush that started at level 7; the kills fall around its claim.
# (Level 7's tutorial takes no start boosters, and the bot's finger loses it on the kills' seed.)
PRESENT = Scenario(
    "present",
    ["onboard", "wait 1", "unlock 7"],
    START + [
        ("reach LevelRushStartView 120", False, 0),
        ("tap Go", False, 0),
        ("reach MapViewButtons 60", False, 0),
        ("wait 6", False, 0),
        ("playon 8", False, 0),
        # Level 8's result, then level 9's start view on the map's arrival, where the player takes the start boosters.
        ("reach LevelStartView 90", False, 0),
        ("pickboosters", False, 0),
        ('tap "Play"', True, 60),
        ("until GameView 40", True, 30),
        ("autoplay", True, 600),
        ("until LevelResultView 60", True, 120),
        # Past the notice of an achievement that the win may bring.
        ("reach LevelRushRewardView 60", True, 120),
        ("tap Claim", True, 300),
        ("wait 4", True, 120),
    ],
    check_present,
    begin=10,
    restart=['tap "Play"', "wait 12", "dump"],
    online=True,
    # A kill after the win and before the claim leaves the present owed: the restart's arrival claims it.
    arrival_pays=True,
)

STAR_PRIZE = 400  # the second place's coins


def check_star_prize(before, play, final, store):
    faults = []
    c0 = before["coins"]
    instance = final["starTournament"].get("instance")
    if final["coins"] == c0 + STAR_PRIZE:
        if instance != "none":
            faults.append(f"the prize of {STAR_PRIZE} coins is paid and the tournament {instance} is still on offer")
    elif final["coins"] == c0:
        if instance in (None, "none"):
            faults.append("the tournament has ended and its prize was never paid")
    else:
        faults.append(f"coins went from {c0} to {final['coins']}; the prize is {STAR_PRIZE}")
    return faults


# The star tournament's prize screen for the second place: the claim pays its coins and ends the tournament in one
# step, so a kill leaves either both or neither.
STAR_PRIZE_CLAIM = Scenario(
    "star-prize",
    ["onboard", "wait 1", "unlock 8", "level 8", "until LevelStartView", 'tap "Play"', "until GameView", "wait 5"],
    [
        ("wait 2", False, 0),
        ('show StarTournamentRewardView "2"', False, 0),
        ("until StarTournamentRewardView", False, 0),
        ("tap Claim", True, 120),
        ("wait 3", True, 120),
    ],
    check_star_prize,
    begin=3,
    online=True,
)


DASH_PRIZE = {"Coin": 500, "PowerPieces": 2}  # the first place's, with an hour of unlimited lives


def owed(dump, key):
    return int(dump[key].get("owed", "0"))


def check_dash_prize(before, play, final, store):
    faults = []
    c0 = before["coins"]
    instance = final["levelDash"].get("instance")
    pieces = final["boosters"].get("PowerPieces", 0) - before["boosters"].get("PowerPieces", 0)
    if final["coins"] == c0 + DASH_PRIZE["Coin"]:
        if pieces != DASH_PRIZE["PowerPieces"]:
            faults.append(f"the prize's coins are paid with {pieces} power pieces")
        if instance != "none":
            faults.append(f"the prize is paid and the dash {instance} is still on offer")
    elif final["coins"] == c0:
        if pieces:
            faults.append(f"the prize's power pieces ({pieces}) are paid without its coins")
        if instance in (None, "none"):
            faults.append("the dash has ended and its prize was never paid")
    else:
        faults.append(f"coins went from {c0} to {final['coins']}; the prize is {DASH_PRIZE['Coin']}")
    return faults


# A dash that the player leads (level 45 won after a start at 12) is over, and its end popup was put off once; the
# restart's map offers it again: OK asks for the final place, the standings close, and the prize is paid and the dash
# ended in one step before the prize screen flies it. A kill leaves either both or neither.
DASH_PRIZE_CLAIM = Scenario(
    "dash-prize",
    ["onboard", "wait 1", "unlock 12", "level 12", "until LevelStartView", 'tap "Play"', "until GameView", "autoplay",
     "until LevelResultView 60", "reach LevelStartView 60", "tap Close", "reach MapViewButtons 60", "wait 3",
     "unlock 45", "level 45", "until LevelStartView", "playon 45", "maybe LevelStartView Close 20", "reach MapViewButtons 60", "wait 3", "skip 90000"],
    [
        ("until IntroView 30", False, 0),
        ("wait 3", False, 0),
        ("reach IntroView 30", False, 0),
        ('tap "Play"', False, 0),
        ("reach LevelDashEndedView 90", False, 0),
        ('tap "OK"', True, 60),
        ("until LevelDashLeaderboardView 30", True, 60),
        ("tap Close", True, 120),
        ("until LevelDashRewardView 30", True, 120),
        ("tap Claim", True, 300),
        ("wait 4", True, 120),
    ],
    check_dash_prize,
    begin=4,
    online=True,
)


def check_old_prize(key, prize):
    def check(before, play, final, store):
        faults = []
        c0 = before["coins"]
        left = owed(final, key)
        if final["coins"] == c0 + prize:
            if left > 0:
                faults.append(f"the earlier prize of {prize} coins is paid and still owed ({left})")
        elif final["coins"] == c0:
            if left <= 0:
                faults.append("the earlier prize is forgotten and was never paid")
        else:
            faults.append(f"coins went from {c0} to {final['coins']}; the earlier prize is {prize}")
        return faults
    return check


# A merge left the second place of an earlier star tournament owed (400 coins); the map's popup pays it and forgets it
# in one step, then says so.
STAR_OLD_PRIZE = Scenario(
    "star-old-prize",
    ["onboard", "wait 1", "owe starTournament 2", "wait 1"],
    [
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', True, 60),
        ("reach MessageBoxView 60", True, 60),
        ('tap "Ok"', True, 120),
        ("wait 3", True, 60),
    ],
    check_old_prize("starTournament", 400),
    begin=2,
    online=True,
)

# The same for the third place of an earlier level dash (150 coins).
DASH_OLD_PRIZE = Scenario(
    "dash-old-prize",
    ["onboard", "wait 1", "unlock 12", "owe levelDash 3", "wait 1"],
    [
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', True, 60),
        ("reach MessageBoxView 60", True, 60),
        ('tap "Ok"', True, 120),
        ("wait 3", True, 60),
    ],
    check_old_prize("levelDash", 150),
    begin=2,
    online=True,
)


def check_push(before, play, final, store):
    faults = []
    coins = final["coins"] - before["coins"]
    moves = final["boosters"].get("ExtraMoves", 0) - before["boosters"].get("ExtraMoves", 0)
    if (coins, moves) not in ((0, 0), (50, 2)):
        faults.append(f"a push of 50 coins and 2 extra moves gave {coins} coins and {moves} extra moves")
    granted = any(d["coins"] == before["coins"] + 50 for d in play)
    if granted and coins != 50:
        faults.append(f"the push's coins were shown, yet the restart has {final['coins']} coins")
    return faults


# A push of coins and boosters arrives while the player is on the map, and is granted once its poll has been read;
# the kills fall around the poll, the grant and the celebration. The restart's first poll finds it again when it was
# not yet acknowledged, and grants nothing a second time.
PUSH = Scenario(
    "push",
    ["onboard", "push allow", "wait 6"],
    [
        ("wait 1", False, 0),
        ("push Coins=50 ExtraMoves=2", True, 240),
        ("wait 4", True, 120),
        ("wait 4", True, 60),
    ],
    check_push,
    begin=1,
    restart=["wait 6", "dump"],
    online=True,
)

SURVEY_COINS = 100


def check_survey(before, play, final, store):
    faults = []
    c0 = before["coins"]
    ended = not final["surveys"]
    if ended and final["coins"] != c0 + SURVEY_COINS:
        faults.append(f"the survey is over, yet coins went from {c0} to {final['coins']}")
    if not ended and final["coins"] != c0:
        faults.append(f"the survey is still to offer, yet coins went from {c0} to {final['coins']}")
    if any(not dump["surveys"] for dump in play) and not ended:
        faults.append("the survey ended on screen and is offered again after the restart")
    return faults


# The service's survey, which is on two weeks after the start. The visit that learns of it starts it on the way into a
# level, and the next visit opens with it: here a return after two hours. It is answered to its last page; the kills
# fall around its end and reward.
SURVEY = Scenario(
    "survey",
    ["onboard", "skip 1209600"],
    [
        ("reach IntroView 20", False, 0),
        ("wait 10", False, 0),
        ('tap "Play"', False, 0),
        ("maybe ClaimEngagementRewardsView Claim 30", False, 0),
        ("reach MapViewButtons 30", False, 0),
        ("level 3", False, 0),
        ("until LevelStartView 20", False, 0),
        ('tap "Play"', False, 0),
        ("until GameView 40", False, 0),
        ("autoplay", False, 0),
        ("reach LevelStartView 90", False, 0),
        ("tap Close", False, 0),
        ("reach MapViewButtons 30", False, 0),
        ("background", False, 0),
        ("skip 7200", False, 0),
        ("foreground", False, 0),
        ("reach SurveyIntroView 30", False, 0),
        ('tap "Sure!"', False, 0),
        ("until SurveyQuestionnaireView 10", False, 0),
        ("tap Statement0/Answers/SurveyButton2", False, 0),
        ("tap Statement1/Answers/SurveyButton0", False, 0),
        ("tap Statement2/Answers/SurveyButton1", False, 0),
        ("tap Statement3/Answers/SurveyButton2", False, 0),
        ('tap "Next"', False, 0),
        ("wait 1", False, 0),
        ("tap Statement0/Answers/SurveyButton2", False, 0),
        ("tap Statement1/Answers/SurveyButton2", False, 0),
        ('tap "Next"', False, 0),
        ("wait 1", False, 0),
        ("tap Statement0/Answers/SurveyButton2", False, 0),
        ("tap Statement1/Answers/SurveyButton1", False, 0),
        ("tap Statement2/Answers/SurveyButton2", True, 30),
        ('tap "Finish"', True, 60),
        ("until SurveyRewardView 10", True, 60),
        ("tap Claim", True, 120),
        ("wait 3", True, 60),
    ],
    check_survey,
    begin=17,
    online=True,
)


def check_presents(before, play, final, store):
    faults = []
    gained = sum(final["boosters"].values()) - sum(before["boosters"].values())
    presents = final["presents"]
    if presents == 0 and gained != 1:
        faults.append(f"the presents are opened, and {gained} boosters came of them")
    elif presents == 5 and gained != 0:
        faults.append(f"the presents still wait, yet {gained} boosters came")
    elif presents not in (0, 5):
        faults.append(f"{presents} presents are left of five")
    return faults


# Five presents collected: the map's popup opens them into a booster, with its celebration.
PRESENTS = Scenario(
    "presents",
    ["onboard", "wait 1", "presents 5"],
    [
        ("reach IntroView 20", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', True, 60),
        ("until CelebrationView 30", True, 60),
        ("tap Ok", True, 120),
        ("wait 3", True, 60),
    ],
    check_presents,
)


# ---- player support, against the driver's own service ------------------------------------------------------------

# The player has written about lost coins; support's answer, with 200 coins and two extra moves, waits unread.
SUPPORT_WRITTEN = ["onboard", "wait 1", "reach MapViewButtons 20", "tap Settings", "until SettingsView", 'tap "Help"',
                   "until ConversationView", "tap Reply", 'type "I lost my coins"', 'tap "Done"',
                   "until UserInformationInputView", "tap Value", 'type "Ada\\n"', "until ConversationView", "wait 25"]


def check_support_gift(coins, moves):
    def check(before, play, final, store):
        faults = []
        got = (final["coins"] - before["coins"], final["boosters"].get("ExtraMoves", 0) -
               before["boosters"].get("ExtraMoves", 0))
        if got not in ((0, 0), (coins, moves)):
            faults.append(f"support's gift of {coins} coins and {moves} extra moves gave {got[0]} and {got[1]}")
        if any(d["coins"] == before["coins"] + coins for d in play) and got[0] != coins:
            faults.append(f"the gift's coins were the player's, yet the restart has {final['coins']} coins")
        return faults
    return check


# The claim dialog of support's answer: the kills fall around the claim, its answer, the celebration and the reload.
# Claimed items are the player's from the frame that reads the answer.
SUPPORT_CLAIM = Scenario(
    "support-claim",
    SUPPORT_WRITTEN,
    OPEN_HELP + [
        ("until ClaimView 20", True, 30),
        ('tap "Claim"', True, 120),
        ("wait 2", True, 120),
        ("wait 4", True, 60),
    ],
    check_support_gift(200, 2),
    begin=7,
    online=True,
)

# A day after the first call the team's welcome gift waits at the start: the kills fall around its claim.
SUPPORT_WELCOME = Scenario(
    "support-welcome",
    ["onboard", "wait 1", "reach MapViewButtons 20"],
    [
        ("skip 90000", False, 0),
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', False, 0),
        ("until ClaimEngagementRewardsView 30", True, 30),
        ('tap "Claim"', True, 120),
        ("wait 2", True, 120),
        ("wait 4", True, 60),
    ],
    check_support_gift(100, 0),
    begin=4,
    online=True,
)


# The player has said hello to support, which answers with a greeting and nothing else.
SUPPORT_HELLO = ["onboard", "wait 1", "reach MapViewButtons 20", "tap Settings", "until SettingsView", 'tap "Help"',
                 "until ConversationView", "tap Reply", 'type "Hello"', 'tap "Done"', "until UserInformationInputView",
                 "tap Value", 'type "Ada\\n"', "until ConversationView", "wait 3", "tap Close", "until SettingsView",
                 "back", "until MapViewButtons"]
SUPPORT_ADS_OFF_REPLY = "No more ads for you."


def check_support_ads_off(before, play, final, store):
    faults = []
    claimed = any(SUPPORT_ADS_OFF_REPLY in entry and "[gift claimed]" in entry for entry in final["support"])
    if claimed and not final["paying"]:
        faults.append("the service counts the ads-off as claimed, yet the restart shows ads")
    if any(d["paying"] for d in play) and not final["paying"]:
        faults.append("the ads were off before the kill, yet the restart shows them")
    return faults


# Support sends "AdsOff": the load of the conversation makes the player a paying one and claims it at the service.
# The kills fall around the load, the claim and its answer.
SUPPORT_ADS_OFF = Scenario(
    "support-adsoff",
    SUPPORT_HELLO + [f'support reply "{SUPPORT_ADS_OFF_REPLY}" gift AdsOff 1'],
    START + [
        ("reach MapViewButtons 30", False, 0),
        ("tap Settings", False, 0),
        ("until SettingsView", False, 0),
        ('tap "Help"', True, 60),
        ("until ConversationView 10", True, 60),
        ("wait 1", True, 120),
        ("wait 4", True, 60),
    ],
    check_support_ads_off,
    begin=6,
    online=True,
)

# The first message carries the saved game with level 4 won and no coins; ten levels and 500 coins later support
# offers that saved game back.
SUPPORT_BACKUP_WRITTEN = (["onboard", "unlock 5"] + SUPPORT_HELLO[2:] +
                          ["unlock 10", "give Coin 500", 'support reply "Here is your saved game." backup'])


def check_support_backup(before, play, final, store):
    faults = []
    backup = next((d for d in play if d["views"] and "BackupDialogueView" in d["views"]), None)
    old = (before["unlocked"], before["coins"])
    found = (final["unlocked"], final["coins"])
    if found != old and found != (4, 0):
        faults.append(f"the restart has level {found[0]} and {found[1]} coins: neither the old save {old} nor the "
                      "backup's (4, 0)")
    if backup is None and found != old:
        faults.append("the backup was never shown, yet the save changed")
    return faults


# The backup dialogue's Apply and the quit that follows its confirmation: the kills fall at every frame of the restore,
# which leaves the old saved game or the backup, never a mix of the two.
SUPPORT_BACKUP = Scenario(
    "support-backup",
    SUPPORT_BACKUP_WRITTEN,
    OPEN_HELP + [
        ("until ConversationView 10", False, 0),
        ("wait 3", False, 0),
        ("tap BackupEntry", True, 30),
        ("until BackupDialogueView 10", True, 30),
        ('tap "Apply"', True, 30),
        ("until BackupRestoreResultView 10", True, 30),
        ('tap "OK"', True, 90),
        ("wait 1", True, 30),
    ],
    check_support_backup,
    begin=9,
    online=True,
)


# Signed in to the stand-in social network as Robin, whose friends play on the service's clock.
SOCIAL_SIGN_IN = ["onboard", "social allow", "signin facebook", "wait 5", 'tap "OK"', "wait 2"]


def check_friend_gift(kind, amount):
    """A friend's gift is given once, or not at all with its row back in the inbox; a claimed one never returns."""
    def check(before, play, final, store):
        faults = []
        row = f"{kind} from {'Marina' if kind == 'life' else 'Nell'}"
        gained = amount(final) - amount(before)
        if gained not in (0, 1):
            faults.append(f"the {kind} gave {gained}")
        if gained == 1 and row in final["inbox"]:
            faults.append(f"the {kind} was given, and its request came back: {final['inbox']}")
        if gained == 0 and row not in final["inbox"]:
            faults.append(f"the {kind} was not given, and its request is gone: {final['inbox']}")
        if any(amount(d) > amount(before) for d in play) and gained == 0:
            faults.append(f"the {kind} was shown given, yet the restart has none of it")
        return faults
    return check


# From the title to the map, past the daily offer to send friends lives, and into the inbox.
FROM_THE_INBOX = [
    ("until IntroView 20", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', False, 0),
    ("reach MapViewButtons 30", False, 0),
    ("tap Inbox", True, 60),
    ("wait 2", True, 60),
]

# Marina's daily life, taken from the inbox with one heart missing; the kills fall around the message box, the
# deletion at the network and the fetches after the restart.
FRIEND_LIFE = Scenario(
    "friend-life",
    SOCIAL_SIGN_IN + ["give Life -2", "background", "foreground", "wait 5"],
    FROM_THE_INBOX
    + [
        ('tap "Marina sends you a life"', True, 60),
        ("wait 1", True, 60),
        ('tap "Ok"', True, 60),
        ("wait 1", True, 60),
        ("tap Close", True, 30),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 4", True, 120),
    ],
    check_friend_gift("life", lambda dump: dump["lives"]),
    begin=4,
    restart=["background", "foreground", "wait 8", "dump"],
    online=True,
)

# A key that Nell sent, taken from the inbox while the player stands at the first gate, which the last level before
# it brought the player to.
FRIEND_KEY = Scenario(
    "friend-key",
    SOCIAL_SIGN_IN
    + ["unlock 25", "level 25", "until LevelStartView", 'tap "Play"', "until GameView 40", "autoplay",
       "reach UnlockMoreLevelsView 60", "tap Close", "wait 2", "friend Nell sends key", "background", "foreground",
       "wait 5"],
    FROM_THE_INBOX
    + [
        ('tap "Nell sends you a key"', True, 60),
        ("wait 2", True, 60),
        ('tap "Ok"', True, 60),
        ("wait 2", True, 60),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 4", True, 120),
    ],
    check_friend_gift("key", lambda dump: (dump["gate"] or {}).get("keys", 0)),
    begin=4,
    restart=["background", "foreground", "wait 8", "dump"],
    online=True,
)

SCENARIOS = [WIN, STORE, CONTINUE, REFILL, GATE, OFFER_STORE, OFFER_COINS, CLOUD, VIDEO, COINS_VIDEO, QUEST_HEAD_START,
             QUEST_SKIP, VIP, ACHIEVEMENT, CLAIM, WELCOME, JOIN, PRIZE, SUBMIT, CHEST, CHALLENGE_PRIZE, PRESENT,
             STAR_PRIZE_CLAIM, PUSH, DASH_PRIZE_CLAIM, STAR_OLD_PRIZE, DASH_OLD_PRIZE, SURVEY, PRESENTS, SUPPORT_CLAIM,
             SUPPORT_WELCOME, SUPPORT_ADS_OFF, SUPPORT_BACKUP, PIGGY_PAID, PIGGY_FREE, STREAK_LOSS, FRIEND_LIFE,
             FRIEND_KEY]

# ---- running ---------------------------------------------------------------------------------------------------------

# The restart settles: any purchase left over is handed out, then the game is dumped.
RESTART = ["wait 3", "dump", "wait 5", "dump"]


def run(drive, folder, name, lines, online=False):
    script = os.path.join(folder, name + ".drive")
    with open(script, "w") as file:
        file.write("\n".join(lines) + "\n")
    network = [] if online else ["--offline"]
    done = subprocess.run([drive, "--data", os.path.join(folder, "data"), *network, "--seed", str(GAME_SEED), script],
                          capture_output=True, text=True, timeout=600)
    dumps = [state(json.loads(line)) for line in done.stdout.splitlines() if line.startswith("{")]
    return done.returncode, dumps, done.stderr.strip()


def store_statement(folder):
    try:
        with open(os.path.join(folder, "data", "stand-ins", "billing.json")) as file:
            values = json.load(file)
    except (OSError, ValueError):
        values = {}
    return {"charges": values.get("charges", 0), "owned": values.get("owned", [])}


class Setups:
    """Each scenario's setup, played once into a folder of its own: (folder, dumps, error), or a failed one's error."""

    def __init__(self, drive):
        self.drive = drive
        self.lock = threading.Lock()
        self.locks = {}
        self.played = {}

    def copy_into(self, scenario, folder):
        with self.lock:
            lock = self.locks.setdefault(scenario.name, threading.Lock())
        with lock:
            if scenario.name not in self.played:
                template = tempfile.mkdtemp(prefix=f"tobrin-kill-setup-{scenario.name}-")
                try:
                    code, dumps, error = run(self.drive, template, "1-setup",
                                             scenario.setup + ["wait 1", "dump", "kill"], scenario.online)
                except subprocess.TimeoutExpired:
                    code, dumps, error = -1, [], "the setup ran for ten minutes"
                self.played[scenario.name] = (template, dumps if code == 0 else [], error)
        template, dumps, error = self.played[scenario.name]
        if dumps:
            shutil.copytree(template, folder, dirs_exist_ok=True)
        return dumps, error

    def remove(self):
        for template, _, _ in self.played.values():
            shutil.rmtree(template, ignore_errors=True)


def play(drive, setups, trial, keep):
    folder = tempfile.mkdtemp(prefix="tobrin-kill-")
    trial.folder = folder
    scenario = trial.scenario
    try:
        dumps, error = setups.copy_into(scenario, folder)
        if not dumps:
            trial.faults.append(f"the setup failed: {error}")
            return trial
        lines = []
        for command, _, _ in scenario.steps[:trial.cut + 1]:
            lines += [command, "dump"]
        lines += [f"wait {trial.frames * FRAME:.6f}", "dump", "kill"]
        code, played, error = run(drive, folder, "2-play", lines, scenario.online)
        if code != 0:
            trial.faults.append(f"the play before the kill failed: {error}")
            return trial
        code, final, error = run(drive, folder, "3-restart", RESTART + (scenario.restart or []), scenario.online)
        if code != 0 or len(final) < 2:
            trial.faults.append(f"the game did not start again: {error}")
            return trial
        store = store_statement(folder)
        trial.outcome = {k: final[-1][k] for k in ("unlocked", "coins", "lives")} | {"charges": store["charges"]}
        before = played[scenario.begin - 1] if scenario.begin else dumps[-1]
        trial.faults += scenario.check(before, played[scenario.begin:], final[-1], store)
        stood = final[1] if scenario.arrival_pays else final[-1]
        if final[0]["coins"] != stood["coins"] and not store["charges"]:
            trial.faults.append(f"coins changed while the restarted game stood: {final[0]['coins']} to "
                                f"{stood['coins']}")
    except subprocess.TimeoutExpired:
        trial.faults.append("a start of the game ran for ten minutes")
    finally:
        put_away(folder, trial.faults, keep, f"{trial.number:03d}-{scenario.name}")
    return trial


def draw(kills, seed, only):
    rng = random.Random(seed)
    pool = [s for s in SCENARIOS if not only or s.name in only]
    weighted = [s for s in pool for _ in range(s.weight)]
    trials = []
    for number in range(kills):
        scenario = weighted[rng.randrange(len(weighted))]
        cuts = [i for i, step in enumerate(scenario.steps) if step[1]]
        cut = cuts[rng.randrange(len(cuts))]
        trials.append(Trial(number, scenario, cut, rng.randrange(scenario.steps[cut][2] + 1)))
    return trials


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("drive")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--only", nargs="*", help="scenarios: " + ", ".join(s.name for s in SCENARIOS))
    parser.add_argument("--keep", help="where the folders of failed trials go")
    arguments = parser.parse_args()
    drive = os.path.abspath(arguments.drive)
    if arguments.keep:
        os.makedirs(arguments.keep, exist_ok=True)

    trials = draw(arguments.kills, arguments.seed, arguments.only)
    failed = 0
    setups = Setups(drive)
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        jobs = [pool.submit(play, drive, setups, trial, arguments.keep) for trial in trials]
        for job in concurrent.futures.as_completed(jobs):
            trial = job.result()
            step = trial.scenario.steps[trial.cut][0]
            print(f"{trial.number:3d} {trial.scenario.name:8s} after \"{step}\" + {trial.frames:3d} frames: "
                  f"{'FAULT' if trial.faults else 'ok'} {json.dumps(trial.outcome)}", flush=True)
            for fault in trial.faults:
                print(f"      {fault}", flush=True)
            failed += bool(trial.faults)
    setups.remove()
    print(f"{len(trials)} kills, {failed} with faults")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
