"""The live events' own maps: the treasure hunt, the one-life challenge and the level rush."""

from scenario import Scenario, START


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


SCENARIOS = [CHEST, CHALLENGE_PRIZE, PRESENT]
