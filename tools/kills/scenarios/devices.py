"""What a signed-in player bought, joined, won or claimed on one device, killed around it, as a second device that
signs in to the same account goes on with it: each arrives there once, or not yet, and never more than once."""

from scenario import Scenario, opened
from scenarios.cloud import CLOUD, PURCHASE_AND_WRITE_STEPS, SIGNED_IN
from scenarios.competitions import DASH_PRIZE, DASH_PRIZE_CLAIM, OLD_PRIZE_STEPS, owed
from scenarios.competitions import check_prize as competition_prize
from scenarios.feature_maps import CHEST, TREASURE_PRIZE
from scenarios.meta import QUEST_4_COINS, QUEST_CLAIM, VIP_RENEWAL, VIP_START_BONUS, VIP_STEPS, quests
from scenarios.offers import BEACH_PARTY, CLAIMED_AT_ARRIVAL, OFFER_STORE, PIGGY_RAISE, PIGGY_READY, STARTER_PACK
from scenarios.support import ANSWER_DUE, LOST_COINS_WRITTEN, PUSH, PUSH_GIFT, SUPPORT_CLAIM, SUPPORT_GIFT
from scenarios.tournament import PRIZE, TOURNAMENT_PLAYED, bronze_prize, items

# The second device: a new player's, signed in to the killed device's Apple ID, once it has taken the cloud's copy.
SECOND_DEVICE = ["onboard", "apple approve ada", "signin apple", "wait 5", "dump"]
# A trip to the background and back, which writes the save game to the cloud.
WRITE = [
    ("background", True, 30),
    ("foreground", True, 60),
    ("wait 5", True, 120),
]


def on_two_devices(name, setup, steps, check, then=(), **options):
    """A scenario played on the first device and then written to the cloud, whose restart is the second device,
    which then plays on with the commands `then`."""
    return Scenario(name, setup, steps + WRITE, check, restart=SECOND_DEVICE + list(then), online=True,
                    arrival_pays=True, device="B", **options)


def signed_in(final):
    return [] if "signed in" in (final["account"] or []) else [f"the second device is not signed in: {final['account']}"]


def one_of_the_first(what, value, had):
    """The second device goes on with one of the values that the first showed: never a sum of two copies."""
    if value in had:
        return []
    return [f"the second device has {value} {what}, which the first never had: {sorted(set(had))}"]


def not_before_the_cloud(final, play):
    """Never fewer coins than a write that the service had stored before the kill."""
    stored = [int(dump["cloud"]["coins"]) for dump in play if dump["cloud"].get("coins")]
    if stored and final["coins"] < max(stored):
        return [f"the service had stored {max(stored)} coins before the kill, the second device has {final['coins']}"]
    return []


PACK_COINS = 1300  # the €2.49 pack, which gives coins alone


def check_purchase(before, play, final, store):
    faults = signed_in(final) + not_before_the_cloud(final, play)
    history = [before] + play
    faults += one_of_the_first("coins", final["coins"], [dump["coins"] for dump in history])
    gained = final["coins"] - before["coins"]
    packs, rest = divmod(gained, PACK_COINS)
    if gained < 0 or rest:
        faults.append(f"the second device has {gained} more coins: the pack's grant came in part")
    elif packs > store["charges"]:
        faults.append(f"{store['charges']} charges, and {packs} packs arrived")
    return faults


# The €2.49 pack bought in the shop, then a trip to the background; the kills fall around the purchase, its grant and
# the write. The second device has the pack's coins once, or not at all.
PURCHASE_DEVICE = on_two_devices(
    "purchase-device",
    CLOUD.setup,
    [
        *opened("ShopView"),
        ('tap "€2.49"', True, 300),
        ("wait 5", True, 60),
    ],
    check_purchase,
)


def check_vip(before, play, final, store):
    faults = signed_in(final)
    history = [before] + play
    faults += one_of_the_first("coins", final["coins"], [dump["coins"] for dump in history])
    member = final["vip"].get("vip") == "true"
    faults += one_of_the_first("for the club", final["vip"].get("vip"), [dump["vip"].get("vip") for dump in history])
    if member and store["charges"] != 1:
        faults.append(f"the second device is in the club, which was charged {store['charges']} times")
    gained = final["coins"] - before["coins"]
    if gained not in (0, VIP_START_BONUS):
        faults.append(f"coins went from {before['coins']} to {final['coins']}; the club's start bonus is "
                      f"{VIP_START_BONUS}")
    if gained and not member:
        faults.append("the club's start bonus arrived without the club")
    if member and gained and final["vip"].get("startBonus") == "true":
        faults.append("the start bonus arrived, and the second device offers it again")
    return faults


# The VIP club bought, its start bonus collected, then a trip to the background; the kills fall around the purchase,
# the collection and the write. The second device is in the club as the first was, with the bonus at most once.
VIP_DEVICE = on_two_devices(
    "vip-device",
    SIGNED_IN + ["unlock 20", "store buy", "background", "foreground", "wait 5"],
    [
        *VIP_STEPS,
        ("back", False, 0),
        ("wait 1", False, 0),
    ],
    check_vip,
)

OLD_STAR_PRIZE = 400  # the second place of an earlier star tournament


def check_prize(before, play, final, store):
    """`final` is the first device's, started again after the second: the prize that the service presented to the
    first is paid once over both, there, and the second neither pays it nor owes it."""
    second = final["second"]
    faults = signed_in(final) + signed_in(second)
    gained, left = final["coins"] - before["coins"], owed(final, "starTournament")
    if (gained, left) != (OLD_STAR_PRIZE, 0):
        faults.append(f"the first device has {gained} more coins and the earlier prize owed {left}: the prize of "
                      f"{OLD_STAR_PRIZE} must arrive once, and be owed no longer")
    if owed(second, "starTournament"):
        faults.append(f"the second device owes the prize too: {second['starTournament']}")
    other = second["coins"] - before["coins"]
    if other not in (0, OLD_STAR_PRIZE):
        faults.append(f"the second device has {other} more coins; the earlier prize is {OLD_STAR_PRIZE}")
    return faults


# An earlier star tournament's prize is owed on the first device, whose save game the cloud holds with the debt; the
# map's popup pays it and forgets it in one step, then a trip to the background writes the save game. The kills fall
# around the payment and the write. The second device signs in, takes the cloud's copy, comes to its map again and
# writes its own; then the first starts again, where the prize is still owed if the kill came before its payment was
# stored, and takes the cloud's copy. The prize arrives once over both devices, never on each.
PRIZE_DEVICE = on_two_devices(
    "prize-device",
    SIGNED_IN + ["owe starTournament 2", "background", "foreground", "wait 5"],
    OLD_PRIZE_STEPS,
    check_prize, begin=2,
    then=["background", "skip 3600", "foreground", 'maybe MessageBoxView "Ok" 30', "reach MapViewButtons 60",
          "wait 3", "background", "foreground", "wait 10", "dump"],
    back=["reach IntroView 30", 'tap "Play"', 'maybe MessageBoxView "Ok" 60', "reach MapViewButtons 60", "wait 3",
          "background", "foreground", "wait 10", "dump"],
)


def check_dash_prize(before, play, final, store):
    """`final` is the first device's, started again after the second: the dash that the first device leads is paid
    there once, however the second, which never took part, ended it; and neither device owes it any longer."""
    second = final["second"]
    faults = signed_in(final) + signed_in(second)
    faults += competition_prize("levelDash", "dash", lambda _: DASH_PRIZE)(before, play, final, store)
    for name, dump in (("first", final), ("second", second)):
        if owed(dump, "levelDash") > 0:
            faults.append(f"the {name} device still owes the dash's prize: {dump['levelDash']}")
    return faults


# A dash that the player leads on the first device is over, and its save game is in the cloud; the first device goes
# through the end flow and claims the prize, then a trip to the background writes the save game. The kills fall
# around the question, the claim and the write. The second device signs in, takes the cloud's copy with the dash still
# on, and on its next visit ends it, having no place of its own in it, and writes its own. Then the first starts
# again: a prize that the kill kept from it is still paid there, once, as the prize of an earlier dash.
DASH_DEVICE = on_two_devices(
    "dash-device",
    SIGNED_IN + DASH_PRIZE_CLAIM.setup[2:-1] + ["background", "foreground", "wait 5", DASH_PRIZE_CLAIM.setup[-1]],
    DASH_PRIZE_CLAIM.steps,
    check_dash_prize, begin=DASH_PRIZE_CLAIM.begin,
    then=["background", "skip 700", "foreground", "reach LevelDashLeaderboardView|MapViewButtons 60",
          "maybe LevelDashLeaderboardView Close 30", "wait 3", "background", "foreground", "wait 10", "dump"],
    back=["reach IntroView 30", 'tap "Play"', 'maybe MessageBoxView "Ok" 90', 'maybe LevelDashEndedView "OK" 30',
          "maybe LevelDashLeaderboardView Close 30", "maybe LevelDashRewardView Claim 30", "wait 5", "dump"],
)


def gift_once(what, gift):
    """A check that the second device has the gift (items by name, coins as "Coin") once or not yet."""

    def check(before, play, final, store):
        faults = signed_in(final) + not_before_the_cloud(final, play)
        faults += one_of_the_first("coins", final["coins"], [dump["coins"] for dump in [before] + play])
        got = {item: final["coins"] - before["coins"] if item == "Coin" else
               final["boosters"].get(item, 0) - before["boosters"].get(item, 0) for item in gift}
        if got not in (dict.fromkeys(gift, 0), gift):
            faults.append(f"{what} gave the second device {got}, where it gives {gift} once")
        return faults

    return check


def check_claim(before, play, final, store):
    faults = gift_once("the gift", BEACH_PARTY)(before, play, final, store)
    claims = [claim for claim in final["claims"] or [] if claim == "beach-party"]
    if len(claims) > 1:
        faults.append(f"the service holds {len(claims)} claims of the beach party")
    if final["coins"] - before["coins"] == BEACH_PARTY["Coin"] and not claims:
        faults.append("the gift arrived, and the service holds no claim of it")
    return faults


# A gift link stored on the first device is claimed at the map's arrival, then a trip to the background writes the save
# game; the kills fall around the claim, the hand-over and the write. The second device has the gift once, or not yet.
CLAIM_DEVICE = on_two_devices(
    "claim-device",
    SIGNED_IN + ["link beach-party", "wait 1"],
    [
        *CLAIMED_AT_ARRIVAL,
        ("wait 8", True, 120),
    ],
    check_claim,
)


# A push's gift granted on the first device, then a trip to the background writes the save game; the kills fall around
# the poll, the grant, the celebration and the write. Pushes go to a device, so the second has the gift from the cloud
# once, or not yet.
PUSH_DEVICE = on_two_devices(
    "push-device",
    SIGNED_IN + ["push allow", "wait 6"],
    PUSH.steps,
    gift_once("the push", PUSH_GIFT),
    begin=PUSH.begin,
)

# Support's answer claimed on the first device, then a trip to the background; the kills fall around the claim, its
# answer, the celebration and the write. Support talks with a device, so the second has the gift from the cloud once,
# or not yet.
SUPPORT_CLAIM_DEVICE = on_two_devices(
    "support-claim-device",
    SIGNED_IN + LOST_COINS_WRITTEN + ANSWER_DUE,
    SUPPORT_CLAIM.steps,
    gift_once("support's gift", SUPPORT_GIFT),
    begin=SUPPORT_CLAIM.begin,
)


def check_quest(before, play, final, store):
    faults = gift_once("quest 4", {"Coin": QUEST_4_COINS})(before, play, final, store)
    claimed = final["coins"] - before["coins"] == QUEST_4_COINS
    if claimed and quests(final) != (4, False):
        faults.append(f"quest 4's coins arrived, and the second device's chain is at {quests(final)}")
    if not claimed and quests(final)[0] != 3:
        faults.append(f"quest 4's coins did not arrive, and the second device's chain is at {quests(final)}")
    return faults


# After the head start, written to the cloud, quest 4's level is won and its coins claimed from the result, then a
# trip to the background; the kills fall around the win, the claim and the write. The second device has the coins
# with the quest claimed, or neither.
QUEST_DEVICE = on_two_devices(
    "quest-device",
    SIGNED_IN + ["unlock 11", "show DailyQuestView", "wait 14", "background", "foreground", "wait 5"],
    QUEST_CLAIM.steps,
    check_quest,
)


def check_vip_renewal(before, play, final, store):
    faults = signed_in(final) + not_before_the_cloud(final, play)
    history = [before] + play
    faults += one_of_the_first("coins", final["coins"], [dump["coins"] for dump in history])
    if final["vip"].get("vip") != "true":
        faults.append(f"the club was renewed on the first device, and the second is not in it: {final['vip']}")
    if store["charges"] != 2:
        faults.append(f"the club and its renewal were charged {store['charges']} times, where each is charged once")

    # The collection of the last days starts the renewed club, whose start bonus then waits.
    def collected(dump):
        return dump["vip"].get("startBonus") == "true"

    if not any(collected(dump) == collected(final) for dump in history if dump["coins"] == final["coins"]):
        faults.append(f"the second device has {final['coins']} coins and the last days "
                      f"{'collected' if collected(final) else 'still to collect'}, which the first never had together")
    return faults


# The club joined a month ago, and written to the cloud with its start bonus, is renewed by the store as the game
# starts, and its last days' bonuses are collected, then a trip to the background; the kills fall around the renewal,
# the collection and the write. The second device is in the club, with the bonuses once or not yet.
VIP_RENEWAL_DEVICE = on_two_devices(
    "vip-renewal-device",
    SIGNED_IN + VIP_RENEWAL.setup[1:-1] + ["background", "foreground", "wait 5", VIP_RENEWAL.setup[-1]],
    VIP_RENEWAL.steps,
    check_vip_renewal,
)


def check_offer(before, play, final, store):
    faults = gift_once("the starter pack", STARTER_PACK)(before, play, final, store)
    if final["coins"] - before["coins"] == STARTER_PACK["Coin"] and store["charges"] != 1:
        faults.append(f"the second device has the starter pack, which was charged {store['charges']} times")
    return faults


# The starter pack, which pops up once level 7 is open, bought in the store, then a trip to the background; the kills
# fall around the store's sheet, the hand-over and the write. The second device has the pack whole once, or not yet.
OFFER_DEVICE = on_two_devices(
    "offer-device",
    SIGNED_IN + ["unlock 6", "store buy"],
    OFFER_STORE.steps,
    check_offer,
    begin=OFFER_STORE.begin,
)


def check_piggy(before, play, final, store):
    faults = signed_in(final) + not_before_the_cloud(final, play)
    faults += one_of_the_first("coins", final["coins"], [dump["coins"] for dump in [before] + play])
    jar, now = before["piggy"], final["piggy"] or {}
    gained = final["coins"] - before["coins"]
    if store["charges"] > 1:
        faults.append(f"{store['charges']} charges for one opening")
    if gained == jar["coins"] and store["charges"] == 1:
        if (now.get("coins"), now.get("capacity")) != (0, jar["capacity"] + PIGGY_RAISE):
            faults.append(f"the jar's {gained} coins arrived, and its copy on the second device went from {jar} to "
                          f"{now}")
    elif gained == 0:
        if now.get("coins") != jar["coins"]:
            faults.append(f"the jar's coins did not arrive, and its copy on the second device went from {jar} to "
                          f"{now}")
    else:
        faults.append(f"the second device has {gained} more coins, where the jar held {jar['coins']} and was charged "
                      f"{store['charges']} times")
    return faults


# The jar holds 600 coins, which a trip to the background has written to the cloud, and is opened for money; the kills
# fall around the store's sheet, the hand-over and the write. The second device has the coins with the jar emptied
# and grown, or the full jar without them: never both, and never neither.
PIGGY_DEVICE = on_two_devices(
    "piggy-device",
    SIGNED_IN + ["unlock 14", "store buy"],
    PIGGY_READY + [
        ("piggy 600", False, 0),
        ("background", False, 0),
        ("foreground", False, 0),
        ("wait 5", False, 0),
        ("tap PiggyButton", False, 0),
        ("until PiggyBankView 20", False, 0),
        ("tap Open", True, 300),
        ("wait 8", True, 120),
    ],
    check_piggy,
    begin=len(PIGGY_READY) + 6,
)


def check_chest(before, play, final, store):
    faults = gift_once("the treasure hunt's chest", TREASURE_PRIZE)(before, play, final, store)
    hunt = final["treasureHunt"]
    if final["coins"] - before["coins"] == TREASURE_PRIZE["Coin"]:
        if hunt.get("instance") != "none" and hunt.get("claimed") != "true":
            faults.append(f"the chest's prize arrived, and the second device's hunt can still be claimed: {hunt}")
        if "TreasureHuntRewardView" in (final["views"] or []):
            faults.append("the chest's prize arrived, and the second device opens the chest again")
    return faults


# The treasure hunt's last level won and its chest claimed on the first device, then a trip to the background writes
# the save game; the kills fall around the win, the claim and the write. The second device, once its map has settled,
# has the chest's coins and boosters once with the hunt ended, or not yet.
CHEST_DEVICE = on_two_devices(
    "chest-device",
    SIGNED_IN + ["unlock 14", "background", "foreground", "wait 5"],
    CHEST.steps,
    check_chest,
    then=["wait 10", "dump"],
    begin=CHEST.begin,
)


def check_tournament_prize(before, play, final, store):
    faults = signed_in(final) + not_before_the_cloud(final, play)
    place, prize = bronze_prize(before)
    gained = items(final) - items(before)
    if gained not in (0, prize):
        faults.append(f"the claim of place {place} gave the second device {gained} items, where it gives {prize} once")
    return faults


# The ticket tournament of the player's one won level, written to the cloud, has ended three days on, and its prize is
# claimed on the first device, then a trip to the background writes the save game; the kills fall around the claim,
# the celebration and the write. The second device has the prize's items once, or not yet.
TOURNAMENT_PRIZE_DEVICE = on_two_devices(
    "prize-tournament-device",
    SIGNED_IN + TOURNAMENT_PLAYED[1:] + ["background", "foreground", "wait 5", "skip 262800", "wait 2"],
    PRIZE.steps,
    check_tournament_prize,
    begin=PRIZE.begin,
)


SCENARIOS = [PURCHASE_DEVICE, VIP_DEVICE, PRIZE_DEVICE, DASH_DEVICE, CLAIM_DEVICE, PUSH_DEVICE, SUPPORT_CLAIM_DEVICE, QUEST_DEVICE,
             OFFER_DEVICE, PIGGY_DEVICE, VIP_RENEWAL_DEVICE, CHEST_DEVICE, TOURNAMENT_PRIZE_DEVICE]
