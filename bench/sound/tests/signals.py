"""Synthetic signals whose figures are known."""

import numpy as np

RATE = 48000


def decaying_partials(freqs, t60s, seconds=2.0, amps=None, rate=RATE):
    t = np.arange(int(seconds * rate)) / rate
    amps = np.ones(len(freqs)) if amps is None else amps
    x = np.zeros_like(t)
    for f, d, a in zip(freqs, t60s, amps):
        x += a * np.exp(-6.91 * t / d) * np.sin(2 * np.pi * f * t + f)
    return x


def noise_burst(t60=0.3, seconds=1.5, seed=1, rate=RATE):
    t = np.arange(int(seconds * rate)) / rate
    return np.random.default_rng(seed).standard_normal(t.size) * np.exp(-6.91 * t / t60)


def glide(start_hz, end_hz, glide_s, t60=0.6, seconds=1.2, rate=RATE):
    """A sine whose pitch falls exponentially from start_hz towards end_hz."""
    t = np.arange(int(seconds * rate)) / rate
    freq = end_hz * (start_hz / end_hz) ** np.exp(-t / glide_s)
    return np.exp(-6.91 * t / t60) * np.sin(2 * np.pi * np.cumsum(freq) / rate)


def ar1(n, sd, rho, seed):
    """Gaussian AR(1) series with the given SD and lag-1 correlation."""
    rng = np.random.default_rng(seed)
    e = rng.standard_normal(n) * sd * np.sqrt(1 - rho * rho)
    out = np.empty(n)
    out[0] = rng.standard_normal() * sd
    for i in range(1, n):
        out[i] = rho * out[i - 1] + e[i]
    return out


def stroke(seed, rate=RATE):
    """A short drum-like stroke: a noisy click over a low and a middle mode."""
    t = np.arange(int(0.4 * rate)) / rate
    rng = np.random.default_rng(seed)
    click = rng.standard_normal(t.size) * np.exp(-t / 0.002)
    body = np.sin(2 * np.pi * 180 * t) * np.exp(-t / 0.08) + 0.5 * np.sin(
        2 * np.pi * 1130 * t
    ) * np.exp(-t / 0.03)
    return click + body


def jittered_loop(step_samples, played, cycles, offsets_s, rate=RATE, seed=3, grace_every=0):
    """A ring holding a stroke at every played step, moved by offsets_s (in order).

    With grace_every=n, every n-th stroke has a grace stroke 22 ms before it,
    at 0.4 of its level.
    """
    steps = len(played)
    n = int(round(step_samples * steps)) * cycles
    x = np.zeros(n)
    k = 0
    for c in range(cycles):
        for i, p in enumerate(played):
            if not p:
                continue
            at = int(round(c * steps * step_samples + i * step_samples + offsets_s[k] * rate))
            level = 0.6 + 0.4 * ((i % 4) == 0)
            s = stroke(seed + k) * level
            idx = (at + np.arange(s.size)) % n
            np.add.at(x, idx, s)
            if grace_every and k % grace_every == 0:
                np.add.at(x, (idx - int(0.022 * rate)) % n, 0.4 * level * stroke(seed + 1000 + k))
            k += 1
    x += 1e-4 * np.random.default_rng(seed).standard_normal(n)
    return x


def tone_lufs(freq, dbfs, seconds, rate=RATE, channels=1):
    t = np.arange(int(seconds * rate)) / rate
    x = 10 ** (dbfs / 20) * np.sin(2 * np.pi * freq * t)
    return np.repeat(x[:, None], channels, axis=1)
