"""Onsets of a mixed loop and how far they stray from the rhythm's grid."""

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view
from scipy.ndimage import maximum_filter1d, median_filter
from scipy.signal import butter, sosfilt

RATE = 48000
FRAME = 256
HOP = 32
# The sample-exact picker: a stroke's bright attack over what rings before it.
BRIGHT_HZ = 3000.0
AFTER_S = 0.001
BEFORE_S = 0.004
SHARP = 10.0  # the power of the 1 ms after over the 4 ms before
STRONGER = 3.0  # a grace note's stroke is this much stronger, or more
LEVEL_S = 0.003  # how long a stroke's strength is taken over


def onset_strength(x):
    """High-frequency-weighted positive spectral flux, one value per hop.

    The loop is a ring, so its end is put before its start and the first
    frames see the strokes that ring over the seam.
    """
    ring = np.concatenate([x[-FRAME:], x, x[:FRAME]])
    frames = sliding_window_view(ring, FRAME)[::HOP] * np.hanning(FRAME)
    # Linear magnitude: a flam's grace note (a fraction of its stroke's force)
    # then stays a fraction of its stroke's onset strength.
    mag = np.abs(np.fft.rfft(frames, axis=1))
    weight = np.arange(mag.shape[1])
    flux = np.maximum(np.diff(mag, axis=0), 0) @ weight
    # flux[i] compares frames i and i+1: an onset at the start of frame i+1.
    times = (np.arange(len(flux)) + 1) * HOP + FRAME / 2 - FRAME
    return times.astype(float), flux


def onsets(x, rate=RATE):
    """Sample times and strengths of the onsets (refined peaks of the flux)."""
    times, flux = onset_strength(x)
    hops_50ms = int(0.05 * rate / HOP)
    threshold = median_filter(flux, size=2 * hops_50ms + 1, mode="wrap") + 0.1 * flux.max()
    local_max = flux == maximum_filter1d(flux, size=int(0.01 * rate / HOP) | 1, mode="wrap")
    idx = np.nonzero(local_max & (flux > threshold))[0]
    idx = idx[(idx > 0) & (idx < len(flux) - 1)]
    a, b, c = flux[idx - 1], flux[idx], flux[idx + 1]
    denom = a - 2 * b + c
    shift = np.where(denom < 0, 0.5 * (a - c) / np.where(denom < 0, denom, 1), 0.0)
    return times[idx] + shift * HOP, b


def deviations(x, expected, step_samples, loop_samples, rate=RATE, dominance=2.0):
    """Deviation in seconds of each written stroke's onset, in time order.

    Each stroke takes the onsets within the nearer of 40 % of a step or 30 ms
    of its grid time; it counts only when one onset is there, or the strongest
    is `dominance` times the next (a grace note before it is then ignored).
    The detector's own constant delay is taken out (the median deviation).
    """
    at, strength = onsets(x, rate)
    reach = min(0.4 * step_samples, 0.03 * rate)
    out = []
    for grid, _, _ in expected:
        off = (at - grid + loop_samples / 2) % loop_samples - loop_samples / 2
        near = np.nonzero(np.abs(off) <= reach)[0]
        if near.size == 0:
            continue
        order = near[np.argsort(strength[near])[::-1]]
        if order.size > 1 and strength[order[0]] < dominance * strength[order[1]]:
            continue
        out.append(off[order[0]] / rate)
    out = np.array(out)
    return out - np.median(out) if out.size else out


def bright_power(x, rate=RATE):
    """Power above 3 kHz, sample by sample, the loop as a ring. The filter is
    causal, so nothing of a stroke shows before its first sample."""
    sos = butter(4, BRIGHT_HZ, "highpass", fs=rate, output="sos")
    lead = min(len(x), rate // 2)
    return sosfilt(sos, np.concatenate([x[-lead:], x]))[lead:] ** 2


def sample_onsets(x, times, reach, rate=RATE):
    """The onset of the stroke near each of `times` (samples), to the sample.

    Within `reach` samples of it, the onset is the sample where the bright
    power of the next 1 ms stands most over that of the 4 ms before: a
    stroke's first sample, over the ringing of the strokes before it. When a
    later sharp rise (10 times, local) is at least 3 times as strong over 3 ms, the
    first was a grace note before its stroke, and the stroke's is taken.
    """
    power = bright_power(x, rate)
    n, reach = len(x), int(reach)
    after, before, hold = int(AFTER_S * rate), int(BEFORE_S * rate), int(LEVEL_S * rate)
    span = 2 * reach + 1
    out = []
    for t in times:
        first = int(round(t)) - reach
        seg = power[(first - before + np.arange(before + span + hold + after)) % n]
        total = np.concatenate([[0.0], np.cumsum(seg)])
        k = before + np.arange(span)
        rise = (total[k + after] - total[k] + 1e-30) / (total[k] - total[k - before] + 1e-30)
        rise *= before / after
        level = total[k + hold] - total[k]
        sharp = (rise == maximum_filter1d(rise, size=after | 1)) & (rise >= SHARP)
        best = int(np.argmax(rise))
        later = np.nonzero(sharp & (np.arange(span) > best) & (level >= STRONGER * level[best]))[0]
        out.append(first + (int(later[0]) if later.size else best))
    return np.array(out, dtype=float)


def grid_deviations(x, expected, step_samples, loop_samples, rate=RATE):
    """Deviation in seconds of every written stroke's onset from its grid
    time, in time order: onsets picked to the sample (`sample_onsets`)
    within the nearer of 40 % of a step or 30 ms, the loop as a ring.
    Nothing is taken out: the picker has no delay of its own."""
    grid = np.array([g for g, _, _ in expected], dtype=float)
    if grid.size == 0:
        return grid
    at = sample_onsets(x, grid, min(0.4 * step_samples, 0.03 * rate), rate)
    return ((at - grid + loop_samples / 2) % loop_samples - loop_samples / 2) / rate


def lag1(series):
    d = np.asarray(series) - np.mean(series)
    return float(np.sum(d[:-1] * d[1:]) / np.sum(d * d)) if d.size > 2 else float("nan")
