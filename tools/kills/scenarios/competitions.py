"""The star tournament and the level dash."""

from scenario import Scenario


STAR_PRIZES = {1: 600, 2: 400, 3: 250}  # coins by place
# Support's welcome gift comes a day after the first start, so the competitions' ends meet it on the way.
WELCOME_GIFT = ("Welcome to Tobrin Nomwick!", 100)


def welcome_gift_coins(before, final):
    """The coins of support's welcome gift, when it was claimed between the two dumps."""
    text, coins = WELCOME_GIFT

    def claimed(dump):
        return any(text in entry and "[gift claimed]" in entry for entry in dump["support"])
    return coins if claimed(final) and not claimed(before) else 0


def check_prize(key, what, prize_of):
    """A competition's prize: its coins and boosters are paid exactly once and the competition ends with them, or
    neither, and then the competition still offers it. `prize_of(before)` is the prize's items by id."""
    def check(before, play, final, store):
        prize = prize_of(before)
        if not prize:
            return [f"the setup left the player no place with a prize: {before[key]}"]
        faults = []
        c0 = before["coins"] + welcome_gift_coins(before, final)
        instance = final[key].get("instance")
        boosters = {name: final["boosters"].get(name, 0) - before["boosters"].get(name, 0)
                    for name in prize if name != "Coin"}
        if final["coins"] == c0 + prize["Coin"]:
            wrong = {name: count for name, count in boosters.items() if count != prize[name]}
            if wrong:
                faults.append(f"the prize's coins are paid with these boosters: {wrong}")
            if instance != "none":
                faults.append(f"the prize is paid and the {what} {instance} is still on offer")
        elif final["coins"] == c0:
            paid = {name: count for name, count in boosters.items() if count}
            if paid:
                faults.append(f"the prize's boosters {paid} are paid without its coins")
            if instance in (None, "none"):
                faults.append(f"the {what} has ended and its prize was never paid")
        else:
            faults.append(f"coins went from {c0} to {final['coins']}; the prize is {prize['Coin']}")
        return faults
    return check


def star_prize(before):
    coins = STAR_PRIZES.get(int(before["starTournament"].get("rank", "0")))
    return {"Coin": coins} if coins else None


# A player who joined the star tournament late, when the others had little time left, won levels 8 to 18. Past its
# end, the restart's map shows the ended popup: OK asks the service for the final place, the prize screen shows it, and
# the claim pays its coins and ends the tournament in one step. The kills fall before the question, while it is asked,
# on the prize screen and around the claim. The restart goes through the end flow again, so that a prize still on offer
# is one that can be claimed.
STAR_PRIZE_CLAIM = Scenario(
    "star-prize",
    ["onboard", "wait 1", "unlock 8",
     # The join window closes 12 hours before the end: the player joins an hour before that.
     "skip 208800", "background", "foreground", "wait 3", "reach MapViewButtons 60",
     "level 8", "until LevelStartView 30", 'tap "Play"', "until GameView 40", "autoplay", "until LevelResultView 60",
     "reach LevelStartView 60", "tap Close", "wait 2",
     # The next visit shows the started screen, which the end flow needs.
     "background", "skip 1800", "foreground", "reach StarTournamentStartView 60", 'tap "Let\'s go!"',
     "until StarTournamentLeaderboardView", "tap Close", "reach MapViewButtons 30",
     "playon 18", "maybe LevelStartView Close 5", "reach MapViewButtons 30", "wait 3",
     "tap StarTournamentButton", "until StarTournamentLeaderboardView 30", "tap Close", "wait 2",
     "skip 50400"],
    [
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ("reach IntroView 30", False, 0),
        ('tap "Play"', False, 0),
        ("reach StarTournamentEndedView 90", True, 60),
        ('tap "OK"', True, 90),
        ("until StarTournamentRewardView 30", True, 60),
        ("tap Claim", True, 120),
        ("wait 3", True, 60),
    ],
    check_prize("starTournament", "tournament", star_prize),
    begin=5,
    restart=["reach IntroView 30", 'tap "Play"', 'maybe StarTournamentEndedView "OK" 60',
             "maybe StarTournamentRewardView Claim 30", "wait 5", "dump"],
    online=True,
    arrival_pays=True,
)


def stars_won_after(dump, level):
    """The stars of the levels past `level`, as the player's map has them."""
    won = (entry.split() for entry in dump["stars"] or [])
    return sum(int(stars) for number, stars in won if int(number) > level)


def own_stars(dump):
    """The stars that the service has counted for the player: the entry's "entry N stars level L"."""
    entry = next((name for name in dump["starTournament"] if name.startswith("entry ")), "entry 0")
    return int(entry.split()[1])


def check_stars(before, play, final, store):
    """Every star won in the tournament reaches the service once: after the restart's sync, the service's count for
    the player grew by the stars that the map shows won, and nothing waits on the device."""
    faults = []
    won = stars_won_after(final, 8) - stars_won_after(before, 8)
    counted = own_stars(final) - own_stars(before)
    if counted != won:
        faults.append(f"the service counted {counted} stars and the player won {won}")
    waiting = int(final["starTournament"].get("unsubmitted", "0"))
    if waiting:
        faults.append(f"{waiting} stars still wait on the device after a sync")
    return faults


# A player in the star tournament wins level 9 with the service down: its two stars wait on the device, in a stored
# submission. Back up, level 10's win sends that one again and its own star waits for the next, which the button's sync
# sends. The service then ends the game the moment it has counted that one, before its answer and whatever the frame
# had still to write. The kills fall around the wins, the sends and the answers; the restart syncs, and the service
# must have every star that the map shows won, once.
STAR_SUBMISSION = Scenario(
    "star-submission",
    ["onboard", "wait 1", "unlock 8", "level 8", "until LevelStartView 30", 'tap "Play"', "until GameView 40",
     "autoplay", "until LevelResultView 60", "reach LevelStartView 60", "tap Close", "wait 2",
     # The next visit shows the started screen, after which the stars count.
     "background", "skip 1800", "foreground", "reach StarTournamentStartView 60", 'tap "Let\'s go!"',
     "until StarTournamentLeaderboardView", "tap Close", "reach MapViewButtons 30", "wait 3"],
    [
        ("until IntroView 10", False, 0),
        ("wait 3", False, 0),
        ("reach IntroView 30", False, 0),
        ('tap "Play"', False, 0),
        ("reach MapViewButtons 60", False, 0),
        ("service down", False, 0),
        ("playon 9", True, 60),
        ("maybe LevelStartView Close 5", True, 30),
        ("reach MapViewButtons 30", True, 30),
        ("service up", False, 0),
        ("playon 10", True, 60),
        ("maybe LevelStartView Close 5", True, 30),
        ("reach MapViewButtons 30", True, 60),
        ("wait 3", True, 60),
        ("service kill /game/v2/star-tournament/submit-score", False, 0),
        ("tap StarTournamentButton", True, 60),
        ("until StarTournamentLeaderboardView 30", True, 60),
    ],
    check_stars,
    begin=6,
    restart=["reach IntroView 30", 'tap "Play"', "reach MapViewButtons 60", "wait 3", "tap StarTournamentButton",
             "until StarTournamentLeaderboardView 30", "tap Close", "wait 2", "dump"],
    online=True,
)


DASH_PRIZE = {"Coin": 500, "PowerPieces": 2}  # the first place's, with an hour of unlimited lives


def owed(dump, key):
    return int(dump[key].get("owed", "0"))


# A dash that the player leads (level 45 won after a start at 12) is over, and its end popup was put off once; the
# restart's map offers it again: OK asks for the final place, the standings close, and the prize is paid and the dash
# ended in one step before the prize screen flies it. A kill leaves either both or neither, and the restart's end flow
# then pays it.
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
    check_prize("levelDash", "dash", lambda before: DASH_PRIZE),
    begin=5,
    # Through the end flow again, so that a prize still on offer is one that can be claimed.
    restart=["reach IntroView 30", 'tap "Play"', 'maybe LevelDashEndedView "OK" 90',
             "maybe LevelDashLeaderboardView Close 30", "maybe LevelDashRewardView Claim 30", "wait 5", "dump"],
    online=True,
    arrival_pays=True,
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


# The title, into the map, and the popup that tells of an earlier prize paid.
OLD_PRIZE_STEPS = [
    ("until IntroView 10", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', True, 60),
    ("reach MessageBoxView 60", True, 60),
    ('tap "Ok"', True, 120),
    ("wait 3", True, 60),
]


# A merge left the second place of an earlier star tournament owed (400 coins); the map's popup pays it and forgets it
# in one step, then says so.
STAR_OLD_PRIZE = Scenario(
    "star-old-prize",
    ["onboard", "wait 1", "owe starTournament 2", "wait 1"],
    OLD_PRIZE_STEPS,
    check_old_prize("starTournament", 400),
    begin=2,
    online=True,
)

# The same for the third place of an earlier level dash (150 coins).
DASH_OLD_PRIZE = Scenario(
    "dash-old-prize",
    ["onboard", "wait 1", "unlock 12", "owe levelDash 3", "wait 1"],
    OLD_PRIZE_STEPS,
    check_old_prize("levelDash", 150),
    begin=2,
    online=True,
)


SCENARIOS = [STAR_PRIZE_CLAIM, STAR_SUBMISSION, DASH_PRIZE_CLAIM, STAR_OLD_PRIZE, DASH_OLD_PRIZE]
