#!/usr/bin/python3
"""Renders spectrograms of the doum, tek and ka strokes, a riq's jingles and
one loop with sox.

    bench/sound/spectrograms.py --build build [--out docs] [--dry]

Strokes come from `rhythm_synth stroke` (velocity 0.8, seed 1, with the room
unless --dry); a stroke the synthesizer cannot render is reported and skipped.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# (label, instrument, stroke, top of the picture in Hz): the doum lives low,
# so its picture is taken from a resampled copy to show its pitch and glide.
STROKES = [
    ("doum", "goblet", "D", 2000),
    ("tek", "goblet", "T", 24000),
    ("ka", "goblet", "K", 24000),
    ("riq_jingles", "riq", "J", 24000),
]
VELOCITY = "0.8"
LOOP = "r1_s1"


def spectrogram(wav, png, title, top_hz=24000):
    resample = ["rate", str(2 * top_hz)] if top_hz < 24000 else []
    subprocess.run(
        ["sox", wav, "-n"]
        + resample
        + ["spectrogram", "-x", "1000", "-y", "513", "-z", "100", "-o", png, "-t", title],
        check=True,
    )
    # sox reports a picture it could not write on stderr and still exits 0.
    if not os.path.exists(png):
        raise SystemExit("spectrograms: sox wrote no " + png)
    print("wrote", png)


def main(argv=None):
    ap = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    ap.add_argument("--build", default="build")
    ap.add_argument("--out", default=os.path.join(SOURCE, "docs"))
    ap.add_argument("--dry", action="store_true", help="strokes without the room")
    args = ap.parse_args(argv)
    synth = os.path.join(args.build, "tools", "rhythm_synth", "rhythm_synth")
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="sound_spectrograms_") as tmp:
        for label, instrument, stroke, top_hz in STROKES:
            wav = os.path.join(tmp, label + ".wav")
            cmd = [
                synth,
                "stroke",
                "--instrument",
                instrument,
                "--stroke",
                stroke,
                "--velocity",
                VELOCITY,
                "--seed",
                "1",
                "--out",
                wav,
            ] + (["--dry"] if args.dry else [])
            run = subprocess.run(cmd, capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(wav):
                print(
                    "%s: stroke command not available (%s)"
                    % (label, run.stderr.strip().splitlines()[:1]),
                    file=sys.stderr,
                )
                failed += 1
                continue
            spectrogram(
                wav,
                os.path.join(args.out, "sound_%s.png" % label),
                "%s, %s, velocity %s%s"
                % (label, instrument, VELOCITY, ", dry" if args.dry else ""),
                top_hz,
            )
        loop = os.path.join(args.build, "recordings", LOOP + ".flac")
        spectrogram(loop, os.path.join(args.out, "sound_loop_%s.png" % LOOP), "loop %s" % LOOP)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
