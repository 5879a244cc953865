"""The ticket tournament, against the driver's own service."""

from scenario import Scenario, shown


TOURNAMENT_READY = ["onboard", "wait 1", "unlock 15", "give TicketBronze 3"]
TOURNAMENT_JOINED = TOURNAMENT_READY + [
    "show TournamentView", "until TournamentSelectView 30", "wait 3", 'tap "Join"', "until TournamentViewButtons 30",
    "wait 2"]
# The tutorial, which comes once on a device after the first join, and four taps take away.
TUTORIAL = ["maybe TournamentTutorialMessage Blocker 3"] * 4
# The first level won and left for the arena, so that the tournament has the player's score.
TOURNAMENT_PLAYED = TOURNAMENT_JOINED + TUTORIAL + [
    "until TournamentViewButtons 30", "tap Dot1/Dot", "until LevelStartView 20", 'tap "Play"', "until GameView 40",
    "autoplay", "until LevelStartView 90", "tap Close", "until TournamentViewButtons 30", "wait 2"]
# What each band of a bronze tournament's places wins, in items: boosters and tickets together.
BRONZE_PRIZES = [(1, 11), (3, 6), (10, 3), (30, 1)]


def entry(dump, name, default):
    """The whole value of the tournament's entry NAME: "tickets 3 0 0" reads "3 0 0", where the dump's entries, split at
    their last blank, hold it as the name "tickets 3 0" and the value "0"."""
    for key, value in dump["tournament"].items():
        if key == name:
            return value
        if key.startswith(name + " "):
            return f"{key[len(name) + 1:]} {value}"
    return default


def tickets(dump):
    return sum(int(count) for count in entry(dump, "tickets", "0 0 0").split())


def unsubmitted(dump):
    return entry(dump, "unsubmitted", "none")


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


def bronze_prize(dump):
    """The place of the dump's ended bronze tournament, and the items that it wins."""
    place = int(dump["tournament"].get("position", "0"))
    return place, next((won for last, won in BRONZE_PRIZES if place <= last), 0)


def check_prize(before, play, final, store):
    faults = []
    place, prize = bronze_prize(before)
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


# Claim, from the tap to the celebration's end: the prize comes exactly once, however the game ends meanwhile. Three
# days on, on both clocks, the tournament of the player's one won level has ended.
PRIZE = Scenario(
    "prize",
    TOURNAMENT_PLAYED + ["skip 262800", "wait 2"],
    [
        ("wait 1", False, 0),
        # The stand-in's sheet of the reminders that came in the three days.
        ('tap "OK"', False, 0),
        ("show TournamentView", False, 0),
        ("until TournamentEndedView 30", False, 0),
        ("wait 3", False, 0),
        ('tap "Claim"', True, 180),
        ("until CelebrationView 30", True, 240),
        ("tap Ok", True, 120),
        ("wait 2", True, 60),
    ],
    check_prize,
    begin=5,
    restart=["wait 5", "dump"],
    online=True,
)


def check_submit(before, play, final, store):
    faults = []
    won = any(unsubmitted(d) != "none" or int(d["tournament"].get("score", "0")) > 0 for d in play)
    score = int(final["tournament"].get("score", "0"))
    if won and score <= 0:
        faults.append("the level was won, yet the tournament has no score after the restart")
    if unsubmitted(final) != "none":
        faults.append(f"a score is still waiting to be sent: {unsubmitted(final)}")
    return faults


# A won tournament level through "Submitting Score": the restart's tournament screen sends what was kept.
SUBMIT = Scenario(
    "submit",
    TOURNAMENT_JOINED + TUTORIAL,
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
        # The result goes on by itself to the next level, which the player leaves for the arena.
        ("until LevelStartView 60", True, 60),
        ("tap Close", True, 60),
        ("until TournamentViewButtons 30", True, 60),
    ],
    check_submit,
    begin=7,
    restart=["show TournamentView", "wait 12", "dump"],
    online=True,
)


# A tournament level lost, and tried again from its result.
LOSE_AND_REPLAY = ["until LevelStartView 20", 'tap "Play"', "until GameView 40", "autoplay lose",
                   "until PurchaseContinueView 30", "tap Close", "until LevelFailedView 30", "tap Replay"]
TOURNAMENT_LIVES, TOURNAMENT_REFILL_PRICE = 5, 600  # ShopItemTournamentExtraLives fills them for 600 coins


def check_refill(before, play, final, store):
    faults = []
    lives = int(final["tournament"].get("lives", "0"))
    paid = before["coins"] - final["coins"]
    if paid not in (0, TOURNAMENT_REFILL_PRICE):
        faults.append(f"coins went from {before['coins']} to {final['coins']}; the refill costs "
                      f"{TOURNAMENT_REFILL_PRICE}")
    if paid and lives != TOURNAMENT_LIVES:
        faults.append(f"the refill was paid for, and the tournament has {lives} lives")
    if not paid and lives == TOURNAMENT_LIVES:
        faults.append("the tournament's lives were filled without the coins")
    return faults


# The map's arrival opens the tournament, which is joined; its first level is lost until the tournament's lives are
# gone, and the next try offers the refill for coins. The kills fall around the payment and the lives' arrival.
REFILL = Scenario(
    "tournament-refill",
    ["onboard", "wait 1", "unlock 15", "give Coin 1000"],
    [
        ("until IntroView 20", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', False, 0),
        ("reach MapViewButtons 60", False, 0),
        ("show TournamentView", False, 0),
        ("until TournamentSelectView 30", False, 0),
        ("wait 3", False, 0),
        ('tap "Join"', False, 0),
        ("until TournamentViewButtons 30", False, 0),
    ]
    + [(command, False, 0) for command in TUTORIAL + ["until TournamentViewButtons 30", "tap Dot1/Dot"]
       + LOSE_AND_REPLAY * TOURNAMENT_LIVES]
    + [
        ("until NoMoreLivesView 20", False, 0),
        ("tap Buy", True, 300),
        ("wait 4", True, 120),
    ],
    check_refill,
    begin=9 + len(TUTORIAL) + 2 + len(LOSE_AND_REPLAY) * TOURNAMENT_LIVES + 1,
    restart=["show TournamentView", "wait 10", "dump"],
    online=True,
)


SCENARIOS = [JOIN, PRIZE, SUBMIT, REFILL]
