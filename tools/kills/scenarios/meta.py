"""Daily quests, the VIP club, achievements, surveys and presents."""

from scenario import Scenario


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


SCENARIOS = [QUEST_HEAD_START, QUEST_SKIP, VIP, ACHIEVEMENT, SURVEY, PRESENTS]
