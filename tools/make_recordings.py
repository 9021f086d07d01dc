#!/usr/bin/env python3
"""Writes the bundled levels' recordings (assets/recordings/): one input step per fixed step of 0.02 s, as the
player's pointer would give them: drags move 0.1 per step, so successive presses are bridged by strips; a tap is a
press and a release on the next step. Run from the repository's root; refuses to replace a file unless --force."""

import json
import os
import sys

NOTHING, DOWN, HOLD, UP = 0, 1, 2, 3


class Recording:
    def __init__(self):
        self.steps = []
        self.last = (0.0, 0.0, 0.0)

    def wait(self, steps):
        self.steps += [(self.last, NOTHING)] * steps

    def drag(self, start, end, spacing=0.1):
        dx, dz = end[0] - start[0], end[1] - start[1]
        count = max(1, round((dx * dx + dz * dz) ** 0.5 / spacing))
        points = [(start[0] + dx * i / count, 0.0, start[1] + dz * i / count) for i in range(count + 1)]
        self.steps.append((points[0], DOWN))
        self.steps += [(p, HOLD) for p in points[1:]]
        self.steps.append((points[-1], UP))
        self.last = points[-1]

    def hold(self, at, steps):
        point = (at[0], 0.0, at[1])
        self.steps.append((point, DOWN))
        self.steps += [(point, HOLD)] * steps
        self.steps.append((point, UP))
        self.last = point

    def tap(self, at):
        point = (at[0], 0.0, at[1])
        self.steps += [(point, DOWN), (point, UP)]
        self.last = point

    def json(self):
        queue = [{"position": [round(c, 6) for c in p], "action": a} for p, a in self.steps]
        return {"format": 1, "kind": "asset", "type": "InputRecorder", "fields": {"recordedQueue": queue}}


def trail(broken):
    r = Recording()
    r.wait(10)
    if broken:
        r.drag((-2.6, 0), (-0.6, 0))
        r.wait(10)
        r.drag((0.6, 0), (3, 0))
    else:
        r.drag((-2.6, 0), (3, 0))
    r.wait(50)  # the grains come down before the fire runs
    r.tap((-3, 0))
    return r


def door_plate(press_plate):
    r = Recording()
    r.wait(10)
    if press_plate:
        r.hold((2.5, -2), 15)
        r.wait(75)  # the plate presses and the door opens
    r.drag((0, -2.6), (0, 3))
    r.wait(50)
    r.tap((0, -3))
    return r


def main():
    force = "--force" in sys.argv
    recordings = {
        "trail_win.json": trail(broken=False),
        "trail_lose.json": trail(broken=True),
        "door_plate_win.json": door_plate(press_plate=True),
        "door_plate_lose.json": door_plate(press_plate=False),
    }
    for name, recording in recordings.items():
        path = os.path.join("assets", "recordings", name)
        if os.path.exists(path) and not force:
            sys.exit(f"{path}: exists; pass --force to replace it")
        with open(path, "w") as f:
            json.dump(recording.json(), f, separators=(", ", ": "))
            f.write("\n")


if __name__ == "__main__":
    main()
