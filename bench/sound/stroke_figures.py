"""Rows of the table measured on single dry strokes."""

import numpy as np

import decay
import spectra
from strokes import StrokeUnavailable

# (velocity, seed) of the renders each stroke figure is taken over.
RENDERS = [(0.5, 1), (0.8, 2), (1.0, 3)]
FORCE_STROKES = [
    ("goblet", "T", "tek"),
    ("goblet", "D", "doum"),
    ("riq", "B", "riq bass"),
    ("riq", "S", "riq slap"),
    ("daf", "B", "daf bass"),
    ("daf", "S", "daf slap"),
    ("bendir", "B", "bendir bass"),
    ("bendir", "S", "bendir slap"),
]
RIM_BAND = (300.0, 10000.0)
JINGLE_BAND = (3000.0, 12000.0)


def span(values, fmt="%.2f"):
    values = [v for v in values]
    lo, hi = min(values), max(values)
    return fmt % lo if lo == hi else (fmt + " - " + fmt) % (lo, hi)


def rim_rows(r):
    g = "tek and ka (dry, v/seed %s)" % ", ".join("%.1f/%d" % vs for vs in RENDERS)
    rows, matched, worst, counts, inharm, crest, flat = (
        [],
        [],
        [],
        {"T": [], "K": []},
        {"T": [], "K": []},
        {"T": [], "K": []},
        {"T": [], "K": []},
    )
    example = None
    for v, seed in RENDERS:
        tek, ka = r.render("goblet", "T", v, seed), r.render("goblet", "K", v, seed)
        for name, x in (("T", tek), ("K", ka)):
            freqs, _ = spectra.spectral_lines(x, *RIM_BAND)
            counts[name].append(len(freqs))
            inharm[name].append(spectra.inharmonicity(freqs))
            crest[name].append(spectra.crest_db(x, *RIM_BAND))
            flat[name].append(spectra.flatness(x, *RIM_BAND))
        tek_lines, _ = spectra.spectral_lines(tek, *RIM_BAND)
        ka_lines, _ = spectra.spectral_lines(ka, RIM_BAND[0] * 0.9, RIM_BAND[1] * 1.1)
        pairs = spectra.nearest_match(tek_lines[:6], ka_lines)
        matched.append(sum(1 for _, _, rel in pairs if rel <= 0.03) if len(tek_lines) >= 6 else 0)
        worst.append(max((rel for _, _, rel in pairs), default=float("inf")))
        example = pairs
    rows.append(
        (
            g,
            "tek's 6 strongest lines with a ka line within 3 %",
            "%s of 6 (worst %.1f %%)" % (span(matched, "%d"), 100 * max(worst)),
            "6 of 6",
            min(matched) == 6,
        )
    )
    rows.append(
        (
            g,
            "  tek line -> nearest ka line (v1.0)",
            ", ".join("%.0f->%.0f" % (f, c) for f, c, _ in example),
            "same head modes",
            None,
        )
    )
    for name, label in (("T", "tek"), ("K", "ka")):
        rows.append(
            (
                g,
                "%s: lines within 40 dB, 300 Hz-10 kHz" % label,
                span(counts[name], "%d"),
                "8 - 14 (real rim 6 - 11)",
                min(counts[name]) >= 8 and max(counts[name]) <= 14,
            )
        )
        rows.append(
            (
                g,
                "%s: inharmonicity (ratio to lowest, off integer)" % label,
                span(inharm[name]),
                "> 0.10 (harmonic 0, scattered 0.25)",
                min(inharm[name]) > 0.10,
            )
        )
        rows.append(
            (
                g,
                "%s: spectral crest 300 Hz-10 kHz, dB" % label,
                span(crest[name], "%.1f"),
                "rim stroke 34",
                None,
            )
        )
        rows.append(
            (
                g,
                "%s: spectral flatness 300 Hz-10 kHz" % label,
                span(flat[name], "%.3f"),
                "rim stroke 0.016",
                None,
            )
        )
    return rows


def doum_rows(r):
    g = "doum (dry)"
    strongest, glides, t60s, ends, steep = [], [], [], [], []
    for v, seed in RENDERS:
        x = r.render("goblet", "D", v, seed)
        strongest.append(spectra.strongest_frequency(x))
        glides.append(decay.glide_semitones(x))
        t60s.append(decay.t60(x))
        e, s = decay.tail(x)
        ends.append(e)
        steep.append(s)
    return [
        (
            g,
            "strongest component, Hz",
            span(strongest, "%.0f"),
            "70 - 130",
            all(70 <= f <= 130 for f in strongest),
        ),
        (g, "pitch glide after 10 ms, semitones", span(glides), "<= 1", max(glides) <= 1.0),
        (
            g,
            "T60 (Schroeder, -5 to -25 dB), s",
            span(t60s),
            "<= 0.8 (hourglass drum 0.1 - 0.75)",
            max(t60s) <= 0.8,
        ),
        (
            g,
            "level of the file's last 10 ms, dB re peak",
            span(ends, "%.0f"),
            "<= -60",
            max(ends) <= -60,
        ),
        (
            g,
            "steepest slope of the last 30 % / mean decay",
            span(steep, "%.1f"),
            "<= 3 (no cut-off)",
            max(steep) <= 3,
        ),
    ]


def force_rows(r):
    g = "force (dry, seed 1): spectral centroid"
    rows = []
    for instrument, stroke, label in FORCE_STROKES:
        try:
            soft = spectra.centroid(r.render(instrument, stroke, 0.3, 1))
            hard = spectra.centroid(r.render(instrument, stroke, 1.0, 1))
        except StrokeUnavailable as e:
            rows.append((g, label, "not rendered: %s" % " ".join(e.args[0]), ">= +15 %", False))
            continue
        rise = 100 * (hard / soft - 1)
        rows.append(
            (
                g,
                "%s: v0.3 -> v1.0" % label,
                "%.0f -> %.0f Hz (%+.0f %%)" % (soft, hard, rise),
                ">= +15 %",
                rise >= 15,
            )
        )
    return rows


def jingle_rows(r):
    g = "riq jingles (J, dry)"
    counts, t60_med, t60_all, flats, crests = [], [], [], [], []
    for v, seed in RENDERS:
        x = r.render("riq", "J", v, seed)
        freqs, _ = spectra.spectral_lines(x, *JINGLE_BAND)
        counts.append(len(freqs))
        t = [decay.band_t60(x, f) for f in freqs]
        t60_all += t
        t60_med.append(float(np.median(t)) if t else float("nan"))
        flats.append(spectra.flatness(x, *JINGLE_BAND))
        crests.append(spectra.crest_db(x, *JINGLE_BAND))
    return [
        (
            g,
            "discrete lines 3-12 kHz",
            span(counts, "%d"),
            ">= 5 (tambourine: 5.0-11.4 kHz)",
            min(counts) >= 5,
        ),
        (
            g,
            "T60 of the lines, median per render, s",
            span(t60_med),
            "0.2 - 0.5 (tambourine 0.3 - 0.4)",
            all(0.2 <= t <= 0.5 for t in t60_med),
        ),
        (g, "  T60 of every line, s", span(t60_all) if t60_all else "no lines", "0.2 - 0.5", None),
        (
            g,
            "spectral flatness 3-12 kHz",
            span(flats, "%.3f"),
            "< 0.25 (tambourine 0.14)",
            max(flats) < 0.25,
        ),
        (g, "spectral crest 3-12 kHz, dB", span(crests, "%.1f"), "tambourine 21", None),
    ]


def needed():
    keys = [("goblet", s, v, seed) for s in "TKD" for v, seed in RENDERS]
    keys += [(i, s, v, 1) for i, s, _ in FORCE_STROKES for v in (0.3, 1.0)]
    return keys + [("riq", "J", v, seed) for v, seed in RENDERS]


def rows(renderer):
    try:
        renderer.render("goblet", "T", 1.0, 1)
    except StrokeUnavailable as e:
        why = " ".join(e.args[0]) or "no output"
        return [
            (g, "stroke command not available", why, "rhythm_synth stroke", False)
            for g in ("tek and ka", "doum", "force", "riq jingles")
        ]
    renderer.prefetch(needed())
    out = []
    for group, make in (
        ("tek and ka", rim_rows),
        ("doum", doum_rows),
        ("force", force_rows),
        ("riq jingles", jingle_rows),
    ):
        try:
            out += make(renderer)
        except StrokeUnavailable as e:
            out.append(
                (group, "stroke not rendered", " ".join(e.args[0]), "rhythm_synth stroke", False)
            )
    return out
