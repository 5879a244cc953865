#!/usr/bin/env python3
"""Lets a random player loose on the game, from a new, a mid-game, an out-of-lives, a signed-in and an events-running
save, and fails on any error that the game reports, on input that stays blocked, and on a screen that has no way out.

    tools/monkey/monkey.py build/release/bin/drive [--seeds 1-50] [--frames 20000] [--saves new mid out signed events]
                           [--jobs 3] [--offline] [--keep DIR]

Each trial is one save and one seed, on a fresh data folder. The save is made by starts of the game of their own; then
the driver's `monkey` presses, drags, turns the screen, sends the game to the background and takes the driver's own
service down and up again for that many frames. A player who quits the game starts it again, on the same save, until
the frames are played. With --offline the trials that can play without the service do so, and the signed-in and
events-running saves, which need it, are left out. Each trial says how often the screen changed, the game went to the
background and the service went down; one of the full 20,000 frames that had none of one fails. The first start of
a save checks that what it was made to hold is there. A trial that fails keeps its data folder, scripts and output under
--keep; the same seed gives the same run.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from trials import put_away  # noqa: E402

# Each start of the game after a quit plays on with a chance of its own.
RESTART_SEED_STEP = 1000
# A game that quits this often plays too little to count.
MOST_STARTS = 40

BOOSTERS = ["ColorDestroyer", "PiecePainter", "PowerPieces", "RadiusDestroyer", "ExtraMoves"]
SUPPORT_ANSWER = "We are sorry about your coins! Here are 200 of them."

class Online(list):
    """Commands of a save, or of its first start, that need the service: played only with it."""


def played(lines, online):
    """The commands of a start, those that need the service among them only with it."""
    commands = []
    for line in lines:
        if isinstance(line, Online):
            commands += line if online else []
        else:
            commands.append(line)
    return commands


# The ticket tournament of the player's tier joined with a ticket and its first level played by the bot, which wins
# it or, on some seeds, loses it; then back in the arena.
TICKET_TOURNAMENT_PLAYED = Online([
    "give TicketSilver 3", "show TournamentView", "until TournamentSelectView 30", "wait 3", 'tap "Join"',
    "until TournamentViewButtons 30", "wait 2"] + ["maybe TournamentTutorialMessage Blocker 3"] * 4 + [
    "until TournamentViewButtons 30", "tap Dot1/Dot", "until LevelStartView 20", 'tap "Play"', "until GameView 40",
    "autoplay", "reach LevelStartView|PurchaseContinueView 90", "maybe PurchaseContinueView Close 1",
    "maybe LevelFailedView Close 5", "maybe LevelStartView Close 1", "until TournamentViewButtons 30", "wait 2"])

# A save is made by starts of the game, each a list of commands: a new player's story, and levels won.
SAVES = {
    # A new player's, made in the first start of the monkey's own.
    "new": [],
    # Thirty levels on, with coins and boosters to spend, in the VIP club, which the store renews at the first start a
    # month later, with the club's day bonuses to collect, and, with the service, the prize of a ticket tournament
    # played before it ended.
    "mid": [
        ["onboard", "wait 1", "unlock 30", TICKET_TOURNAMENT_PLAYED, "kill"],
        ["until IntroView 20", "give Coin 3000"] + [f"give {booster} 2" for booster in BOOSTERS] +
        ["store buy", "show VipProgramNotSubscriberView", "until VipProgramNotSubscriberView", "tap Buy", "wait 4",
         "store ask", "skip 2592000", "wait 1"],
    ],
    # Twelve levels on, without a life and with the coins that a player of that far has.
    "out": [
        ["onboard", "wait 1", "unlock 12", "kill"],
        ["until IntroView 20", "give Life -5", "wait 1"],
    ],
    # Sixteen levels on, signed in with the social network: friends on the map, a life from one in the inbox, and the
    # save game in the service's cloud; a push with a gift on its way, and support's answer with coins to claim.
    "signed": [
        ["onboard", "wait 1", "unlock 16", "social ask", "signin facebook", "wait 1", 'tap "Robin Tidewell"',
         "until CelebrationView 20", 'tap "OK"', "wait 3", "push allow", "wait 2",
         f'support reply "{SUPPORT_ANSWER}" gift Coin 200',
         "push Coins=100 ExtraMoves=1", "kill"],
    ],
    # Twenty levels on with the live events running: the level rush, the star tournament and the level dash joined as
    # their levels came, the treasure hunt joined at its invitation and won up to the chest's level, and the one-life
    # challenge and the ticket tournament on offer; the prizes of an earlier star tournament and level dash are still
    # owed.
    "events": [
        ["onboard", "wait 1", "unlock 19", "kill"],
        ["until IntroView 20", "wait 3", 'tap "Play"', "reach TreasureHuntRewardInfoView 120", 'tap "Let\'s go!"',
         "until TreasureHuntMapButtonView 30", "huntprogress 5", "wait 1", "kill"],
        ["until IntroView 20", "wait 3", 'tap "Play"', "playon 21", "wait 3", "owe starTournament 2", "owe levelDash 2",
         "wait 1"],
    ],
}

# The saves that need the service: --offline leaves them out.
ONLINE = {"signed", "events"}


# What the monkey's first start does before it plays: a new player answers the age gate and the terms, as the monkey
# would take hundreds of taps to count up to an age that may play, and begins the story; the other saves first make
# sure that what they hold is there: the club renewed and the ticket tournament's prize waiting, support's gift
# waiting, and the events running, the four that the player joined and the two on offer, with the earlier prizes owed.
FIRST = {
    "new": ["onboard"],
    "mid": ["wait 3", 'expect store "charges 2"', 'expect vip "renewalWaits true"',
            Online(['expect tournament "joined true"', 'expect tournament "ended true"'])],
    "signed": ["wait 1", f'expect support "support {SUPPORT_ANSWER} [gift waiting]"'],
    "events": ["wait 1",
               'expect levelRush "instance level-rush-0"', 'expect levelRush "start 18"',
               'expect starTournament "instance star-tournament-0"', 'expect starTournament "group 10"',
               'expect levelDash "instance level-dash-0"', 'expect levelDash "start 18"',
               'expect treasureHunt "instance treasure-hunt-0"', 'expect treasureHunt "participating true"',
               'expect treasureHunt "progress 4"',
               'expect oneLifeChallenge "instance one-life-challenge-0"',
               'expect starTournament "owed 400"', 'expect levelDash "owed 2"'],
}

# What the monkey counts of what it does by chance, and does in any case from half of a start's frames on when it has
# not yet. A trial of the full length that had none of one fails; the service goes down only in trials with it.
HAPPENINGS = ["resizes", "trips", "outages"]
FULL_LENGTH = 20000


@dataclass
class Trial:
    save: str
    seed: int
    frames: int
    starts: int = 0
    seconds: float = 0
    faults: list = field(default_factory=list)
    on_top: dict = field(default_factory=dict)  # the frames that each view spent on top
    happened: dict = field(default_factory=lambda: dict.fromkeys(HAPPENINGS, 0))
    unlocked: int = 0  # the farthest level's index at the end


def run(drive, folder, name, lines, seed, online):
    script = os.path.join(folder, name + ".drive")
    with open(script, "w") as file:
        file.write("\n".join(played(lines, online)) + "\n")
    command = [drive, "--data", os.path.join(folder, "data"), "--seed", str(seed), script]
    if not online:
        command.append("--offline")
    done = subprocess.run(command, capture_output=True, text=True, timeout=3 * 3600,
                          env=os.environ | {"LC_ALL": "en_US.UTF-8"})
    with open(os.path.join(folder, name + ".out"), "w") as file:
        file.write(done.stdout + done.stderr)
    return done


def report(stdout):
    """The monkey's last line: how long each view was on top, and the frames after which the player quit, if so."""
    for line in reversed(stdout.splitlines()):
        if line.startswith("{") and "on_top" in line:
            return json.loads(line)
    return {}


def play(drive, trial, online, keep):
    folder = tempfile.mkdtemp(prefix=f"tobrin-monkey-{trial.save}-{trial.seed}-")
    began = time.monotonic()
    try:
        for number, lines in enumerate(SAVES[trial.save]):
            done = run(drive, folder, f"save-{number + 1}", lines, trial.seed, online)
            if done.returncode != 0:
                trial.faults.append(f"the save could not be made: {done.stderr.strip()}")
                return trial
        left = trial.frames
        while left > 0:
            if trial.starts == MOST_STARTS:
                trial.faults.append(f"the game quit {MOST_STARTS} times, with {left} frames still to play")
                return trial
            seed = trial.seed + RESTART_SEED_STEP * trial.starts
            trial.starts += 1
            lines = (FIRST.get(trial.save, []) if trial.starts == 1 else []) + [f"monkey {left}"]
            done = run(drive, folder, f"monkey-{trial.starts}", lines, seed, online)
            played = report(done.stdout)
            trial.unlocked = played.get("unlocked", trial.unlocked)
            for view, frames in played.get("on_top", {}).items():
                trial.on_top[view] = trial.on_top.get(view, 0) + frames
            for kind, count in played.get("happened", {}).items():
                trial.happened[kind] = trial.happened.get(kind, 0) + count
            if done.returncode != 0:
                trial.faults.append(f"start {trial.starts} (seed {seed}, {left} frames to go): {done.stderr.strip()}")
                return trial
            left = left - played["quit_after_frames"] if "quit_after_frames" in played else 0
        if trial.frames >= FULL_LENGTH:
            for kind in HAPPENINGS:
                if trial.happened[kind] == 0 and (online or kind != "outages"):
                    trial.faults.append(f"no {kind} in {trial.frames} frames")
    except subprocess.TimeoutExpired:
        trial.faults.append("a start of the game ran for three hours")
    finally:
        trial.seconds = time.monotonic() - began
        put_away(folder, trial.faults, keep, f"{trial.save}-{trial.seed}")
    return trial


def most_on_top(frames, count=4):
    total = sum(frames.values()) or 1
    ranked = sorted(frames.items(), key=lambda item: -item[1])[:count]
    return ", ".join(f"{view or '(none)'} {100 * share / total:.0f}%" for view, share in ranked)


def happenings(counts):
    return ", ".join(f"{counts.get(kind, 0)} {kind}" for kind in HAPPENINGS)


def seeds(text):
    """"1-50", "7", or "3,9,12"."""
    chosen = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        chosen += range(int(first), int(last or first) + 1)
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("drive")
    parser.add_argument("--seeds", type=seeds, default=seeds("1-50"))
    parser.add_argument("--frames", type=int, default=20000)
    parser.add_argument("--saves", nargs="*", choices=list(SAVES))
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--offline", action="store_true", help="play without the driver's own service")
    parser.add_argument("--keep", help="where the folders of failed trials go")
    arguments = parser.parse_args()
    drive = os.path.abspath(arguments.drive)
    if arguments.keep:
        os.makedirs(arguments.keep, exist_ok=True)

    saves = arguments.saves or [save for save in SAVES if not (arguments.offline and save in ONLINE)]
    if arguments.offline and ONLINE.intersection(saves):
        parser.error(f"the saves {', '.join(sorted(ONLINE))} need the service")
    trials = [Trial(save, seed, arguments.frames) for save in saves for seed in arguments.seeds]
    failed = 0
    on_top = {}
    happened = dict.fromkeys(HAPPENINGS, 0)
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        jobs = [pool.submit(play, drive, trial, not arguments.offline, arguments.keep) for trial in trials]
        for job in concurrent.futures.as_completed(jobs):
            trial = job.result()
            print(f"{trial.save:3s} seed {trial.seed:3d}: {'FAULT' if trial.faults else 'ok'} in {trial.starts} "
                  f"start(s), {trial.seconds:.0f} s, farthest level {trial.unlocked}; {happenings(trial.happened)}; "
                  f"on top: {most_on_top(trial.on_top)}", flush=True)
            for view, frames in trial.on_top.items():
                on_top[view] = on_top.get(view, 0) + frames
            for kind, count in trial.happened.items():
                happened[kind] += count
            for fault in trial.faults:
                print("      " + fault.replace("\n", "\n      "), flush=True)
            failed += bool(trial.faults)
    print(f"On top: {most_on_top(on_top, len(on_top))}")
    print(f"In all: {happenings(happened)}")
    print(f"{len(trials)} trials of {arguments.frames} frames, {failed} with faults, {time.monotonic() - began:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
