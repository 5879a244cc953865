"""The star tournament and the level dash."""

from scenario import Scenario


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


SCENARIOS = [STAR_PRIZE_CLAIM, DASH_PRIZE_CLAIM, STAR_OLD_PRIZE, DASH_OLD_PRIZE]
