"""The ticket tournament, against the driver's own service."""

from scenario import Scenario, shown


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


SCENARIOS = [JOIN, PRIZE, SUBMIT]
