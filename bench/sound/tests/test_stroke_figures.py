import tempfile
import unittest

import numpy as np

import stroke_figures
from strokes import StrokeRenderer
from tests import signals

RATE = 48000
# Circular membrane mode ratios (Bessel zeros over the first).
MEMBRANE = [
    1.0,
    1.594,
    2.136,
    2.296,
    2.653,
    2.918,
    3.156,
    3.501,
    3.600,
    3.652,
    4.060,
    4.154,
    4.601,
    4.831,
    4.903,
    5.131,
]
JINGLES = [5000.0, 6400.0, 6800.0, 8300.0, 11100.0, 11400.0]


class Renders:
    def prefetch(self, keys):
        pass


class ModelledDrums(Renders):
    """Strokes that meet every target: shared head modes, force brightens."""

    def render(self, instrument, stroke, velocity, seed=1, dry=True):
        rng = np.random.default_rng(seed)
        bright = velocity**1.5
        if stroke == "J":
            x = signals.decaying_partials(
                JINGLES,
                [0.35] * len(JINGLES),
                seconds=1.5,
                amps=rng.uniform(0.5, 1.0, len(JINGLES)),
            )
            return x + 0.01 * signals.noise_burst(0.3, 1.5, seed)
        if stroke == "D" and instrument == "goblet":
            x = signals.glide(95 * 2 ** (0.5 / 12), 95, 0.05, t60=0.5, seconds=1.5)
            highs = signals.decaying_partials(
                [95 * r * 2.3 for r in MEMBRANE[:10]],
                [0.3] * 10,
                seconds=1.5,
                amps=0.5 * bright * np.geomspace(1, 0.05, 10),
            )
            return x + highs
        base = 520.0 if instrument == "goblet" else 180.0
        # A rim stroke has a dozen lines clear of its noise, as real ones do.
        modes = MEMBRANE[:12]
        amps = np.geomspace(1, 0.02 ** (1.2 - bright), len(modes)) * rng.uniform(
            0.7, 1.0, len(modes)
        )
        if stroke == "K":
            amps = amps[::-1] ** 0.5
        return signals.decaying_partials(
            [base * r for r in modes], [0.2] * len(modes), seconds=1.0, amps=amps
        )


class PurePartials(Renders):
    """Strokes of few harmonic partials, ka detuned, a gliding doum faded off."""

    def render(self, instrument, stroke, velocity, seed=1, dry=True):
        t = np.arange(int(1.5 * RATE)) / RATE
        if stroke == "J":
            return signals.noise_burst(0.3, 1.5, seed)
        if stroke == "D":
            x = signals.glide(95 * 2 ** (8 / 12), 95, 0.04, t60=2.0, seconds=1.5)
            return x * np.clip((1.06 - t) / 0.01, 0, 1)
        f0 = 1167.0 * (0.79 if stroke == "K" else 1.0)
        return velocity * signals.decaying_partials(
            [f0 * k for k in (1, 2, 3, 4.5)], [0.2] * 4, seconds=1.5
        )


class StrokeFigures(unittest.TestCase):
    def test_drums_that_meet_the_targets_hold_every_figure(self):
        rows = stroke_figures.rows(ModelledDrums())
        failing = [r for r in rows if r[4] is False]
        self.assertEqual(failing, [])
        self.assertGreater(sum(1 for r in rows if r[4] is True), 15)

    def test_pure_partials_fail_where_they_give_themselves_away(self):
        rows = {(r[0].split(" (")[0], r[1]): r[4] for r in stroke_figures.rows(PurePartials())}
        for key in [
            ("tek and ka", "tek's 6 strongest lines with a ka line within 3 %"),
            ("tek and ka", "tek: lines within 40 dB, 300 Hz-10 kHz"),
            ("doum", "pitch glide after 10 ms, semitones"),
            ("doum", "T60 (Schroeder, -5 to -25 dB), s"),
            ("doum", "steepest slope of the last 30 % / mean decay"),
            ("force", "tek: v0.3 -> v1.0"),
            ("riq jingles", "discrete lines 3-12 kHz"),
            ("riq jingles", "spectral flatness 3-12 kHz"),
        ]:
            with self.subTest(key=key):
                self.assertIs(rows[key], False)

    def test_a_synthesizer_without_the_stroke_command_gives_one_row_per_group(self):
        with tempfile.TemporaryDirectory() as scratch:
            rows = stroke_figures.rows(StrokeRenderer("false", scratch))
        self.assertEqual([r[1] for r in rows], ["stroke command not available"] * 4)
        self.assertTrue(all(r[4] is False for r in rows))


if __name__ == "__main__":
    unittest.main()
