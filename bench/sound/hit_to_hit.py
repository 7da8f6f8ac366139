"""How much strokes of one kind at one force differ from each other: pairs of
strokes compared over their first 200 ms."""

import itertools

import numpy as np
from scipy.signal import correlate

import decay
import envelopes

RATE = 48000
SPAN_S = 0.2


def waveform_similarity(a, b):
    """Peak of the normalised cross-correlation."""
    c = correlate(a, b, mode="full", method="fft")
    return float(c.max() / np.sqrt(np.sum(a * a) * np.sum(b * b)))


def third_octave_db(x, rate=RATE):
    """Level of each 1/3-octave band from 50 Hz to 16 kHz, dB."""
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / rate)
    centres = 1000.0 * 2.0 ** (np.arange(-13, 15) / 3.0)
    edges = [(c * 2 ** (-1 / 6), c * 2 ** (1 / 6)) for c in centres]
    return np.array([10 * np.log10(np.sum(power[(freqs >= lo) & (freqs < hi)]) + 1e-30)
                     for lo, hi in edges])


def spectrum_distance_db(a, b, within_db=30.0):
    la, lb = third_octave_db(a), third_octave_db(b)
    top = max(la.max(), lb.max())
    keep = np.maximum(la, lb) >= top - within_db
    return float(np.sqrt(np.mean((la[keep] - lb[keep]) ** 2)))


def envelope_distance_db(a, b, floor_db=-40.0):
    ea = np.maximum(decay.envelope_db(a), floor_db)
    eb = np.maximum(decay.envelope_db(b), floor_db)
    n = min(len(ea), len(eb))
    return float(np.sqrt(np.mean((ea[:n] - eb[:n]) ** 2)))


def differences(strokes, rate=RATE):
    """Median over every pair of (waveform similarity, spectrum and envelope distance)."""
    cut = [envelopes.from_onset(x, SPAN_S, rate) for x in strokes]
    pairs = list(itertools.combinations(cut, 2))
    return (
        float(np.median([waveform_similarity(a, b) for a, b in pairs])),
        float(np.median([spectrum_distance_db(a, b) for a, b in pairs])),
        float(np.median([envelope_distance_db(a, b) for a, b in pairs])),
    )
