"""Single strokes rendered by the synthesizer's stroke command."""

import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import soundfile


class StrokeUnavailable(Exception):
    pass


class StrokeRenderer:
    def __init__(self, synth, workdir=None):
        self.synth = synth
        self.workdir = workdir or tempfile.mkdtemp(prefix="sound_bench_")
        self.cache = {}

    def prefetch(self, keys, jobs=8):
        """Renders (instrument, stroke, velocity, seed) in parallel; failures wait for render()."""

        def one(key):
            try:
                self.render(*key[:4], dry=key[4] if len(key) > 4 else True)
            except StrokeUnavailable:
                pass

        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(one, keys))

    def render(self, instrument, stroke, velocity, seed=1, dry=True):
        key = (instrument, stroke, velocity, seed, dry)
        if key not in self.cache:
            out = os.path.join(
                self.workdir,
                "%s_%s_%.2f_%d_%s.wav"
                % (instrument, stroke, velocity, seed, "dry" if dry else "room"),
            )
            cmd = [
                self.synth,
                "stroke",
                "--instrument",
                instrument,
                "--stroke",
                stroke,
                "--velocity",
                str(velocity),
                "--seed",
                str(seed),
                "--out",
                out,
            ]
            if dry:
                cmd.append("--dry")
            run = subprocess.run(cmd, capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(out):
                raise StrokeUnavailable((run.stderr or run.stdout).strip().splitlines()[:1])
            x, rate = soundfile.read(out, dtype="float64", always_2d=True)
            if rate != 48000:
                raise StrokeUnavailable(["%s renders at %d Hz, not 48000" % (out, rate)])
            self.cache[key] = np.mean(x, axis=1)
        return self.cache[key]
