"""How a stroke decays: T60, the shape of its tail, the glide of its pitch."""

import numpy as np
from scipy.signal import butter, sosfiltfilt

RATE = 48000


def schroeder_db(x):
    """Backward-integrated energy, in dB re the total."""
    energy = np.cumsum((np.asarray(x, dtype=float) ** 2)[::-1])[::-1]
    return 10 * np.log10(np.maximum(energy / energy[0], 1e-30))


def t60(x, rate=RATE, top_db=-5.0, bottom_db=-25.0):
    """T60 from a line fitted to the Schroeder curve between top_db and bottom_db."""
    curve = schroeder_db(x)
    span = np.nonzero((curve <= top_db) & (curve >= bottom_db))[0]
    if span.size < 8:
        return float("nan")
    slope, _ = np.polyfit(span / rate, curve[span], 1)
    return float(-60.0 / slope) if slope < 0 else float("inf")


def band_t60(x, centre, rate=RATE, width=0.03):
    """T60 of what rings within ±width (relative) of centre."""
    lo, hi = centre * (1 - width), min(centre * (1 + width), rate / 2 * 0.99)
    sos = butter(4, [lo, hi], btype="bandpass", fs=rate, output="sos")
    return t60(sosfiltfilt(sos, x), rate)


def envelope_db(x, rate=RATE, frame_s=0.005):
    """RMS per frame in dB re the loudest frame."""
    n = int(rate * frame_s)
    frames = len(x) // n
    rms = np.sqrt(np.mean(np.asarray(x[: frames * n], dtype=float).reshape(frames, n) ** 2, axis=1))
    return 20 * np.log10(np.maximum(rms / rms.max(), 1e-15))


def tail(x, rate=RATE, frame_s=0.005, floor_db=-60.0, last_part=0.3, window_s=0.02):
    """End level (dB re peak) and the steepest slope of the last part over the mean slope.

    The decay is followed from the loudest frame to where it last stands above
    floor_db; a tail that is cut or faded off drops there far faster than the
    decay before it.
    """
    env = envelope_db(x, rate, frame_s)
    peak = int(np.argmax(env))
    above = np.nonzero(env > floor_db)[0]
    end = int(above[-1]) + 1 if above.size else peak + 1
    end_level = float(env[-max(1, int(0.01 / frame_s)) :].max())
    span_s = (end - peak) * frame_s
    if span_s <= 0:
        return end_level, float("nan")
    mean_slope = (env[end - 1] - env[peak]) / span_s
    start = peak + int((end - peak) * (1 - last_part))
    w = max(2, int(window_s / frame_s))
    seg = np.clip(env[start : min(end + 1, len(env))], floor_db - 20, 0)
    steepest = 0.0
    for i in range(0, len(seg) - w):
        steepest = min(steepest, (seg[i + w] - seg[i]) / (w * frame_s))
    return end_level, float(steepest / mean_slope) if mean_slope < 0 else float("nan")


def pitch_track(
    x,
    rate=RATE,
    lo=40.0,
    hi=400.0,
    window_s=0.05,
    hop_s=0.005,
    skip_s=0.01,
    floor_db=-40.0,
    follow_semitones=1.0,
):
    """Times and frequencies of one low component, frame by frame.

    The first frame takes the lowest peak between lo and hi within 20 dB of
    the strongest (the fundamental); each later frame the strongest peak
    within follow_semitones of the last, so a second mode that outlasts the
    first is not taken for a glide. The track ends where no peak is near or
    the frame is quieter than floor_db re the loudest. Peaks are refined by
    parabolic interpolation on the log spectrum. The first frame starts at
    skip_s, after the contact.
    """
    n, hop = int(rate * window_s), int(rate * hop_s)
    nfft = 1 << (int(np.ceil(np.log2(n))) + 3)
    win = np.hanning(n)
    freqs = np.fft.rfftfreq(nfft, 1.0 / rate)
    starts = list(range(int(skip_s * rate), len(x) - n, hop))
    frames = [np.asarray(x[s : s + n], dtype=float) * win for s in starts]
    levels = np.array([np.sum(f * f) for f in frames])
    if not frames or levels.max() <= 0:
        return np.array([]), np.array([])
    levels = 10 * np.log10(np.maximum(levels / levels.max(), 1e-30))
    times, pitches, last = [], [], None
    for start, frame, level in zip(starts, frames, levels):
        if level < floor_db:
            if last is not None:
                break
            continue
        mag = np.abs(np.fft.rfft(frame, nfft))
        peaks = np.nonzero((mag[1:-1] > mag[:-2]) & (mag[1:-1] >= mag[2:]))[0] + 1
        if last is None:
            peaks = peaks[(freqs[peaks] >= lo) & (freqs[peaks] <= hi)]
            if peaks.size == 0:
                continue
            k = peaks[mag[peaks] >= mag[peaks].max() * 0.1][0]
        else:
            ratio = 2 ** (follow_semitones / 12)
            peaks = peaks[(freqs[peaks] >= last / ratio) & (freqs[peaks] <= last * ratio)]
            if peaks.size == 0:
                break
            k = peaks[np.argmax(mag[peaks])]
        a, b, c = np.log(np.maximum(mag[k - 1 : k + 2], 1e-30))
        shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) < 0 else 0.0
        last = (k + shift) * freqs[1]
        times.append((start + n / 2) / rate)
        pitches.append(last)
    return np.array(times), np.array(pitches)


def onset_index(x, below_peak_db=40.0):
    """First sample within below_peak_db of the peak: where the stroke starts."""
    mag = np.abs(np.asarray(x, dtype=float))
    return int(np.argmax(mag >= mag.max() * 10 ** (-below_peak_db / 20))) if mag.size else 0


def glide_semitones(x, rate=RATE, skip_s=0.01):
    """Largest pitch span, in semitones, from skip_s after the stroke starts."""
    _, pitches = pitch_track(x[onset_index(x) :], rate, skip_s=skip_s)
    if pitches.size < 2:
        return float("nan")
    return float(12 * np.log2(pitches.max() / pitches.min()))
