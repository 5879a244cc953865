"""The cloud save of a signed-in player."""

from scenario import START_LEVEL_6, Scenario, opened
from scenarios.shop import STORE_AMOUNTS


# A new player's story, then signed in with the stand-in Apple ID, whose first synchronisation has been answered.
SIGNED_IN = ["onboard", "apple approve ada", "signin apple", "wait 5", 'tap "OK"', "wait 2"]


def check_cloud(before, play, final, store):
    faults = []
    paid = sum(STORE_AMOUNTS[:store["charges"]])
    if final["coins"] != before["coins"] + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} coins, yet coins went from {before['coins']} to "
                      f"{final['coins']}")
    if final["unlocked"] not in (before["unlocked"], before["unlocked"] + 1):
        faults.append(f"unlocked went from {before['unlocked']} to {final['unlocked']}")
    if "signed in" not in (final["account"] or []):
        faults.append(f"the player is no longer signed in: {final['account']}")
    cloud = final["cloud"]
    if cloud.get("coins") != str(final["coins"]) or cloud.get("lives") != str(final["lives"]):
        faults.append(f"after a synchronisation the cloud holds {cloud}, the save {final['coins']} coins and "
                      f"{final['lives']} lives")
    return faults


# Coins bought in the shop, then a trip to the background, which writes the save game to the cloud.
PURCHASE_AND_WRITE_STEPS = [
        *opened("ShopView"),
        ('tap "€0.99"', True, 300),
        ("wait 5", True, 60),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 3", True, 120),
]


# Signed in, the player buys coins, wins a level and goes to the background and back, which synchronises; the kills
# fall anywhere, also between a write's arrival at the service and the game's reading of its answer.
CLOUD = Scenario(
    "cloud",
    SIGNED_IN + ["unlock 6", "store buy", "background", "foreground", "wait 5"],
    PURCHASE_AND_WRITE_STEPS
    + [
        ("back", False, 0),
        ("wait 2", False, 0),
    ]
    + START_LEVEL_6
    + [
        ("autoplay", True, 600),
        ("until LevelResultView", True, 300),
        # With level 7 open the map's arrival brings the starter pack, and then the next level's start; the
        # synchronisation needs neither.
        ("maybe SpecialOfferView_starter-pack Close 30", True, 120),
        ("wait 6", True, 120),
        ("background", True, 30),
        ("foreground", True, 60),
        ("wait 5", True, 120),
    ],
    check_cloud,
    weight=2,
    restart=["background", "foreground", "wait 8", "dump"],
    online=True,
)


def check_second_device(before, play, final, store):
    faults = []
    if "signed in" not in (final["account"] or []):
        faults.append(f"the second device is not signed in: {final['account']}")
    held = final["cloud"].get("coins")
    if held != str(final["coins"]):
        faults.append(f"the second device goes on with {final['coins']} coins, the cloud holds {held}")
    # The killed device's coins only grow here: the second goes on with one of them, never a sum of two copies, and
    # never with less than a write that the service had stored before the kill.
    had = [before["coins"]] + [dump["coins"] for dump in play]
    if final["coins"] not in had:
        faults.append(f"the second device has {final['coins']} coins, which the first never had: {sorted(set(had))}")
    stored = [int(dump["cloud"]["coins"]) for dump in play if dump["cloud"].get("coins")]
    if stored and final["coins"] < max(stored):
        faults.append(f"the service had stored {max(stored)} coins before the kill, the second device has "
                      f"{final['coins']}")
    paid = sum(STORE_AMOUNTS[:store["charges"]])
    if final["coins"] > before["coins"] + paid:
        faults.append(f"{store['charges']} purchases paid for {paid} coins, yet the second device has "
                      f"{final['coins']}, from {before['coins']}")
    return faults


# The signed-in player buys coins and goes to the background, which writes the save game to the cloud; the kills fall
# around the purchase and the write. A second device then signs in to the same account and goes on with what the
# service holds.
SECOND_DEVICE = Scenario(
    "cloud-device",
    CLOUD.setup,
    PURCHASE_AND_WRITE_STEPS,
    check_second_device,
    restart=["onboard", "apple approve ada", "signin apple", "wait 5", "dump"],
    online=True,
    arrival_pays=True,
    device="B",
)


SCENARIOS = [CLOUD, SECOND_DEVICE]
