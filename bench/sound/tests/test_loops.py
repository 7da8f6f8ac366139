import unittest

import numpy as np

import loop_checks
import rhythm_grid
import timing
import transients
from tests import signals

RATE = 48000


class LoopChecks(unittest.TestCase):
    def test_longest_zero_run_counts_across_the_wrap(self):
        x = np.ones(100)
        x[10:15] = 0
        x[95:] = 0
        x[:3] = 0
        self.assertEqual(loop_checks.longest_zero_run(x), 8)
        self.assertEqual(loop_checks.longest_zero_run(np.ones(10)), 0)

    def test_seam_ratio(self):
        x = np.sin(2 * np.pi * np.arange(480) / 480)  # one whole period wraps smoothly
        self.assertLessEqual(loop_checks.seam_ratio(x), 1.0)
        self.assertGreater(loop_checks.seam_ratio(np.linspace(0, 1, 480)), 100)

    def test_cycle_correlation_tells_repeats_from_variations(self):
        rng = np.random.default_rng(5)
        cycle = rng.standard_normal(1000)
        repeated = np.tile(cycle, 3)
        varied = repeated + 0.3 * rng.standard_normal(3000)
        self.assertEqual(loop_checks.max_cycle_correlation(repeated, 1000, 3), (1.0, True))
        r, identical = loop_checks.max_cycle_correlation(varied, 1000, 3)
        self.assertFalse(identical)
        self.assertLess(r, 0.95)


class Grid(unittest.TestCase):
    def test_cycle_and_steps_follow_the_book(self):
        bases = {"b": {"meter": "2/4", "bars": 2, "strokes": "D - - T | - - T -"}}
        g = rhythm_grid.grid_of(
            "r", {"base": "b", "bpm": 100, "cycles": 3, "swing": 0.2, "fill": "roll"}, bases
        )
        self.assertEqual(g.cycle_samples, 115200)
        self.assertEqual(g.steps, 8)
        self.assertEqual(g.played, [True, False, False, True, False, False, True, False])
        at = [a for a, _, _ in g.expected()]
        self.assertEqual(len(at), 3 + 3 + 2)  # the fill replaces the last quarter
        self.assertAlmostEqual(at[1], 3 * 14400 + 0.2 * 14400)


class Timing(unittest.TestCase):
    played = [True, False, True, True, False, True, True, False]
    step = RATE * 60 / 110 / 2  # eighths at 110 bpm

    def measured(self, offsets, grace_every=0):
        x = signals.jittered_loop(self.step, self.played, 6, offsets, grace_every=grace_every)
        g = rhythm_grid.LoopGrid("s", 6, int(round(self.step * 8)), 8, self.played, 0.0, False)
        return timing.deviations(x, g.expected(), g.step_samples, len(x))

    def test_known_jitter_is_recovered(self):
        n = 6 * sum(self.played)
        for sd_ms, rho, grace_every in ((4.0, 0.6, 0), (2.0, 0.0, 0), (6.0, 0.3, 0), (3.0, 0.5, 3)):
            with self.subTest(sd_ms=sd_ms, rho=rho, grace_every=grace_every):
                offsets = signals.ar1(n, sd_ms * 1e-3, rho, seed=int(sd_ms * 10))
                dev = self.measured(offsets, grace_every)
                self.assertGreater(dev.size, 0.9 * n)
                self.assertAlmostEqual(np.std(dev) * 1e3, np.std(offsets) * 1e3, delta=0.3)
                self.assertAlmostEqual(timing.lag1(dev), timing.lag1(offsets), delta=0.1)

    def test_strokes_exactly_on_the_grid_deviate_by_under_a_quarter_ms(self):
        dev = self.measured(np.zeros(6 * sum(self.played)))
        self.assertLess(np.std(dev) * 1e3, 0.25)

    def test_lag1_of_alternating_and_of_smooth_series(self):
        self.assertLess(timing.lag1([1, -1] * 20), -0.9)
        self.assertGreater(timing.lag1(np.sin(np.arange(100) / 10)), 0.9)


class SampleOnsets(unittest.TestCase):
    """Strokes at known samples, each over the ringing of the ones before."""

    played = [True, False, True, True, False, True, True, False]
    # (name, step in samples, SD of the offsets in ms, a grace note every n strokes)
    cases = (
        ("fast_steps_ringing_into_each_other", 2400, 1.6, 0),
        ("fast_steps_with_flams", 2400, 1.6, 3),
        ("eighths_at_110_with_flams", 13091, 3.3, 2),
        ("slow_steps_wide_spread", 24000, 6.6, 0),
        ("slow_steps_with_flams", 24000, 6.6, 3),
    )

    def test_every_stroke_is_found_within_a_fifth_of_a_ms(self):
        for name, step, sd_ms, grace_every in self.cases:
            with self.subTest(name):
                cycles = 4
                n = cycles * sum(self.played)
                offsets = signals.ar1(n, sd_ms * 1e-3, 0.3, seed=step + grace_every)
                x = signals.jittered_loop(
                    step, self.played, cycles, offsets, grace_every=grace_every
                )
                g = rhythm_grid.LoopGrid("s", cycles, step * 8, 8, self.played, 0.0, False)
                dev = timing.grid_deviations(x, g.expected(), g.step_samples, len(x))
                truth = np.round(offsets * RATE) / RATE
                self.assertEqual(dev.size, n)
                self.assertLessEqual(np.max(np.abs(dev - truth)) * 1e3, 0.2)

    def test_strokes_on_the_grid_read_no_deviation(self):
        x = signals.jittered_loop(2400, self.played, 3, np.zeros(3 * sum(self.played)))
        g = rhythm_grid.LoopGrid("s", 3, 2400 * 8, 8, self.played, 0.0, False)
        dev = timing.grid_deviations(x, g.expected(), g.step_samples, len(x))
        self.assertLessEqual(np.max(np.abs(dev)) * 1e3, 0.1)


if __name__ == "__main__":
    unittest.main()


CLICK = 8  # samples


class Transients(unittest.TestCase):
    """Loops of clicks whose peak over what follows them is known."""

    def clicks(self, every_s, tail_level, seconds=4.0, seed=2):
        rng = np.random.default_rng(seed)
        x = tail_level * rng.standard_normal(int(seconds * RATE))
        for at in range(int(0.05 * RATE), len(x), int(every_s * RATE)):
            x[at : at + CLICK] = [1.0, -1.0] * (CLICK // 2)  # a click over a steady noise floor
        return x

    def test_a_click_over_noise_stands_by_its_peak_over_the_noise_rms(self):
        for tail_db in (-20.0, -30.0):
            with self.subTest(tail_db=tail_db):
                x = self.clicks(0.5, 10 ** (tail_db / 20))
                # The click's own samples count in the RMS of its 200 ms.
                rms2 = 10 ** (tail_db / 10) + CLICK / (0.2 * RATE)
                self.assertAlmostEqual(transients.stroke_over_tail_db(x), -10 * np.log10(rms2),
                                       delta=0.5)

    def test_onsets_find_every_click_around_the_ring(self):
        x = self.clicks(0.5, 0.001)
        self.assertEqual(len(transients.onsets(x)), 8)

    def test_mean_reads_the_dc_in_dbfs(self):
        for dc_db in (-40.0, -80.0):
            with self.subTest(dc_db=dc_db):
                x = np.sin(np.arange(RATE) * 2 * np.pi / 480) + 10 ** (dc_db / 20)
                self.assertAlmostEqual(transients.mean_dbfs(x), dc_db, delta=0.1)
