"""How a stroke starts and dies: its onset, attack, energy decay curve and
the decay rate of an octave band."""

import numpy as np
from scipy.signal import butter, hilbert, sosfiltfilt

import decay

RATE = 48000


def onset(x, below_peak_db=40.0):
    """Index of the first sample within below_peak_db of the peak."""
    a = np.abs(np.asarray(x, dtype=float))
    return int(np.argmax(a >= a.max() * 10 ** (-below_peak_db / 20)))


def from_onset(x, seconds=None, rate=RATE):
    start = onset(x)
    end = len(x) if seconds is None else start + int(round(seconds * rate))
    out = np.asarray(x[start:end], dtype=float)
    return np.pad(out, (0, max(0, end - start - len(out))))


def smoothed_envelope(x, rate=RATE, smooth_s=0.001):
    """Hilbert magnitude smoothed by a centred Hann window of smooth_s."""
    n = max(3, int(round(smooth_s * rate)) | 1)
    window = np.hanning(n + 2)[1:-1]
    return np.convolve(np.abs(hilbert(x)), window / window.sum(), mode="same")


def attack_ms(x, rate=RATE):
    """10-90 % rise of the smoothed Hilbert envelope, in milliseconds."""
    env = smoothed_envelope(np.asarray(x, dtype=float), rate)
    top = env.max()
    ten = int(np.argmax(env >= 0.1 * top))
    ninety = int(np.argmax(env >= 0.9 * top))
    return 1e3 * (ninety - ten) / rate


def edc_at_db(x, seconds, rate=RATE):
    """The energy decay curve (Schroeder, re the total) at `seconds` after the onset."""
    curve = decay.schroeder_db(from_onset(x, rate=rate))
    i = int(round(seconds * rate))
    return float(curve[i]) if i < len(curve) else -300.0


def edc_t60(x, top_db=-20.0, bottom_db=-40.0, rate=RATE):
    """T60 from a line through the energy decay curve between top_db and bottom_db."""
    return decay.t60(from_onset(x, rate=rate), rate, top_db, bottom_db)


def octave_decay_db_per_s(x, centre, rate=RATE):
    """Decay rate of the octave band around centre: Schroeder curve, -5 to -25 dB."""
    sos = butter(4, [centre / np.sqrt(2), centre * np.sqrt(2)], btype="bandpass", fs=rate,
                 output="sos")
    t = decay.t60(sosfiltfilt(sos, np.asarray(x, dtype=float)), rate)
    return 60.0 / t if np.isfinite(t) and t > 0 else 0.0
