"""Rows of the table measured on every loop file (and the click)."""

import os
import subprocess
import tempfile
import time
from multiprocessing import Pool

import numpy as np
import soundfile

import loop_checks
import loudness
import rhythm_grid
import timing
import transients

RATE = 48000
TARGET_LUFS = -16.0
MIN_DEVIATIONS = 8  # fewer matched strokes than this say nothing about a loop's timing


def measure_loop(job):
    path, grid = job
    ints, rate = soundfile.read(path, dtype="int16")
    x = ints.astype(np.float64) / 32768.0
    block = float("nan")
    if grid is None:  # a one-shot sound, not a ring
        lufs, tp, whole = loudness.measure(x, rate)
        # Heard as an event: the momentary loudness of the one 400 ms block holding it.
        padded = np.concatenate([x, np.zeros(max(0, rate * 4 // 10 - len(x)))])
        block = loudness.measure(padded, rate)[2]
    else:
        (lufs, tp), whole = loudness.measure_loop(x, rate), float("nan")
    out = {
        "name": os.path.basename(path)[:-5],
        "rate": rate,
        "frames": len(x),
        "lufs": lufs,
        "tp": tp,
        "whole": whole,
        "block": block,
        "zero_run": loop_checks.longest_zero_run(ints),
    }
    if grid is None:
        return out
    out["strokes_db"] = transients.stroke_over_tail_db(x, rate)
    out["mean_dbfs"] = transients.mean_dbfs(x)
    out["length_ok"] = len(x) == grid.cycles * grid.cycle_samples
    out["seam"] = loop_checks.seam_ratio(ints)
    out["cycles"] = grid.cycles
    if grid.cycles > 1:
        out["cycle_corr"], out["identical"] = loop_checks.max_cycle_correlation(
            x, grid.cycle_samples, grid.cycles
        )
    dev = timing.deviations(x, grid.expected(), grid.step_samples, len(x), rate)
    if dev.size >= MIN_DEVIATIONS:
        out["sd_ms"], out["lag1"], out["matched"] = (
            float(np.std(dev) * 1e3),
            timing.lag1(dev),
            dev.size,
        )
        d = dev - dev.mean()
        out["lag1_sums"] = (float(np.sum(d[:-1] * d[1:])), float(np.sum(d * d)))
    return out


def measure_all(folder, rhythms, jobs):
    grids = rhythm_grid.load_grids(rhythms)
    todo = [(os.path.join(folder, n + ".flac"), g) for n, g in grids.items()]
    clicks = [(os.path.join(folder, n + ".flac"), None) for n in rhythm_grid.click_names(rhythms)]
    missing = [p for p, _ in todo + clicks if not os.path.exists(p)]
    present = [(p, g) for p, g in todo + clicks if os.path.exists(p)]
    with Pool(jobs) as pool:
        results = pool.map(measure_loop, present, chunksize=1)
    return (
        [r for r in results if "length_ok" in r],
        [r for r in results if "length_ok" not in r],
        missing,
    )


def rows(folder, rhythms, jobs):
    loops, clicks, missing = measure_all(folder, rhythms, jobs)
    out = []
    g = "loops (%d files in %s)" % (len(loops), folder)
    out.append(
        (
            g,
            "files missing",
            str(len(missing)) + ("" if not missing else " (%s ...)" % missing[0]),
            "0",
            not missing,
        )
    )
    if not loops:
        return out
    bad_len = [r["name"] for r in loops if not r["length_ok"] or r["rate"] != RATE]
    out.append(
        (
            g,
            "length = cycles x round(48000*60/bpm*quarters*bars)",
            "%d of %d exact" % (len(loops) - len(bad_len), len(loops)),
            "all",
            not bad_len,
        )
    )
    worst_seam = max(loops, key=lambda r: r["seam"])
    out.append(
        (
            g,
            "seam: step across the wrap / largest step inside",
            "max %.3f (%s)" % (worst_seam["seam"], worst_seam["name"]),
            "<= 1",
            worst_seam["seam"] <= 1,
        )
    )

    g = "timing (onsets vs the grid, written strokes only)"
    timed = [r for r in loops if "sd_ms" in r]
    sds, lags = np.array([r["sd_ms"] for r in timed]), np.array([r["lag1"] for r in timed])
    if timed:
        out.append(
            (
                g,
                "loops measured / strokes matched",
                "%d / %d" % (len(timed), sum(r["matched"] for r in timed)),
                "%d loops" % len(loops),
                None,
            )
        )
        out.append(
            (
                g,
                "deviation SD per loop, ms: median (min - max)",
                "%.2f (%.2f - %.2f)" % (np.median(sds), sds.min(), sds.max()),
                "2 - 8 (just noticeable ~6)",
                2 <= np.median(sds) <= 8,
            )
        )
        out.append(
            (
                g,
                "lag-1 autocorrelation: median (share > 0)",
                "%.2f (%d %%)" % (np.median(lags), round(100 * np.mean(lags > 0))),
                "> 0 (human timing 1/f-like)",
                np.median(lags) > 0,
            )
        )
        pooled = sum(r["lag1_sums"][0] for r in timed) / sum(r["lag1_sums"][1] for r in timed)
        out.append(
            (g, "  lag-1 autocorrelation pooled over the loops", "%.2f" % pooled, "> 0", pooled > 0)
        )
    multi = [r for r in loops if r["cycles"] > 1]
    if multi:
        top = max(multi, key=lambda r: r["cycle_corr"])
        identical = [r["name"] for r in multi if r["identical"]]
        out.append(
            (
                g,
                "loops with two identical cycles",
                "%d of %d" % (len(identical), len(multi)),
                "0",
                not identical,
            )
        )
        out.append(
            (
                g,
                "  max correlation between two cycles",
                "%.4f (%s)" % (top["cycle_corr"], top["name"]),
                "< 1",
                top["cycle_corr"] < 1,
            )
        )

    g = "room"
    longest = max(loops, key=lambda r: r["zero_run"])
    with_zeros = sum(1 for r in loops if r["zero_run"] > 0.010 * RATE)
    out.append(
        (
            g,
            "longest run of digital zero, ms",
            "%.1f (%s); %d loops over 10 ms"
            % (1e3 * longest["zero_run"] / RATE, longest["name"], with_zeros),
            "<= 10",
            with_zeros == 0,
        )
    )

    g = "loudness (libebur128, each loop as it plays: repeated to 60 s)"
    lufs = np.array([r["lufs"] for r in loops])
    tps = np.array([r["tp"] for r in loops])
    median = float(np.median(lufs))
    outside = int(np.sum(np.abs(lufs - median) > 0.5))
    out.append(
        (
            g,
            "integrated loudness of the loops, LUFS",
            "%.2f - %.2f (spread %.2f LU, median %.2f)"
            % (lufs.min(), lufs.max(), lufs.max() - lufs.min(), median),
            "-16 +- 0.5 LUFS, one spread",
            lufs.max() - lufs.min() <= 1.0,
        )
    )
    off_target = int(np.sum(np.abs(lufs - TARGET_LUFS) > 0.5))
    out.append(
        (
            g,
            "loops outside -16 +- 0.5 LUFS",
            "%d of %d" % (off_target, len(loops)),
            "0 (mobile and streaming: -16)",
            off_target == 0,
        )
    )
    out.append(
        (
            g,
            "loops outside median +-0.5 LU",
            "%d of %d (max off %.2f LU)" % (outside, len(loops), np.abs(lufs - median).max()),
            "0",
            outside == 0,
        )
    )
    first = next((r for r in loops if r["name"] == "r1_s1"), None)
    if first:
        out.append(
            (
                g,
                "  first pad r1_s1 re median, LU",
                "%+.2f" % (first["lufs"] - median),
                "+-0.5",
                abs(first["lufs"] - median) <= 0.5,
            )
        )
    out.append(
        (
            g,
            "true peak of the loops, dBTP",
            "max %.2f; %d loops over -1" % (tps.max(), int(np.sum(tps > -1))),
            "<= -1",
            tps.max() <= -1,
        )
    )
    plr = tps - lufs
    out.append(
        (
            g,
            "peak over loudness (true peak - LUFS), lowest, dB",
            "%.1f (%s)" % (plr.min(), loops[int(np.argmin(plr))]["name"]),
            ">= 9",
            plr.min() >= 9,
        )
    )

    g = "transients (the 5 strongest strokes of each loop over the RMS of their next 200 ms)"
    strokes = np.array([r["strokes_db"] for r in loops])
    lowest = int(np.nanargmin(strokes))
    out.append(
        (
            g,
            "median over the loops / lowest loop, dB",
            "%.1f / %.1f (%s)" % (np.nanmedian(strokes), strokes[lowest], loops[lowest]["name"]),
            ">= 10 / >= 6 (unprocessed: 14.1 / 8.4)",
            np.nanmedian(strokes) >= 10 and strokes[lowest] >= 6,
        )
    )
    means = np.array([r["mean_dbfs"] for r in loops])
    out.append(
        (
            g,
            "mean (DC) of the loops, highest, dBFS",
            "%.0f (%s)" % (means.max(), loops[int(np.argmax(means))]["name"]),
            "<= -80",
            means.max() <= -80,
        )
    )

    g = "loudness (libebur128, each loop as it plays: repeated to 60 s)"
    for c in clicks:
        level = c["lufs"] if np.isfinite(c["lufs"]) else c["whole"]
        how = (
            "integrated"
            if np.isfinite(c["lufs"])
            else "over its %.0f ms" % (1e3 * c["frames"] / RATE)
        )
        out.append(
            (
                g,
                "click %s: loudness %s, LUFS" % (c["name"], how),
                "%.2f (%+.2f re median)" % (level, level - median),
                "+-0.5 re the loops",
                abs(level - median) <= 0.5,
            )
        )
        out.append(
            (
                g,
                "  click %s: loudness of the 400 ms block holding it, LUFS" % c["name"],
                "%.2f (%+.2f re median)" % (c["block"], c["block"] - median),
                "momentary, for reference",
                None,
            )
        )
        out.append(
            (g, "click %s: true peak, dBTP" % c["name"], "%.2f" % c["tp"], "<= -1", c["tp"] <= -1)
        )
    return out


def render_time_rows(synth, rhythms, sounds):
    with tempfile.TemporaryDirectory(prefix="sound_bench_render_") as out_dir:
        cmd = [
            "taskset",
            "-c",
            "0,1",
            synth,
            "--rhythms",
            rhythms,
            "--sounds",
            sounds,
            "--out",
            out_dir,
            "--jobs",
            "2",
        ]
        start = time.monotonic()
        run = subprocess.run(cmd, capture_output=True, text=True)
        took = time.monotonic() - start
    ok = run.returncode == 0
    return [
        (
            "time",
            "render all loops on 2 cores (taskset -c 0,1, --jobs 2), s",
            "%.1f" % took if ok else "failed: %s" % run.stderr.strip()[:60],
            "<= 30",
            ok and took <= 30,
        )
    ]
