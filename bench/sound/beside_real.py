#!/usr/bin/python3
"""Puts strokes side by side in one spectrogram, to look at a modelled stroke
beside recordings of real drums.

    bench/sound/beside_real.py picture --out PNG [--top HZ] [--seconds S]
                                       [--title TEXT] A.wav B.wav ...
    bench/sound/beside_real.py figures A.wav B.wav ...
    bench/sound/beside_real.py gm-note NOTE OUT.mid

`picture` reads every file (any rate or channel count sox reads), makes it
mono at 48 kHz, starts it 5 ms before its onset (the first sample within
20 dB of its peak), cuts or pads it to S seconds (default 0.5), scales its
peak to -1 dBFS, fades its last 10 ms and lays the panels left to right
with 40 ms of silence between them; sox draws the whole row, so every
panel has the same time and frequency axes and the same 100 dB colour
scale. --top below 24 kHz draws a resampled copy, to show a low drum's body.

`figures` prints, for each file made mono at 48 kHz, the stroke figures the
sound bench measures on the model (the same functions): attack, spectral
lines, octave-band decay, flatness and percussive over harmonic energy of
the first 20 ms, centroids over 0-5 and 50-300 ms.

`gm-note` writes a one-note MIDI file on the General MIDI percussion channel
(velocity 100, held 2 s), to render a soundfont's drum with fluidsynth:

    fluidsynth -ni -R 0 -C 0 -F out.wav -r 48000 FluidR3_GM.sf2 OUT.mid
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
import soundfile

import envelopes
import hpss
import spectra

RATE = 48000
LEAD_S = 0.005
FADE_S = 0.01
GAP_S = 0.04
PEAK = 10 ** (-1 / 20)


def load(path, tmp, index):
    wav = os.path.join(tmp, "in%d.wav" % index)
    subprocess.run(
        ["sox", "-V1", "-G", path, "-e", "floating-point", "-b", "32", wav]
        + ["remix", "-", "rate", "-v", str(RATE)],
        check=True,
    )
    data, _ = soundfile.read(wav, dtype="float64")
    return data


def panel(signal, seconds):
    peak = np.max(np.abs(signal))
    if peak == 0:
        raise SystemExit("beside_real: a silent file")
    onset = int(np.argmax(np.abs(signal) >= peak * 0.1))
    start = max(0, onset - int(LEAD_S * RATE))
    out = np.zeros(int(seconds * RATE))
    part = signal[start : start + len(out)]
    out[: len(part)] = part
    # A stroke still ringing at the panel's end would show the cut as a click.
    fade = int(FADE_S * RATE)
    out[-fade:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fade))
    return out * (PEAK / peak)


def picture(args):
    with tempfile.TemporaryDirectory(prefix="beside_real_") as tmp:
        gap = np.zeros(int(GAP_S * RATE))
        row = []
        for i, path in enumerate(args.files):
            if row:
                row.append(gap)
            row.append(panel(load(path, tmp, i), args.seconds))
        wav = os.path.join(tmp, "row.wav")
        soundfile.write(wav, np.concatenate(row), RATE, subtype="FLOAT")
        resample = ["rate", str(2 * args.top)] if args.top < RATE // 2 else []
        subprocess.run(
            ["sox", wav, "-n"]
            + resample
            + ["spectrogram", "-x", str(500 * len(args.files)), "-y", "513", "-z", "100"]
            + ["-o", args.out, "-t", args.title or os.path.basename(args.out)],
            check=True,
        )
    # sox reports a picture it could not write on stderr and still exits 0.
    if not os.path.exists(args.out):
        raise SystemExit("beside_real: sox wrote no " + args.out)
    print("wrote", args.out)


def cut(x, t0, t1):
    start = envelopes.onset(x)
    return x[start + int(t0 * RATE) : start + int(t1 * RATE)]


FIGURES = [
    ("attack ms", lambda x: envelopes.attack_ms(envelopes.from_onset(x))),
    ("lines 0.3-10k",
     lambda x: len(spectra.spectral_lines(envelopes.from_onset(x), 300.0, 10000.0)[0])),
    ("250Hz dB/s", lambda x: envelopes.octave_decay_db_per_s(x, 250.0)),
    ("500Hz dB/s", lambda x: envelopes.octave_decay_db_per_s(x, 500.0)),
    ("flat 20ms", lambda x: spectra.flatness(cut(x, 0, 0.02), 100.0, 16000.0)),
    ("P/H 20ms dB", lambda x: hpss.percussive_over_harmonic_db(x)),
    ("cent 0-5ms", lambda x: spectra.centroid(cut(x, 0, 0.005))),
    ("cent 50-300ms", lambda x: spectra.centroid(cut(x, 0.05, 0.3))),
]


def figures(args):
    print("\t".join(["file"] + [name for name, _ in FIGURES]))
    with tempfile.TemporaryDirectory(prefix="beside_real_") as tmp:
        for i, path in enumerate(args.files):
            x = load(path, tmp, i)
            row = [os.path.basename(path)]
            for _, measure in FIGURES:
                value = measure(x)
                row.append("%d" % value if isinstance(value, int) else "%.4g" % value)
            print("\t".join(row))


def gm_note(args):
    def delta(ticks):
        out = [ticks & 0x7F]
        ticks >>= 7
        while ticks:
            out.insert(0, 0x80 | (ticks & 0x7F))
            ticks >>= 7
        return bytes(out)

    note = int(args.note)
    # Channel 10 (index 9), 480 ticks a beat at the default 120 BPM: 1920 ticks is 2 s.
    track = (
        delta(0) + bytes([0x99, note, 100])
        + delta(1920) + bytes([0x89, note, 0])
        + delta(0) + b"\xff\x2f\x00"
    )
    with open(args.midi, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)
    print("wrote", args.midi)


def main(argv=None):
    ap = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    sub = ap.add_subparsers(dest="command", required=True)
    pic = sub.add_parser("picture")
    pic.add_argument("--out", required=True)
    pic.add_argument("--top", type=int, default=RATE // 2, help="top of the picture in Hz")
    pic.add_argument("--seconds", type=float, default=0.5)
    pic.add_argument("--title", default="")
    pic.add_argument("files", nargs="+")
    pic.set_defaults(run=picture)
    fig = sub.add_parser("figures")
    fig.add_argument("files", nargs="+")
    fig.set_defaults(run=figures)
    mid = sub.add_parser("gm-note")
    mid.add_argument("note")
    mid.add_argument("midi")
    mid.set_defaults(run=gm_note)
    args = ap.parse_args(argv)
    args.run(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
