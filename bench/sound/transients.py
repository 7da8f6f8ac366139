"""What the loudness chain leaves of a loop's strokes: how far the strongest
strokes stand over what follows them, the peak over the loudness, and DC."""

import numpy as np
from scipy.signal import butter, find_peaks, sosfilt

RATE = 48000
STRONGEST = 5
AFTER_S = 0.2
FRAME_S = 0.001


def onsets(x, rate=RATE):
    """Stroke onsets: where the energy above 300 Hz (1 ms frames) rises by
    more than 6 dB over 5 ms, at least 50 ms apart; the loop as a ring."""
    sos = butter(4, 300.0, btype="highpass", fs=rate, output="sos")
    ring = np.concatenate([x[-rate // 2 :], x])
    high = sosfilt(sos, ring)[rate // 2 :]
    n = int(rate * FRAME_S)
    frames = len(high) // n
    level = 10 * np.log10(np.mean(high[: frames * n].reshape(frames, n) ** 2, axis=1) + 1e-20)
    rise = level - np.roll(level, 5)
    peaks, _ = find_peaks(rise, height=6.0, distance=int(0.05 / FRAME_S))
    return (peaks - 4) * n  # the frame where the rise starts


def stroke_over_tail_db(x, rate=RATE):
    """Median over the 5 strongest strokes (their peak within 10 ms of the
    onset) of the peak over the RMS of the 200 ms from the peak, dB."""
    after, head = int(AFTER_S * rate), int(0.01 * rate)
    ring = np.concatenate([x, x[: after + head]])
    heads = []
    for at in onsets(x, rate) % len(x):
        peak = at + int(np.argmax(np.abs(ring[at : at + head])))
        heads.append((abs(ring[peak]), np.sqrt(np.mean(ring[peak : peak + after] ** 2))))
    heads.sort(key=lambda h: -h[0])
    top = heads[:STRONGEST]
    if not top:
        return float("nan")
    return float(np.median([20 * np.log10(p / max(r, 1e-12)) for p, r in top]))


def mean_dbfs(x):
    return float(20 * np.log10(max(abs(float(np.mean(x))), 1e-12)))
