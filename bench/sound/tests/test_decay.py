import unittest

import numpy as np

import decay
from tests import signals

RATE = 48000


class T60(unittest.TestCase):
    def test_single_mode_decay_is_measured(self):
        for t60 in (0.25, 0.8, 2.0):
            with self.subTest(t60=t60):
                x = signals.decaying_partials([110.0], [t60], seconds=3 * t60)
                self.assertAlmostEqual(decay.t60(x), t60, delta=0.05 * t60)

    def test_band_t60_picks_the_partial_in_its_band(self):
        x = signals.decaying_partials([4000.0, 7000.0], [0.3, 1.5], seconds=3.0)
        self.assertAlmostEqual(decay.band_t60(x, 4000.0), 0.3, delta=0.03)
        self.assertAlmostEqual(decay.band_t60(x, 7000.0), 1.5, delta=0.1)


class Tail(unittest.TestCase):
    def test_natural_decay_ends_quiet_and_even(self):
        x = signals.decaying_partials([95.0, 230.0], [0.7, 0.3], seconds=1.5)
        end_db, steepness = decay.tail(x)
        self.assertLess(end_db, -60)
        self.assertLess(steepness, 3)

    def test_faded_out_tail_shows_a_sudden_drop(self):
        x = signals.decaying_partials([95.0], [2.0], seconds=1.5)
        t = np.arange(x.size) / RATE
        x *= np.clip((1.06 - t) / 0.01, 0, 1)
        end_db, steepness = decay.tail(x)
        self.assertLess(end_db, -60)
        self.assertGreater(steepness, 3)

    def test_file_cut_while_ringing_ends_loud(self):
        x = signals.decaying_partials([95.0], [2.0], seconds=0.5)
        end_db, _ = decay.tail(x)
        self.assertGreater(end_db, -20)


class Glide(unittest.TestCase):
    def test_known_glides_are_measured_after_the_first_10_ms(self):
        for semitones in (0.0, 0.5, 2.0, 8.0):
            with self.subTest(semitones=semitones):
                start = 100.0 * 2 ** (semitones / 12)
                # A fast glide: most of it is over long before the window ends.
                x = signals.glide(start, 100.0, glide_s=0.06)
                t = 0.01 + 0.025  # the first frame's centre
                expected = 12 * np.log2(start / 100.0) * np.exp(-t / 0.06)
                self.assertAlmostEqual(
                    decay.glide_semitones(x), expected, delta=0.2 + 0.1 * expected
                )

    def test_silence_before_the_stroke_does_not_move_the_start(self):
        x = signals.glide(100.0 * 2 ** (4 / 12), 100.0, glide_s=0.06)
        padded = np.concatenate([np.zeros(RATE // 20), x])
        self.assertAlmostEqual(decay.glide_semitones(padded), decay.glide_semitones(x), delta=0.05)

    def test_a_second_mode_outlasting_the_first_is_no_glide(self):
        # A strong head mode at 160 Hz dies away under a longer air mode at 90 Hz.
        x = signals.decaying_partials([160.0, 90.0], [0.15, 0.8], seconds=1.5, amps=[1.0, 0.3])
        self.assertLess(decay.glide_semitones(x), 0.2)


if __name__ == "__main__":
    unittest.main()
