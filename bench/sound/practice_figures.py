#!/usr/bin/python3
"""Figures of practice renders, measured on the audio `rhythm_synth render`
writes: the tempo with the pitch kept, the count-in, parts left out and the
skeleton. Prints the same table as sound_figures.py.

    bench/sound/practice_figures.py --build build [--all-riq]
"""

import argparse
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True

NEEDED = ("numpy", "scipy", "soundfile")
if any(importlib.util.find_spec(m) is None for m in NEEDED):
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("practice figures: needs python3-numpy, python3-scipy and python3-soundfile")

import numpy as np
import soundfile
from scipy.signal import butter, find_peaks, sosfiltfilt

import rhythm_grid
import timing
from sound_figures import print_table

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
RATE = 48000
GROUP_TEMPO = "tempo, pitch kept (r1_s1, Maqsum at 111 BPM)"
GROUP_COUNT = "count-in"
GROUP_PARTS = "parts and skeleton"


class Renderer:
    def __init__(self, synth, rhythms, workdir):
        self.synth, self.rhythms, self.workdir = synth, rhythms, workdir

    def render(self, recording, *options):
        tag = "_".join([recording] + [o.strip("-") for o in options]).replace("/", "_")
        loop = os.path.join(self.workdir, tag + ".flac")
        intro = os.path.join(self.workdir, tag + "_intro.flac")
        cmd = [self.synth, "render", "--rhythms", self.rhythms, "--recording", recording]
        cmd += list(options) + ["--out", loop, "--intro-out", intro]
        subprocess.run(cmd, check=True, capture_output=True)
        x, _ = soundfile.read(loop, dtype="float64")
        i, _ = soundfile.read(intro, dtype="float64") if os.path.getsize(intro) else (np.zeros(0), 0)
        return x, i


def book(rhythms):
    return json.load(open(rhythms, encoding="utf-8"))


def spread_ms(entry, bpm):
    """The humanised timing's SD as the synthesizer sets it at `bpm`."""
    h = float(entry.get("humanise_ms", 3.0))
    scale = min(2.0, max(0.5, entry["bpm"] / bpm))
    return (1.2 + 0.8 * h) * scale if h > 0 else 0.0


def grid_at(name, rhythms, bpm):
    data = book(rhythms)
    entry = dict(data["recordings"][name], bpm=bpm)
    return rhythm_grid.grid_of(name, entry, data["bases"]), data["bases"][entry["base"]]


def stroke_spectrum(x, onsets_at, seconds=0.04):
    """Mean power spectrum of the `seconds` after each onset (Hann window)."""
    n = int(seconds * RATE)
    window = np.hanning(n)
    size = 1 << 16
    power = np.zeros(size // 2 + 1)
    for at in onsets_at:
        a = int(round(at))
        seg = np.take(x, np.arange(a, a + n), mode="wrap") * window
        power += np.abs(np.fft.rfft(seg, size)) ** 2
    return np.fft.rfftfreq(size, 1.0 / RATE), power / max(1, len(onsets_at))


def refined(freqs, power, i):
    a, b, c = np.log(power[i - 1 : i + 2] + 1e-30)
    d = a - 2 * b + c
    shift = 0.5 * (a - c) / d if d < 0 else 0.0
    return freqs[i] + shift * (freqs[1] - freqs[0])


def strongest(freqs, power, lo, hi):
    idx = np.nonzero((freqs >= lo) & (freqs <= hi))[0]
    return refined(freqs, power, idx[np.argmax(power[idx])])


def lines(freqs, power, lo, hi, count=6):
    idx, _ = find_peaks(power)
    idx = idx[(freqs[idx] >= lo) & (freqs[idx] <= hi)]
    idx = idx[np.argsort(power[idx])[::-1]]
    kept = []
    for i in idx:
        if all(abs(freqs[i] - freqs[k]) > 0.02 * freqs[k] for k in kept):
            kept.append(i)
        if len(kept) == count:
            break
    return [refined(freqs, power, i) for i in kept]


def matched_onsets(x, grid, steps_wanted):
    """The detected onset nearest each written stroke of the chosen steps."""
    at, _ = timing.onsets(x)
    loop = len(x)
    reach = min(0.4 * grid.step_samples, 0.03 * RATE)
    out = []
    for sample, _, step in grid.expected():
        if step not in steps_wanted:
            continue
        off = (at - sample + loop / 2) % loop - loop / 2
        near = np.nonzero(np.abs(off) <= reach)[0]
        if near.size:
            out.append(sample + off[near[np.argmin(np.abs(off[near]))]])
    return out


def tempo_rows(r, rhythms):
    rows = []
    name = "r1_s1"
    entry = book(rhythms)["recordings"][name]
    spectra = {}
    for bpm in (111, 60, 30, 300):
        grid, base = grid_at(name, rhythms, bpm)
        toks = rhythm_grid.tokens(base["strokes"])
        doums = {i for i, t in enumerate(toks) if t.upper().startswith("D")}
        teks = {i for i, t in enumerate(toks) if t.upper().startswith("T")}
        full, _ = r.render(name, "--bpm", str(bpm))
        # Every written stroke of every cycle, its onset picked to the sample.
        dev = timing.grid_deviations(full, grid.expected(), grid.step_samples, len(full)) * 1e3
        median = float(np.median(np.abs(dev))) if dev.size else float("nan")
        limit = spread_ms(entry, bpm)
        rows.append(
            (
                GROUP_TEMPO,
                "bpm=%d: median |onset - grid| (%d written strokes)" % (bpm, dev.size),
                "%.2f ms (SD %.2f)" % (median, float(np.std(dev)) if dev.size else float("nan")),
                "<= %.2f ms (the humanised spread)" % limit,
                bool(median <= limit),
            )
        )
        if bpm != 111:
            rows.append(
                (
                    GROUP_TEMPO,
                    "bpm=%d: loop length" % bpm,
                    "%d samples" % len(full),
                    "%d (cycles at the new tempo)" % (grid.cycles * grid.cycle_samples),
                    len(full) == grid.cycles * grid.cycle_samples,
                )
            )
        goblet, _ = r.render(name, "--bpm", str(bpm), "--mute", "frame", "--mute", "claps")
        # A doum rings low: a longer window than a tek's, still short of the
        # next stroke at 300 BPM.
        fd, pd = stroke_spectrum(goblet, matched_onsets(goblet, grid, doums), seconds=0.09)
        ft, pt = stroke_spectrum(goblet, matched_onsets(goblet, grid, teks))
        # The six strongest lines at the own tempo, each looked for among the
        # other tempos' lines (the order of near-equal lines may change).
        spectra[bpm] = (strongest(fd, pd, 40, 400), lines(ft, pt, 300, 10000, 6 if bpm == 111 else 24))
    doum0, tek0 = spectra[111]
    for bpm in (60, 30, 300):
        doum, tek = spectra[bpm]
        off = abs(doum / doum0 - 1) * 100
        rows.append(
            (
                GROUP_TEMPO,
                "bpm=%d: doum's strongest component" % bpm,
                "%.1f Hz (%.2f %% from %.1f)" % (doum, off, doum0),
                "within 1 %",
                bool(off <= 1),
            )
        )
        worst = max(min(abs(f / g - 1) for g in tek) for f in tek0) * 100 if tek else float("inf")
        rows.append(
            (
                GROUP_TEMPO,
                "bpm=%d: tek's 6 strongest lines" % bpm,
                "each within %.2f %% (%s Hz)" % (worst, " ".join("%.0f" % f for f in tek0)),
                "within 1 %",
                bool(worst <= 1),
            )
        )
    return rows


def count_in_rows(r, rhythms):
    rows = []
    name, bpm = "r1_s1", 90
    grid, _ = grid_at(name, rhythms, bpm)
    loop, intro = r.render(name, "--bpm", str(bpm), "--count-in", "1")
    level = np.abs(intro)
    above = np.nonzero(level > 0.05)[0]
    starts = [int(above[0])] + [int(b) for a, b in zip(above[:-1], above[1:]) if b - a > 0.05 * RATE]
    peaks = [float(level[s : s + int(0.06 * RATE)].max()) for s in starts]
    beats = 4
    accented = len(peaks) == beats and all(peaks[0] > 1.4 * p for p in peaks[1:])
    rows.append(
        (
            GROUP_COUNT,
            "count-in=1 at %d BPM: clicks before the loop" % bpm,
            "%d, peaks %s" % (len(starts), " ".join("%.2f" % p for p in peaks)),
            "%d, the first accented" % beats,
            accented,
        )
    )
    # The loop follows the intro at once: its first stroke is the loop's own
    # first onset, read on the loop as a ring (a humanised one may come early).
    at, _ = timing.onsets(loop)
    off = (at + len(loop) / 2) % len(loop) - len(loop) / 2
    off_ms = float(off[np.argmin(np.abs(off))]) / RATE * 1e3
    limit = 3 * spread_ms(book(rhythms)["recordings"][name], bpm) + 3
    rows.append(
        (
            GROUP_COUNT,
            "count-in length",
            "%d samples" % len(intro),
            "%d (one cycle)" % grid.cycle_samples,
            len(intro) == grid.cycle_samples,
        )
    )
    rows.append(
        (
            GROUP_COUNT,
            "first stroke after the count-in",
            "%+.1f ms from the cycle's start" % off_ms,
            "within %.1f ms (3 spreads + detector)" % limit,
            bool(abs(off_ms) <= limit),
        )
    )
    return rows


def energy_onsets(x, frame_s=0.002, rise_db=9.0, floor_db=-45.0, gap_s=0.04):
    """Sample times where the level jumps by `rise_db` over the loudest of
    the 20 ms before, within `floor_db` of the loudest frame; the loop as a
    ring. Low strokes count as much as bright ones here, and a stroke's own
    ringing never rises over its start."""
    n = int(frame_s * RATE)
    frames = len(x) // n
    level = 10 * np.log10(np.mean(x[: frames * n].reshape(frames, n) ** 2, axis=1) + 1e-20)
    back = int(0.02 / frame_s)
    ring = np.concatenate([level[-back:], level])
    before = np.array([ring[i : i + back - 1].max() for i in range(frames)])
    loud = (level - before >= rise_db) & (level >= level.max() + floor_db)
    out, last = [], -1e9
    for i in np.nonzero(loud)[0]:
        if (i - last) * frame_s >= gap_s:
            out.append(i * n)
        last = i
    return np.array(out, dtype=float)


def struck(x, onsets, within_db, rise_s=0.02):
    """The onsets whose level reaches within `within_db` of the loudest 2 ms
    frame in the `rise_s` after them: a stroke's attack does; a jingle that
    falls back onto the frame long after a stroke, or an echo, stays far
    under it."""
    n = int(0.002 * RATE)
    peak = 10 * np.log10(np.max(np.convolve(x**2, np.ones(n) / n, "same")) + 1e-20)
    kept = []
    for at in onsets.astype(int):
        ahead = x[at : at + int(rise_s * RATE)]
        level = 10 * np.log10(np.max(np.convolve(ahead**2, np.ones(n) / n, "same")) + 1e-20)
        if level >= peak - within_db:
            kept.append(at)
    return np.array(kept, dtype=float)


def stroke_onsets(x, within_db=None):
    """Onsets of low strokes (under 300 Hz) and of bright ones (over 1 kHz),
    each band on its own, so a tek is found over a doum's long ring. With
    `within_db`, only those that rise to within it of the band's loudest."""
    bands = [
        sosfiltfilt(butter(4, 300, "low", fs=RATE, output="sos"), x),
        sosfiltfilt(butter(4, 1000, "high", fs=RATE, output="sos"), x),
    ]
    found = []
    for band in bands:
        at = energy_onsets(band)
        found.append(at if within_db is None else struck(band, at, within_db))
    return np.sort(np.concatenate(found))


def share_db(x, lo, hi):
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    return 10 * np.log10(power[(freqs >= lo) & (freqs < hi)].sum() / power[1:].sum())


def band_db(x, lo, hi):
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    return 10 * np.log10(power[(freqs >= lo) & (freqs < hi)].sum())


def parts_rows(r, rhythms):
    rows = []
    name = "r1_s1"  # with a riq
    full, _ = r.render(name)
    no_frame, _ = r.render(name, "--mute", "frame")
    no_goblet, _ = r.render(name, "--mute", "goblet")
    drop = share_db(full, 5000, 24000) - share_db(no_frame, 5000, 24000)
    rows.append(
        (GROUP_PARTS, "mute=frame: share of energy above 5 kHz falls", "%.1f dB" % drop, ">= 15 dB", bool(drop >= 15))
    )
    drop = share_db(full, 20, 150) - share_db(no_goblet, 20, 150)
    rows.append(
        (GROUP_PARTS, "mute=goblet: share below 150 Hz falls", "%.1f dB" % drop, ">= 10 dB", bool(drop >= 10))
    )
    riq = band_db(no_goblet, 5000, 24000) - band_db(full, 5000, 24000)
    rows.append(
        (
            GROUP_PARTS,
            "mute=goblet: the riq's energy above 5 kHz against the full loop's",
            "%+.1f dB" % riq,
            "it still plays: within 6 dB or louder",
            bool(riq >= -6),
        )
    )
    grid, base = grid_at(name, rhythms, book(rhythms)["recordings"][name]["bpm"])
    toks = rhythm_grid.tokens(base["strokes"])
    bare = [t in ("D", "T", "D!", "T!") for t in toks]
    skeleton, _ = r.render(name, "--skeleton")
    # A stroke left in, even a ghost, rises to within 30 dB of the loudest;
    # the riq's jingles falling back long after a slap do not.
    at = stroke_onsets(skeleton, within_db=30)
    step = grid.step_samples
    # Onsets on the same step (a drum and the riq a little apart) are one stroke.
    steps = {int(i) for i in np.round(at / step).astype(int) % (len(toks) * grid.cycles)}
    on = sum(1 for i in steps if bare[i % len(toks)])
    off = len(steps) - on
    want = sum(bare) * grid.cycles
    rows.append(
        (
            GROUP_PARTS,
            "skeleton=1: steps with onsets, on the base's D and T / elsewhere",
            "%d / %d" % (on, off),
            "%d / 0 (D and T of %s, %d cycles)" % (want, " ".join(toks), grid.cycles),
            on == want and off == 0,
        )
    )
    return rows


def frame_mute_fall(r, name):
    full, _ = r.render(name)
    no_frame, _ = r.render(name, "--mute", "frame")
    return share_db(full, 5000, 24000) - share_db(no_frame, 5000, 24000)


def riq_loop_rows(r, rhythms, jobs):
    """The fall of the top's share with the frame drum left out, over every
    loop with a riq: where the jingles carry less of the top than the
    goblet drum's strokes, the fall is small."""
    names = [n for n, v in book(rhythms)["recordings"].items() if v.get("frame") == "riq"]
    with ThreadPoolExecutor(jobs) as pool:
        falls = np.array(list(pool.map(lambda n: frame_mute_fall(r, n), names)))
    low = names[int(np.argmin(falls))]
    return [
        (
            GROUP_PARTS,
            "mute=frame over the %d riq loops: fall min / median / max" % len(names),
            "%.1f (%s) / %.1f / %.1f dB" % (falls.min(), low, np.median(falls), falls.max()),
            "for reference",
            None,
        ),
        (
            GROUP_PARTS,
            "  riq loops whose fall reaches 15 dB",
            "%d of %d" % (int(np.sum(falls >= 15)), len(names)),
            "for reference",
            None,
        ),
    ]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--rhythms", default=os.path.join(SOURCE, "data", "rhythms.json"))
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--all-riq", action="store_true", help="also the mute=frame fall over every riq loop")
    args = parser.parse_args(argv)
    synth = os.path.join(args.build, "tools", "rhythm_synth", "rhythm_synth")
    with tempfile.TemporaryDirectory(prefix="practice_figures_") as work:
        r = Renderer(synth, args.rhythms, work)
        rows = tempo_rows(r, args.rhythms) + count_in_rows(r, args.rhythms) + parts_rows(r, args.rhythms)
        if args.all_riq:
            rows += riq_loop_rows(r, args.rhythms, args.jobs)
    print_table(rows)
    return 0 if all(row[4] is not False for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
