"""Checks of a whole loop file: length, seam, digital silence, repeated cycles."""

import numpy as np


def longest_zero_run(samples):
    """Length in samples of the longest run of exact zeros (the loop is a ring)."""
    zero = np.asarray(samples) == 0
    if zero.all():
        return len(zero)
    ring = np.concatenate([zero, zero])
    edges = np.diff(np.concatenate([[0], ring.astype(np.int8), [0]]))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    return int(min((ends - starts).max(initial=0), len(zero)))


def seam_ratio(samples):
    """Step across the wrap (last sample to first) over the largest step inside."""
    x = np.asarray(samples, dtype=float)
    inside = np.abs(np.diff(x)).max()
    return float(abs(x[0] - x[-1]) / inside) if inside > 0 else float("inf")


def max_cycle_correlation(samples, cycle_samples, cycles):
    """Largest correlation coefficient between any two cycles, and whether two are identical."""
    x = np.asarray(samples, dtype=float)
    blocks = [x[c * cycle_samples : (c + 1) * cycle_samples] for c in range(cycles)]
    best, identical = float("nan"), False
    for i in range(cycles):
        for j in range(i + 1, cycles):
            a, b = blocks[i], blocks[j]
            identical |= bool(np.array_equal(a, b))
            denom = np.sqrt(np.dot(a, a) * np.dot(b, b))
            r = float(np.dot(a, b) / denom) if denom > 0 else 1.0
            best = r if not best >= r else best
    return best, identical
