"""The clips of the maker's other games, which pay a life or coins."""

from scenario import Scenario, opened, shown


def check_video(before, play, final, store):
    faults = []
    if final["lives"] not in (before["lives"], before["lives"] + 1):
        faults.append(f"lives went from {before['lives']} to {final['lives']}: a video pays one life, once")
    if final["lives"] == before["lives"] and any(d["lives"] == before["lives"] + 1 for d in play[:-1]):
        faults.append("the video's life was shown, yet the restart has it gone")
    return faults


# Out of lives, the video button plays a clip of one of the maker's other games, which the setup fetched; its life
# comes when the end card is closed. The kills fall during the clip, at the end card and around the payment.
VIDEO = Scenario(
    "video",
    ["onboard", "give Life -5", "show NoMoreLivesView", "until NoMoreLivesView", "wait 8"],
    [
        *opened("NoMoreLivesView"),
        ("tap Ready", True, 600),
        ("wait 19", True, 120),
        ("tap Close", True, 60),
        ("wait 2", True, 120),
    ],
    check_video,
    begin=3,
    online=True,
)

COINS_FOR_A_VIDEO = 25  # the shop's video, as the ad configuration pays it


def check_coins_video(before, play, final, store):
    faults = []
    got = final["coins"] - before["coins"]
    if got not in (0, COINS_FOR_A_VIDEO):
        faults.append(f"coins went from {before['coins']} to {final['coins']}: a video pays {COINS_FOR_A_VIDEO}, once")
    if got == 0 and any(d["coins"] == before["coins"] + COINS_FOR_A_VIDEO for d in play[:-1]):
        faults.append("the video's coins were shown, yet the restart has them gone")
    return faults


# The shop's video button plays a clip of one of the maker's other games, which the setup fetched; its coins come when
# the end card is closed. The kills fall during the clip, at the end card and around the payment.
COINS_VIDEO = Scenario(
    "coins",
    # The shop's video opens with level 3.
    ["onboard", "wait 1", "unlock 3", "show ShopView", "until ShopView", "wait 8"],
    [
        *opened("ShopView"),
        ("tap WatchAd/Play", True, 600),
        ("wait 19", True, 120),
        ("tap Close", True, 60),
        ("wait 2", True, 120),
    ],
    check_coins_video,
    begin=3,
    online=True,
)


SCENARIOS = [VIDEO, COINS_VIDEO]
