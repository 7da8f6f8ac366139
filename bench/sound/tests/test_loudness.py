import unittest

import numpy as np

import loudness
from tests import signals

RATE = 48000


class Loudness(unittest.TestCase):
    def test_stereo_1k_sine_reads_its_level_in_lufs(self):
        # The EBU's minimum-requirements signals: a 1 kHz sine in both channels
        # at -23 or -33 dBFS reads -23 or -33 LUFS.
        for dbfs in (-23.0, -33.0):
            with self.subTest(dbfs=dbfs):
                lufs, _, _ = loudness.measure(
                    signals.tone_lufs(1000, dbfs, 20, channels=2), channels=2
                )
                self.assertAlmostEqual(lufs, dbfs, delta=0.1)

    def test_mono_reads_3_lu_under_the_same_sine_in_stereo(self):
        lufs, _, whole = loudness.measure(signals.tone_lufs(1000, -23.0, 10)[:, 0])
        self.assertAlmostEqual(lufs, -26.0, delta=0.1)
        self.assertTrue(np.isnan(whole))

    def test_true_peak_sees_between_the_samples(self):
        # A quarter-rate sine at 45 degrees: samples at -3 dBFS, true peak 0 dBTP.
        t = np.arange(RATE * 2) / RATE
        x = np.sin(2 * np.pi * 12000 * t + np.pi / 4)
        self.assertAlmostEqual(np.abs(x).max(), 10 ** (-3.01 / 20), places=3)
        _, tp, _ = loudness.measure(x)
        self.assertAlmostEqual(tp, 0.0, delta=0.2)

    def test_a_click_shorter_than_a_block_has_a_whole_file_loudness(self):
        click = signals.tone_lufs(1000, -20.0, 0.06)[:, 0]
        lufs, _, whole = loudness.measure(click)
        self.assertFalse(np.isfinite(lufs))
        self.assertAlmostEqual(whole, -23.0, delta=0.3)

    def test_a_loop_reads_the_same_wherever_its_file_starts(self):
        # A loud half second in a soft five-second ring.
        x = signals.tone_lufs(1000, -40.0, 5.0)[:, 0]
        x[: RATE // 2] *= 30
        rotated = np.roll(x, int(1.7 * RATE))
        once = [loudness.measure(v)[0] for v in (x, rotated)]
        looped = [loudness.measure_loop(v)[0] for v in (x, rotated)]
        self.assertGreater(abs(once[0] - once[1]), 0.1)
        self.assertAlmostEqual(looped[0], looped[1], delta=0.1)


if __name__ == "__main__":
    unittest.main()
