"""Playing a level: a win, a bought continue, a refill of lives and a bought gate."""

from scenario import Scenario, shown, START_LEVEL_6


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
        # The win opens the tournaments, which are celebrated and then offer their ranks; the jar explains itself and
        # the way back may offer unlimited lives, before the gate.
        ("until CelebrationView 60", False, 0),
        ("tap Ok", False, 0),
        ("until TournamentSelectView 20", False, 0),
        ("tap Close", False, 0),
        ("maybe PiggyBankTutorialView Ok 10", False, 0),
        ("maybe UnlimitedLivesView Close 15", False, 0),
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


SCENARIOS = [WIN, CONTINUE, REFILL, GATE]
