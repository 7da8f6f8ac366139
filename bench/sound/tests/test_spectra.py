import unittest

import numpy as np

import spectra
from tests import signals

INHARMONIC = [
    523.0,
    1201.0,
    1837.0,
    2466.0,
    3090.0,
    3719.0,
    4342.0,
    5010.0,
    5630.0,
    6275.0,
    7380.0,
    8900.0,
]


class SpectralLines(unittest.TestCase):
    def test_counts_each_known_partial_once_at_its_frequency(self):
        x = signals.decaying_partials(
            INHARMONIC, [0.3] * len(INHARMONIC), amps=np.geomspace(1, 0.05, len(INHARMONIC))
        )
        freqs, levels = spectra.spectral_lines(x, 300, 10000)
        self.assertEqual(len(freqs), len(INHARMONIC))
        for f in INHARMONIC:
            self.assertLess(np.min(np.abs(freqs - f)) / f, 0.002)
        self.assertEqual(levels[0], 0.0)

    def test_leaves_out_lines_more_than_40_db_down(self):
        x = signals.decaying_partials([1000, 2300, 4100], [0.3] * 3, amps=[1, 0.1, 0.001])
        freqs, _ = spectra.spectral_lines(x, 300, 10000)
        self.assertEqual(sorted(np.round(freqs, -1)), [1000, 2300])

    def test_white_noise_has_almost_no_lines(self):
        freqs, _ = spectra.spectral_lines(signals.noise_burst(), 300, 10000)
        self.assertLessEqual(len(freqs), 2)

    def test_partials_riding_on_noise_still_count(self):
        lines = [3200.0, 4700.0, 6400.0, 8100.0, 11000.0]
        x = signals.decaying_partials(
            lines, [0.35] * 5, seconds=1.5
        ) * 0.1 + 0.002 * signals.noise_burst(0.3)
        freqs, _ = spectra.spectral_lines(x, 3000, 12000)
        self.assertEqual(len(freqs), 5)


class CrestAndFlatness(unittest.TestCase):
    cases = {
        # name: signal, crest range dB, flatness range
        "pure_partials_tonal": (
            lambda: signals.decaying_partials([1200, 2500], [0.3, 0.3]),
            (20, 90),
            (0, 0.01),
        ),
        "white_noise_flat": (lambda: signals.noise_burst(), (3, 15), (0.4, 0.7)),
    }

    def test_cases(self):
        for name, (make, crest_range, flat_range) in self.cases.items():
            with self.subTest(name):
                x = make()
                self.assertTrue(crest_range[0] <= spectra.crest_db(x, 300, 10000) <= crest_range[1])
                self.assertTrue(flat_range[0] <= spectra.flatness(x, 300, 10000) <= flat_range[1])


class Centroid(unittest.TestCase):
    def test_centroid_of_two_equal_partials_is_their_mean(self):
        x = signals.decaying_partials([1000, 3000], [0.5, 0.5])
        self.assertAlmostEqual(spectra.centroid(x), 2000, delta=20)

    def test_strongest_frequency(self):
        x = signals.decaying_partials([95, 400], [0.5, 0.5], amps=[1, 0.3])
        self.assertAlmostEqual(spectra.strongest_frequency(x), 95, delta=0.5)


class Inharmonicity(unittest.TestCase):
    def test_harmonic_series_is_zero_and_scattered_ratios_are_not(self):
        self.assertAlmostEqual(spectra.inharmonicity([200 * k for k in range(1, 12)]), 0.0)
        self.assertGreater(spectra.inharmonicity(INHARMONIC), 0.15)

    def test_nearest_match_gives_relative_distance(self):
        ((f, c, rel),) = spectra.nearest_match([1000], [900, 1020, 1500])
        self.assertEqual(c, 1020)
        self.assertAlmostEqual(rel, 0.02)


if __name__ == "__main__":
    unittest.main()
