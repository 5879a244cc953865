"""Friends' lives and keys, through the stand-in social network."""

from scenario import Scenario, shown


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


SCENARIOS = [FRIEND_LIFE, FRIEND_KEY]
