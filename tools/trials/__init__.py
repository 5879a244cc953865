"""What the kill and monkey runs share: each trial plays on a data folder of its own, kept when the trial failed."""

import os
import shutil


def put_away(folder, faults, keep, name):
    """Removes a trial's data folder, after copying it to KEEP/NAME when the trial found faults and KEEP is given."""
    if faults and keep:
        target = os.path.join(keep, name)
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(folder, target)
    shutil.rmtree(folder, ignore_errors=True)
