"""Where the strokes of a loop belong, from the rhythm book."""

import json
from dataclasses import dataclass

RATE = 48000
RESTS = {"-", "."}


@dataclass
class LoopGrid:
    name: str
    cycles: int
    cycle_samples: int
    steps: int
    played: list  # per step: a stroke is written there
    swing: float
    fill: bool  # the last quarter of the last cycle is replaced

    @property
    def step_samples(self):
        return self.cycle_samples / self.steps

    def expected(self):
        """(sample, cycle, step) of every written stroke, in time order."""
        out = []
        for c in range(self.cycles):
            for i, played in enumerate(self.played):
                if not played:
                    continue
                if self.fill and c == self.cycles - 1 and i >= 0.75 * self.steps:
                    continue
                at = c * self.cycle_samples + i * self.step_samples
                if i % 2 == 1:
                    at += self.swing * self.step_samples
                out.append((at, c, i))
        return out


def cycle_samples(bpm, meter, bars):
    beats, unit = (int(v) for v in meter.split("/"))
    return round(RATE * 60.0 / bpm * beats * 4.0 / unit * bars)


def tokens(strokes):
    return [t for t in strokes.split() if t != "|"]


def grid_of(name, entry, bases):
    base = bases[entry["base"]]
    steps = tokens(base["strokes"])
    return LoopGrid(
        name=name,
        cycles=int(entry["cycles"]),
        cycle_samples=cycle_samples(entry["bpm"], base["meter"], base.get("bars", 1)),
        steps=len(steps),
        played=[t not in RESTS for t in steps],
        swing=float(entry.get("swing", 0.0)),
        fill=entry.get("fill", "none") != "none",
    )


def load_grids(path):
    book = json.load(open(path, encoding="utf-8"))
    return {name: grid_of(name, e, book["bases"]) for name, e in book["recordings"].items()}


def click_names(path):
    return list(json.load(open(path, encoding="utf-8")).get("clicks", {}))
