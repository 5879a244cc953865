"""What a kill scenario is, how the checks read the game's dumps, and the steps that many scenarios share."""

from dataclasses import dataclass


@dataclass
class Scenario:
    name: str
    setup: list
    # (command, may the kill come after it, the longest wait in frames after it)
    steps: list
    check: object  # check(state before, states played, state after the restart, store) -> list of faults
    weight: int = 1
    # How many of the first steps only prepare: the state after them is the one before.
    begin: int = 0
    # What the restart does before its last dump (None: it stays at the title).
    restart: list = None
    # Played with the driver's own service, which the kills take down with the game: for what only a server hands
    # out (the special offers) or keeps (the cloud save).
    online: bool = False
    # The restart's arrival hands out what the kill left owed, so the coins may change after the restart's dumps.
    arrival_pays: bool = False
    # The restart plays another device of that name, on the same service and clock: its own game, so that it starts
    # as a new player's and its restart steps sign in to the account of the killed one.
    device: str = None
    # With a second device: the first starts again after it and plays these commands, and the check reads the first
    # device's last dump, with the second device's under "second".
    back: list = None


def entries(listed):
    """A dump key of "name value" entries, as a dict."""
    found = {}
    for entry in listed or []:
        name, _, value = entry.rpartition(" ")
        found[name or value] = value
    return found


# Dump keys that list "name value" entries, which the checks read as dicts.
ENTRY_KEYS = (
    "cloud",
    "dailyquest",
    "levelDash",
    "levelRush",
    "oneLifeChallenge",
    "starTournament",
    "tournament",
    "treasureHunt",
    "vip",
)
# Dump keys that list things, which read as an empty list where the game has none.
LIST_KEYS = (
    "inbox",
    "missions",
    "support",
)


class State(dict):
    """A dump as the checks read it; a key that the dump lacks reads None."""

    def __missing__(self, key):
        return None


def state(dump):
    found = State(dump)
    for key in ENTRY_KEYS:
        found[key] = entries(dump.get(key))
    for key in LIST_KEYS:
        found[key] = dump.get(key) or []
    found["boosters"] = {name: int(amount) for name, amount in entries(dump.get("boosters")).items()}
    return found


def shown(dumps, view):
    return any(view in (dump["views"] or []) for dump in dumps)


def opened(view):
    """The steps that open a view by its name and wait until it takes input, where no kill comes."""
    return [("wait 1", False, 0), (f"show {view}", False, 0), (f"until {view}", False, 0)]


START_LEVEL_6 = [
    ("wait 1", False, 0),
    ("level 6", True, 30),
    ("until LevelStartView", True, 60),
    ('tap "Play"', True, 60),
    ("until FreeGoodiesView", False, 0),
    ("tap 320 1000", True, 30),
    ("wait 1", False, 0),
]


# The first steps of a restarted game's scenario: the title, once it takes input, and into the game.
START = [
    ("until IntroView 10", False, 0),
    ("wait 3", False, 0),
    ('tap "Play"', False, 0),
]
# From there to support's conversation, through the map's settings.
OPEN_HELP = START + [
    ("reach MapViewButtons 30", False, 0),
    ("tap Settings", False, 0),
    ("until SettingsView", False, 0),
    ('tap "Help"', False, 0),
]
