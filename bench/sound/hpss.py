"""Percussive over harmonic energy of a stroke's start, from a median-filter
split of its spectrogram (harmonic: median along time, percussive: along
frequency, soft masks)."""

import numpy as np
from scipy.ndimage import median_filter
from scipy.signal import stft

import envelopes

RATE = 48000
FFT = 512
HOP = 64
MEDIAN = 15


def percussive_over_harmonic_db(x, seconds=0.02, rate=RATE):
    start = envelopes.onset(x)
    # Silence before the onset, so the time medians see the stroke arrive.
    padded = np.concatenate([np.zeros(FFT * 2), np.asarray(x[start:], dtype=float)])
    _, times, frames = stft(padded, rate, window="hann", nperseg=FFT, noverlap=FFT - HOP,
                          boundary=None, padded=True)
    power = np.abs(frames) ** 2
    harmonic = median_filter(power, size=(1, MEDIAN), mode="nearest")
    percussive = median_filter(power, size=(MEDIAN, 1), mode="mirror")
    total = harmonic + percussive + 1e-30
    t0 = FFT * 2 / rate
    # Frames that start at or after the onset and within `seconds` of it.
    starts = times - FFT / 2 / rate
    keep = (starts >= t0 - 1e-9) & (starts < t0 + seconds)
    p = np.sum(power[:, keep] * percussive[:, keep] / total[:, keep])
    h = np.sum(power[:, keep] * harmonic[:, keep] / total[:, keep])
    return float(10 * np.log10(max(p, 1e-30) / max(h, 1e-30)))
