#!/usr/bin/env python3
"""Fails when an #include of src/ runs up the layers, or across features.

The layers, bottom first: the ports (src/ports/: the interfaces and the
backend-free fronts that backends share), the frame runtime, the file
utilities (src/files/), the data readers, the rhythm synthesizer (src/synth/,
platform-free, which backends run), the backends (src/platform/NAME/), the
handlers' context, the overlays that every host draws (src/overlays/), the
features, the app core, the hosts. A file includes only its own layer and those below; a
feature includes another feature only where FEATURE_USES says so. src/platform/
holds backend folders only.
"""
import pathlib
import re
import sys

LAYERS = ["ports", "runtime", "files", "data", "synth", "backends", "context", "overlays", "features",
          "app", "hosts"]
FEATURES = {"ads", "controls", "launch", "links", "navigation", "playback", "practice"}
# The region and blue buttons tick the advert counter.
FEATURE_USES = {("navigation", "ads")}


def layer(path):
    parts = path.parts
    if parts[0] == "platform":
        return "backends"
    if parts[0] in FEATURES:
        return "features"
    return {"ports": "ports", "runtime": "runtime", "files": "files", "data": "data", "synth": "synth",
            "context": "context", "overlays": "overlays", "app": "app", "hosts": "hosts"}[parts[0]]


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        here = file.relative_to(src)
        if here.parts[0] == "platform" and len(here.parts) == 2:
            faults.append(f"src/{here}: src/platform/ holds backend folders only")
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = re.match(r'#include "([^"]+/[^"]+)"', line)
            if not match or not (src / match.group(1)).is_file():
                continue
            there = pathlib.Path(match.group(1))
            a, b = layer(here), layer(there)
            if LAYERS.index(b) > LAYERS.index(a):
                faults.append(f"src/{here}:{number}: {a} includes {b}: {there}")
            elif (a == b == "features" and here.parts[0] != there.parts[0]
                  and (here.parts[0], there.parts[0]) not in FEATURE_USES):
                faults.append(f"src/{here}:{number}: feature {here.parts[0]} includes "
                              f"feature {there.parts[0]}: {there}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
