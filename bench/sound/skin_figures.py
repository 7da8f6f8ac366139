"""Rows of the table for the room, the skin of the strokes, how strokes
differ from each other and the jingles' shimmer, at velocity 0.8."""

import numpy as np

import envelopes
import hit_to_hit
import hpss
import spectra

VELOCITY = 0.8
SEEDS = range(1, 9)
RIM_BAND = (300.0, 10000.0)


def span(values, fmt="%.2f"):
    lo, hi = min(values), max(values)
    return fmt % lo if lo == hi else (fmt + " - " + fmt) % (lo, hi)


def cut(x, t0, t1):
    start = envelopes.onset(x)
    return np.asarray(x[start + int(t0 * 48000) : start + int(t1 * 48000)], dtype=float)


def room_rows(r):
    g = "room (tek at v0.8 in the room, seeds 1-8)"
    edc, t60, drr = [], [], []
    for seed in SEEDS:
        wet = r.render("goblet", "T", VELOCITY, seed, dry=False)
        dry = r.render("goblet", "T", VELOCITY, seed, dry=True)
        edc.append(envelopes.edc_at_db(wet, 0.3))
        t60.append(envelopes.edc_t60(wet))
        # The same stroke, so what the room adds is the difference.
        added = wet.copy()
        added[: len(dry)] -= dry
        drr.append(10 * np.log10(np.sum(dry ** 2) / np.sum(added ** 2)))
    return [
        (g, "energy decay curve at 300 ms, dB", span(edc, "%.1f"), "<= -35 (rim: -37 to -71)",
         max(edc) <= -35),
        (g, "T60 from the EDC's -20 to -40 dB, s", span(t60), "<= 0.5", max(t60) <= 0.5),
        (g, "stroke over what the room adds, dB", span(drr, "%.1f"), ">= 10", min(drr) >= 10),
    ]


def rim_rows(r):
    rows = []
    for stroke, label in (("T", "tek"), ("K", "ka")):
        g = "%s with skin (dry, v0.8, seeds 1-8)" % label
        xs = [r.render("goblet", stroke, VELOCITY, seed) for seed in SEEDS]
        lines = [len(spectra.spectral_lines(x, *RIM_BAND)[0]) for x in xs]
        d250 = [envelopes.octave_decay_db_per_s(x, 250.0) for x in xs]
        d500 = [envelopes.octave_decay_db_per_s(x, 500.0) for x in xs]
        attack = [envelopes.attack_ms(x) for x in xs]
        flat = [spectra.flatness(cut(x, 0, 0.02), 100.0, 16000.0) for x in xs]
        high = [spectra.centroid(cut(x, 0, 0.02), lo=12000.0) for x in xs]
        rows += [
            (g, "lines in 300 Hz-10 kHz", span(lines, "%d"), "8 - 14 (real rim 6 - 11)",
             min(lines) >= 8 and max(lines) <= 14),
            (g, "decay in the 250 Hz octave, dB/s", span(d250, "%.0f"), ">= 180 (real 150 - 290)",
             min(d250) >= 180),
            (g, "decay in the 500 Hz octave, dB/s", span(d500, "%.0f"), ">= 180", min(d500) >= 180),
            (g, "attack, 10-90 % of the Hilbert envelope, ms", span(attack), "2.5 - 6 (real 2.7 - 5)",
             min(attack) >= 2.5 and max(attack) <= 6),
            (g, "flatness of the first 20 ms, 100 Hz-16 kHz", span(flat, "%.4f"), ">= 0.003",
             min(flat) >= 0.003),
            (g, "  centroid of the first 20 ms above 12 kHz, Hz", span(high, "%.0f"),
             "a burst beyond 12 kHz", None),
        ]
    return rows


def doum_rows(r):
    g = "doum with its contact (dry, v0.8, seeds 1-8)"
    xs = [r.render("goblet", "D", VELOCITY, seed) for seed in SEEDS]
    ph = [hpss.percussive_over_harmonic_db(x) for x in xs]
    early = [spectra.centroid(cut(x, 0, 0.005)) for x in xs]
    late = [spectra.centroid(cut(x, 0.05, 0.3)) for x in xs]
    return [
        (g, "percussive over harmonic, first 20 ms, dB", span(ph, "%.1f"),
         "-25 to -8 (djembe bass -7, conga -23)", min(ph) >= -25 and max(ph) <= -8),
        (g, "centroid over 0-5 ms, Hz", span(early, "%.0f"), ">= 600 (real 700 - 960)",
         min(early) >= 600),
        (g, "centroid over 50-300 ms, Hz", span(late, "%.0f"), "<= 250", max(late) <= 250),
    ]


def variation_rows(r):
    rows = []
    for stroke, label in (("T", "tek"), ("D", "doum")):
        g = "hit to hit (%s, dry, v0.8, eight seeds, 200 ms)" % label
        sim, bands, env = hit_to_hit.differences(
            [r.render("goblet", stroke, VELOCITY, seed) for seed in SEEDS])
        rows += [
            (g, "median waveform similarity", "%.3f" % sim, "<= 0.93 (one slap, two mics: 0.955)",
             sim <= 0.93),
            (g, "median 1/3-octave distance, dB", "%.2f" % bands, ">= 1.5 (real 1.7)", bands >= 1.5),
            (g, "median 5 ms envelope distance, dB", "%.2f" % env, ">= 0.8 (real 0.58)", env >= 0.8),
        ]
    return rows


def jingle_rows(r):
    rows = []
    for instrument in ("riq", "daf"):
        g = "%s jingles (J, dry, v0.8, seeds 1-8)" % instrument
        xs = [r.render(instrument, "J", VELOCITY, seed) for seed in SEEDS]
        attack = [envelopes.attack_ms(x) for x in xs]
        ph = [hpss.percussive_over_harmonic_db(x) for x in xs]
        lines = [len(spectra.spectral_lines(x, *RIM_BAND)[0]) for x in xs]
        late = [spectra.centroid(cut(x, 0.05, 0.3)) for x in xs]
        rows += [
            (g, "attack, ms", span(attack), "5 - 15 (tambourine 9.9)",
             min(attack) >= 5 and max(attack) <= 15),
            (g, "percussive over harmonic, first 20 ms, dB", span(ph, "%.1f"), ">= -8 (real -4)",
             min(ph) >= -8),
            (g, "lines in 300 Hz-10 kHz", span(lines, "%d"), "3 - 8 (real 5 - 7)",
             min(lines) >= 3 and max(lines) <= 8),
            (g, "centroid over 50-300 ms, Hz", span(late, "%.0f"), "5000 - 6500 (real 6200)",
             min(late) >= 5000 and max(late) <= 6500),
        ]
    return rows


def needed():
    keys = [("goblet", s, VELOCITY, seed) for s in "TKD" for seed in SEEDS]
    keys += [("riq", "J", VELOCITY, seed) for seed in SEEDS]
    return keys + [("daf", "J", VELOCITY, seed) for seed in SEEDS]


def rows(renderer):
    renderer.prefetch(needed())
    out = []
    for make in (room_rows, rim_rows, doum_rows, variation_rows, jingle_rows):
        out += make(renderer)
    return out
