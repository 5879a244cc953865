#!/usr/bin/env python3
"""Kills the game at random frames of real play and checks, after each restart, that nothing won or paid for is lost
or doubled.

    tools/kills/kills.py build/debug/bin/drive [--kills 200] [--seed 1] [--jobs 3] [--only NAME] [--keep DIR]

Each kill is one trial on a fresh data folder, in three starts of the game on that folder, or four:
  1. the setup (a new player's story, levels unlocked, coins given), killed once it has been stored; it plays the same
     way every time, so each scenario plays it once and every trial starts from a copy of its folder;
  2. a scenario's steps, cut after a step drawn from the seed, then `wait` a number of frames drawn from the seed,
     then `kill`; the game's state is dumped after every step and just before the kill;
  3. a restart that waits for the game to settle and dumps what it has; where the scenario's result shows on the map,
     it then goes to the map and dumps what the player sees there. A scenario of two devices restarts on the second,
     which shares the service and the clock with the first, and may then start the first again.
The invariants are checked on the dumps and on the stand-in store's bank statement. A trial that fails keeps its data
folder and scripts under --keep; the same --seed gives the same kills. The last lines count each scenario's kills, and
those with faults.
"""

import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from trials import put_away  # noqa: E402
from scenario import Scenario, state  # noqa: E402
from scenarios import SCENARIOS  # noqa: E402

FRAME = 1 / 60
# The game plays the same way in every trial (which levels the bot wins, which offers open); the kills differ.
GAME_SEED = 3


@dataclass
class Trial:
    number: int
    scenario: Scenario
    cut: int
    frames: int
    faults: list = field(default_factory=list)
    outcome: dict = field(default_factory=dict)
    folder: str = ""


# The restart settles: any purchase left over is handed out, then the game is dumped.
RESTART = ["wait 3", "dump", "wait 5", "dump"]


def run(drive, folder, name, lines, online=False, device=None):
    script = os.path.join(folder, name + ".drive")
    with open(script, "w") as file:
        file.write("\n".join(lines) + "\n")
    network = [] if online else ["--offline"]
    other = ["--device", device] if device else []
    done = subprocess.run([drive, "--data", os.path.join(folder, "data"), *network, *other, "--seed", str(GAME_SEED),
                           script],
                          capture_output=True, text=True, timeout=600)
    dumps = [state(json.loads(line)) for line in done.stdout.splitlines() if line.startswith("{")]
    return done.returncode, dumps, done.stderr.strip()


def store_statement(folder):
    try:
        with open(os.path.join(folder, "data", "stand-ins", "billing.json")) as file:
            values = json.load(file)
    except (OSError, ValueError):
        values = {}
    return {"charges": values.get("charges", 0), "owned": values.get("owned", [])}


class Setups:
    """Each scenario's setup, played once into a folder of its own: (folder, dumps, error), or a failed one's error."""

    def __init__(self, drive):
        self.drive = drive
        self.lock = threading.Lock()
        self.locks = {}
        self.played = {}

    def copy_into(self, scenario, folder):
        with self.lock:
            lock = self.locks.setdefault(scenario.name, threading.Lock())
        with lock:
            if scenario.name not in self.played:
                template = tempfile.mkdtemp(prefix=f"tobrin-kill-setup-{scenario.name}-")
                try:
                    code, dumps, error = run(self.drive, template, "1-setup",
                                             scenario.setup + ["wait 1", "dump", "kill"], scenario.online)
                except subprocess.TimeoutExpired:
                    code, dumps, error = -1, [], "the setup ran for ten minutes"
                self.played[scenario.name] = (template, dumps if code == 0 else [], error)
        template, dumps, error = self.played[scenario.name]
        if dumps:
            shutil.copytree(template, folder, dirs_exist_ok=True)
        return dumps, error

    def remove(self):
        for template, _, _ in self.played.values():
            shutil.rmtree(template, ignore_errors=True)


def play(drive, setups, trial, keep):
    folder = tempfile.mkdtemp(prefix="tobrin-kill-")
    trial.folder = folder
    scenario = trial.scenario
    try:
        dumps, error = setups.copy_into(scenario, folder)
        if not dumps:
            trial.faults.append(f"the setup failed: {error}")
            return trial
        lines = []
        for command, _, _ in scenario.steps[:trial.cut + 1]:
            lines += [command, "dump"]
        lines += [f"wait {trial.frames * FRAME:.6f}", "dump", "kill"]
        code, played, error = run(drive, folder, "2-play", lines, scenario.online)
        if code != 0:
            trial.faults.append(f"the play before the kill failed: {error}")
            return trial
        code, final, error = run(drive, folder, "3-restart", RESTART + (scenario.restart or []), scenario.online,
                                 scenario.device)
        if code != 0 or len(final) < 2:
            trial.faults.append(f"the game did not start again: {error}")
            return trial
        last = final[-1]
        if scenario.back is not None:
            code, back, error = run(drive, folder, "4-back", RESTART + scenario.back, scenario.online)
            if code != 0 or len(back) < 2:
                trial.faults.append(f"the first device did not start again: {error}")
                return trial
            last = back[-1]
            last["second"] = final[-1]
        store = store_statement(folder)
        trial.outcome = {k: last[k] for k in ("unlocked", "coins", "lives")} | {"charges": store["charges"]}
        before = played[scenario.begin - 1] if scenario.begin else dumps[-1]
        trial.faults += scenario.check(before, played[scenario.begin:], last, store)
        stood = final[1] if scenario.arrival_pays else final[-1]
        if final[0]["coins"] != stood["coins"] and not store["charges"]:
            trial.faults.append(f"coins changed while the restarted game stood: {final[0]['coins']} to "
                                f"{stood['coins']}")
    except subprocess.TimeoutExpired:
        trial.faults.append("a start of the game ran for ten minutes")
    finally:
        put_away(folder, trial.faults, keep, f"{trial.number:03d}-{scenario.name}")
    return trial


def draw(kills, seed, only):
    rng = random.Random(seed)
    pool = [s for s in SCENARIOS if not only or s.name in only]
    weighted = [s for s in pool for _ in range(s.weight)]
    trials = []
    for number in range(kills):
        scenario = weighted[rng.randrange(len(weighted))]
        cuts = [i for i, step in enumerate(scenario.steps) if step[1]]
        cut = cuts[rng.randrange(len(cuts))]
        trials.append(Trial(number, scenario, cut, rng.randrange(scenario.steps[cut][2] + 1)))
    return trials


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("drive")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--only", nargs="*", help="scenarios: " + ", ".join(s.name for s in SCENARIOS))
    parser.add_argument("--keep", help="where the folders of failed trials go")
    arguments = parser.parse_args()
    drive = os.path.abspath(arguments.drive)
    if arguments.keep:
        os.makedirs(arguments.keep, exist_ok=True)

    trials = draw(arguments.kills, arguments.seed, arguments.only)
    failed = 0
    # Each scenario's kills and those of them with faults, in the order of SCENARIOS.
    counts = {scenario.name: [0, 0] for scenario in SCENARIOS}
    setups = Setups(drive)
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        jobs = [pool.submit(play, drive, setups, trial, arguments.keep) for trial in trials]
        for job in concurrent.futures.as_completed(jobs):
            trial = job.result()
            step = trial.scenario.steps[trial.cut][0]
            print(f"{trial.number:3d} {trial.scenario.name:8s} after \"{step}\" + {trial.frames:3d} frames: "
                  f"{'FAULT' if trial.faults else 'ok'} {json.dumps(trial.outcome)}", flush=True)
            for fault in trial.faults:
                print(f"      {fault}", flush=True)
            failed += bool(trial.faults)
            counts[trial.scenario.name][0] += 1
            counts[trial.scenario.name][1] += bool(trial.faults)
    setups.remove()
    print("By scenario: " + ", ".join(f"{name} {kills}" + (f" ({faulty} with faults)" if faulty else "")
                                      for name, (kills, faulty) in counts.items() if kills))
    print(f"{len(trials)} kills, {failed} with faults")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
