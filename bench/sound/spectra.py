"""Spectral figures of one stroke: lines, crest, flatness, centroid, inharmonicity."""

import numpy as np
from scipy.ndimage import median_filter
from scipy.signal import find_peaks

RATE = 48000


def power_spectrum(x, rate=RATE, pad=1):
    """Periodogram of the whole stroke (it decays into silence, so no window)."""
    n = 1 << int(np.ceil(np.log2(max(len(x), 2))))
    power = np.abs(np.fft.rfft(x, n * pad)) ** 2
    return np.fft.rfftfreq(n * pad, 1.0 / rate), power


def local_median(power, chunk, chunks):
    """Median over about chunk*chunks bins around each bin (median of chunk medians)."""
    n = len(power) // chunk
    medians = np.median(power[: n * chunk].reshape(n, chunk), axis=1)
    medians = median_filter(medians, size=chunks, mode="nearest")
    centres = np.arange(n) * chunk + chunk / 2
    return np.interp(np.arange(len(power)), centres, medians)


def band(freqs, power, lo, hi):
    keep = (freqs >= lo) & (freqs <= hi)
    return freqs[keep], power[keep]


def spectral_lines(x, lo, hi, rate=RATE, within_db=40.0, above_floor_db=12.0, merge=0.01):
    """Frequencies and levels (dB) of the discrete lines between lo and hi.

    A line is a local maximum that stands above_floor_db over the median of
    its neighbourhood (±250 Hz), so the random ripple of a noise spectrum does
    not count, and lies within within_db of the band's strongest line. Lines
    closer than `merge` (relative) are one line.
    """
    freqs, power = power_spectrum(x, rate, pad=4)
    bin_hz = freqs[1]
    floor = local_median(power, int(round(50 / bin_hz)), 11)
    freqs, power, floor = (a[(freqs >= lo) & (freqs <= hi)] for a in (freqs, power, floor))
    if power.size == 0 or power.max() <= 0:
        return np.array([]), np.array([])
    idx, _ = find_peaks(power)
    idx = idx[power[idx] > floor[idx] * 10 ** (above_floor_db / 10)]
    idx = idx[np.argsort(power[idx])[::-1]]
    kept = []
    for i in idx:
        if all(abs(freqs[i] - freqs[k]) > merge * freqs[k] for k in kept):
            kept.append(i)
    if not kept:
        return np.array([]), np.array([])
    kept = np.array(kept)
    level = 10 * np.log10(power[kept] / power[kept[0]])
    kept = kept[level >= -within_db]
    level = level[level >= -within_db]
    return freqs[kept], level


def crest_db(x, lo, hi, rate=RATE):
    """Peak over mean power in the band, in dB."""
    _, power = band(*power_spectrum(x, rate), lo, hi)
    return 10 * np.log10(power.max() / power.mean())


def flatness(x, lo, hi, rate=RATE):
    """Geometric over arithmetic mean of the band's power: 0 tonal, ~0.56 white."""
    _, power = band(*power_spectrum(x, rate), lo, hi)
    power = np.maximum(power, power.max() * 1e-30)
    return float(np.exp(np.mean(np.log(power))) / np.mean(power))


def centroid(x, rate=RATE, lo=20.0, hi=20000.0):
    freqs, power = band(*power_spectrum(x, rate), lo, hi)
    return float(np.sum(freqs * power) / np.sum(power))


def strongest_frequency(x, rate=RATE, lo=20.0, hi=20000.0):
    freqs, power = band(*power_spectrum(x, rate, pad=4), lo, hi)
    return float(freqs[np.argmax(power)])


def inharmonicity(freqs):
    """Mean distance of the lines' ratios to the lowest line from whole numbers.

    0 for a harmonic series; about 0.25 for ratios that fall anywhere.
    """
    freqs = np.sort(np.asarray(freqs))
    if freqs.size < 2:
        return float("nan")
    ratios = freqs[1:] / freqs[0]
    return float(np.mean(np.abs(ratios - np.round(ratios))))


def nearest_match(targets, candidates):
    """For each target frequency the nearest candidate and its relative distance."""
    candidates = np.asarray(candidates)
    out = []
    for f in targets:
        if candidates.size == 0:
            out.append((f, float("nan"), float("inf")))
            continue
        c = candidates[np.argmin(np.abs(candidates - f))]
        out.append((f, float(c), abs(c - f) / f))
    return out
