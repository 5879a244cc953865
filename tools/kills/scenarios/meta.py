"""Daily quests, the VIP club, achievements, surveys and presents."""

from scenario import Scenario, opened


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


def check_quest_claim(before, play, final, store):
    faults = []
    completed, pending = quests(final)
    c0 = before["coins"]
    # Not yet won, won with the reward waiting, or claimed.
    expected = {(3, False): c0, (3, True): c0, (4, False): c0 + QUEST_4_COINS}
    if (completed, pending) not in expected:
        faults.append(f"the chain is at {completed} quests, pending {pending}")
    elif final["coins"] != expected[(completed, pending)]:
        faults.append(f"at {completed} quests, pending {pending}, coins went from {c0} to {final['coins']}")
    if any(quests(dump) == (3, True) for dump in play) and (completed, pending) == (3, False):
        faults.append("the quest's level was won, and the restart has forgotten it")
    if max(quests(dump)[0] for dump in play) > completed:
        faults.append(f"{max(quests(dump)[0] for dump in play)} quests were claimed on screen, the restart has "
                      f"{completed}")
    return faults


# After the head start, quest 4 is played from the quests' screen: its level won, the result's Continue claims its
# coins. The kills fall around the level's end, the result and the claim.
QUEST_CLAIM = Scenario(
    "quest-claim",
    ["onboard", "wait 1", "unlock 11", "show DailyQuestView", "wait 14"],
    [
        *opened("DailyQuestView"),
        ('tap "Play"', True, 60),
        ("until LevelStartView 30", False, 0),
        ('tap "Play"', False, 0),
        ("until GameView 40", False, 0),
        ("autoplay", True, 300),
        ("until DailyQuestResultView 120", True, 120),
        ("tap Continue", True, 240),
        ("wait 5", True, 120),
    ],
    check_quest_claim,
    weight=2,
)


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


# The club bought on its own screen, then its start bonus claimed.
VIP_STEPS = [
    ("wait 1", False, 0),
    ("show VipProgramNotSubscriberView", True, 30),
    ("until VipProgramNotSubscriberView", True, 30),
    ("tap Buy", True, 300),
    ("wait 4", True, 60),
    ("show VipProgramSubscriberView", True, 30),
    ("until VipProgramSubscriberView", True, 30),
    ("tap Claim", True, 240),
    ("wait 6", True, 60),
]

VIP = Scenario(
    "vip",
    ["onboard", "wait 1", "unlock 20", "store buy"],
    VIP_STEPS,
    check_vip,
)

VIP_DAY_BONUS = 100
# Joined and its start bonus collected, then thirty days away: the store renews at the start, and the day bonuses of
# the club's last days wait.
VIP_RENEWAL_DUE = 30
WELCOME_BACK_COINS = 250


def check_vip_renewal(before, play, final, store):
    faults = []
    vip = final["vip"]
    if store["charges"] != 2:
        faults.append(f"the club and its renewal were charged {store['charges']} times, where each is charged once")
    if vip.get("vip") != "true":
        faults.append(f"the club was renewed, and the player is not VIP: {vip}")
    gained = final["coins"] - before["coins"]
    # Thirty days away, the map's arrival also gives the welcome-back gift, once.
    if gained - WELCOME_BACK_COINS in (0, VIP_DAY_BONUS * VIP_RENEWAL_DUE):
        gained -= WELCOME_BACK_COINS
    # The collection pays the first club's last days and starts the renewed one with its start bonus to collect.
    if vip.get("daysLeft") == "30" and vip.get("startBonus") == "true":
        if gained != VIP_DAY_BONUS * VIP_RENEWAL_DUE:
            faults.append(f"the first club's last days are collected, yet coins went from {before['coins']} to "
                          f"{final['coins']}")
        if vip.get("renewalWaits") != "false":
            faults.append(f"the renewed club runs, and a renewal still waits: {vip}")
    else:
        if gained:
            faults.append(f"nothing is collected, yet coins went from {before['coins']} to {final['coins']}")
        if vip.get("renewalWaits") != "true" or vip.get("pending") != str(VIP_RENEWAL_DUE):
            faults.append(f"the renewal or the bonuses due are lost: {vip}")
    return faults


# The club was joined and its start bonus taken thirty days ago; the store renews it as the game starts, and the
# collection of the last days starts the renewed club. The kills fall around the renewal and the collection.
VIP_RENEWAL = Scenario(
    "vip-renewal",
    ["onboard", "wait 1", "unlock 20", "store buy", "wait 1", "show VipProgramNotSubscriberView",
     "until VipProgramNotSubscriberView", "tap Buy", "wait 4", "show VipProgramSubscriberView",
     "until VipProgramSubscriberView", "tap Claim", "wait 6", "tap Ok", "wait 2", "skip 2592000"],
    [
        ("until IntroView 20", True, 60),
        ("wait 3", True, 60),
        # The stand-in's sheet of the reminders that came while the game was closed.
        ('tap "OK"', False, 0),
        ("wait 1", False, 0),
        ('tap "Play"', True, 60),
        ("reach MapViewButtons 30", True, 30),
        ("tap Vip", True, 30),
        ("until VipProgramSubscriberView 10", True, 30),
        ("tap Claim", True, 240),
        ("wait 6", True, 60),
    ],
    check_vip_renewal,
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


# The service's survey, which is on from the start. The first visit learns of it and starts it on the way into a
# level, and the next visit, a quarter of an hour later, opens with it. It is answered to its last page; the kills fall
# around its end and reward.
SURVEY = Scenario(
    "survey",
    ["onboard", "skip 900"],
    [
        ("reach IntroView 20", False, 0),
        ("wait 3", False, 0),
        ('tap "Play"', False, 0),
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
    begin=4,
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


SCENARIOS = [QUEST_CLAIM, QUEST_HEAD_START, QUEST_SKIP, VIP, VIP_RENEWAL, ACHIEVEMENT, SURVEY, PRESENTS]
