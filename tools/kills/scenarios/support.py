"""Player support and pushes, against the driver's own service, and the reminders that a start places."""

from scenario import Scenario, START, OPEN_HELP


# What a push and support's answer give in the scenarios: coins and extra moves.
PUSH_GIFT = {"Coin": 50, "ExtraMoves": 2}
SUPPORT_GIFT = {"Coin": 200, "ExtraMoves": 2}


def check_gift(what, gift):
    """A gift of coins and extra moves is given once or not at all, and what the player saw given stays."""
    coins, moves = gift["Coin"], gift["ExtraMoves"]

    def check(before, play, final, store):
        faults = []
        got = (final["coins"] - before["coins"], final["boosters"].get("ExtraMoves", 0) -
               before["boosters"].get("ExtraMoves", 0))
        if got not in ((0, 0), (coins, moves)):
            faults.append(f"{what} of {coins} coins and {moves} extra moves gave {got[0]} and {got[1]}")
        if any(d["coins"] == before["coins"] + coins for d in play) and got[0] != coins:
            faults.append(f"{what}'s coins were the player's, yet the restart has {final['coins']} coins")
        return faults

    return check


# A push of coins and boosters arrives while the player is on the map, and is granted once its poll has been read;
# the kills fall around the poll, the grant and the celebration. The restart's first poll finds it again when it was
# not yet acknowledged, and grants nothing a second time.
PUSH = Scenario(
    "push",
    ["onboard", "push allow", "wait 6"],
    [
        ("wait 1", False, 0),
        (f"push Coins={PUSH_GIFT['Coin']} ExtraMoves={PUSH_GIFT['ExtraMoves']}", True, 240),
        ("wait 4", True, 120),
        ("wait 4", True, 60),
    ],
    check_gift("the push", PUSH_GIFT),
    begin=1,
    restart=["wait 6", "dump"],
    online=True,
)


# The player has written about lost coins; support's answer, with 200 coins and two extra moves, waits unread. Support
# asks for the name of a player who is not signed in.
LOST_COINS_WRITTEN = ["wait 1", "reach MapViewButtons 20", "tap Settings", "until SettingsView", 'tap "Help"',
                      "until ConversationView", "tap Reply", 'type "I lost my coins"', 'tap "Done"']
ANSWER_DUE = ["until ConversationView", "wait 25"]
SUPPORT_WRITTEN = (["onboard"] + LOST_COINS_WRITTEN + ["until UserInformationInputView", "tap Value", 'type "Ada\\n"'] +
                   ANSWER_DUE)


def check_claimed_gift(what, gift):
    """As check_gift, and a gift that the service holds as claimed is the player's after the restart: a claim whose
    answer the kill cut off goes again at the next start."""
    once = check_gift(what, gift)

    def check(before, play, final, store):
        faults = once(before, play, final, store)
        claimed = any("[gift claimed]" in message for message in final["support"])
        if claimed and final["coins"] - before["coins"] != gift["Coin"]:
            faults.append(f"the service holds {what} as claimed, and the restart has {final['coins']} coins")
        return faults

    return check


# The claim dialog of support's answer: the kills fall around the claim, its answer, the celebration and the reload.
# Claimed items are the player's from the frame that reads the answer; an answer cut off by the kill comes again.
SUPPORT_CLAIM = Scenario(
    "support-claim",
    SUPPORT_WRITTEN,
    OPEN_HELP + [
        ("until ClaimView 20", True, 30),
        ('tap "Claim"', True, 120),
        ("wait 2", True, 120),
        ("wait 4", True, 60),
    ],
    check_claimed_gift("support's gift", SUPPORT_GIFT),
    begin=7,
    online=True,
)

# A day after the first call the team's welcome gift waits at the start: the kills fall around its claim, whose
# answer, cut off by a kill, comes again at the next start.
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
    check_claimed_gift("support's welcome gift", {"Coin": 100, "ExtraMoves": 0}),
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


def check_reminders(before, play, final, store):
    """Each reminder that the game has still to come is on the phone, and the phone holds none that the game no longer
    knows: one that it cancelled or replaced before the kill, and would show twice."""
    faults = []
    reminders = [entry.split() for entry in final["reminders"] or []]
    missing = [words[0] for words in reminders if words[1] == "missing"]
    stray = [words[1] for words in reminders if words[0] == "stray"]
    if missing:
        faults.append(f"the phone lacks the reminders {', '.join(missing)}")
    if stray:
        faults.append(f"the phone holds the notifications {', '.join(stray)}, which the game no longer knows")
    for reminder in ("ReturnToGameWeek", "ReturnToGameFortnight", "ReturnToGameMonth"):
        if reminder not in {words[0] for words in reminders}:
            faults.append(f"{reminder} is not placed")
    return faults


# A returning player's start cancels the come-back reminders and places them anew once the title shows: the kills fall
# on the boot, the title's first frames and the write of the phone's file that follows them.
REMINDERS_AT_START = Scenario(
    "reminders-start",
    ["onboard", "wait 1"],
    [("wait 0.05", True, 150)],
    check_reminders,
)


SCENARIOS = [PUSH, SUPPORT_CLAIM, SUPPORT_WELCOME, SUPPORT_ADS_OFF, SUPPORT_BACKUP, REMINDERS_AT_START]
