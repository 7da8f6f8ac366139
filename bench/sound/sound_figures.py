#!/usr/bin/python3
"""Prints the sound bench's table: figures of single strokes and of every loop,
each beside its reference or target and whether it holds.

    bench/sound/sound_figures.py --build build [--time] [--jobs N]

Strokes come from `rhythm_synth stroke`; when the synthesizer has no such
command their rows say so. Loops are read from BUILD/recordings.
"""

import argparse
import importlib.util
import os
import signal
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean

NEEDED = ("numpy", "scipy", "soundfile")
if any(importlib.util.find_spec(m) is None for m in NEEDED):
    # A Python of its own (pyenv, venv) without Debian's packages: use the system's.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("sound bench: needs python3-numpy, python3-scipy and python3-soundfile")

import loop_figures
import skin_figures
import stroke_figures
from strokes import StrokeRenderer

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def holds_text(holds):
    return {True: "yes", False: "NO", None: "-"}[holds]


def print_table(rows, out=sys.stdout):
    cells = [HEADER] + [
        (figure, measured, target, holds_text(holds)) for _, figure, measured, target, holds in rows
    ]
    widths = [min(70, max(len(c[i]) for c in cells)) for i in range(3)] + [len(HEADER[3])]
    line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, HEADER)).rstrip()
    print(line, file=out)
    print("-" * len(line), file=out)
    group = None
    for g, figure, measured, target, holds in rows:
        if g != group:
            print("[%s]" % g, file=out)
            group = g
        row = [figure, measured, target, holds_text(holds)]
        print("  ".join("%-*s" % (w, c) for w, c in zip(widths, row)).rstrip(), file=out)
    failing = sum(1 for r in rows if r[4] is False)
    print(
        "\n%d figures hold, %d do not, %d for reference"
        % (sum(1 for r in rows if r[4] is True), failing, sum(1 for r in rows if r[4] is None)),
        file=out,
    )


HEADER = ("figure", "measured", "target / reference", "holds")


def main(argv=None):
    ap = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    ap.add_argument("--build", default="build", help="the Release build folder")
    ap.add_argument("--rhythms", default=os.path.join(SOURCE, "data", "rhythms.json"))
    ap.add_argument("--sounds", default=os.path.join(SOURCE, "data", "sounds.json"))
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--time", action="store_true", help="also time rendering all loops on 2 cores")
    ap.add_argument("--loops-only", action="store_true")
    ap.add_argument("--strokes-only", action="store_true")
    args = ap.parse_args(argv)

    synth = os.path.join(args.build, "tools", "rhythm_synth", "rhythm_synth")
    rows = []
    if not args.loops_only:
        with tempfile.TemporaryDirectory(prefix="sound_bench_") as scratch:
            renderer = StrokeRenderer(synth, scratch)
            rows += stroke_figures.rows(renderer)
            rows += skin_figures.rows(renderer)
    if not args.strokes_only:
        rows += loop_figures.rows(os.path.join(args.build, "recordings"), args.rhythms, args.jobs)
    if args.time:
        rows += loop_figures.render_time_rows(synth, args.rhythms, args.sounds)
    print_table(rows)


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    main()
