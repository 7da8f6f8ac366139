"""Reads the app's --frame-times file and sums up its frames.

A frame's work is the frame thread's time from the frame's start (input)
to its present, and to the end of the frame (after the trace line, before
the wait for the next); its CPU is the frame thread's own CPU time in it;
the present interval is the time from the frame's present to the one before.
A frame's slot is when the window's pacer had it due: a press may start its
frame up to a slot early, and a frame presented more than 16.7 ms after its
slot began missed it.
All times in the file are the monotonic clock's nanoseconds, the clock of
Python's time.monotonic().
"""

BUDGET_MS = 1000 / 60


class Frame:
    def __init__(self, number, slot, begin, present, end, cpu, drawn):
        self.number = number
        self.slot = slot / 1e9  # when the window's pacer had it due
        self.begin = begin / 1e9
        self.present = present / 1e9
        self.end = end / 1e9
        self.cpu_ms = cpu / 1e6
        self.drawn = drawn == 1  # else kept: it equalled the picture on show
        self.present_interval_ms = None  # from the frame before's, both drawn
        self.after_early = False  # the frame before was started early by a press


def read(path):
    """The frames, in order, and the renders as (start, end) in seconds."""
    frames, renders = [], []
    with open(path) as f:
        for line in f:
            kind, *values = line.split()
            if kind == "frame":
                frames.append(Frame(*map(int, values)))
            elif kind == "render":
                start, end = map(int, values)
                renders.append((start / 1e9, end / 1e9))
    for before, frame in zip(frames, frames[1:]):
        if frame.number != before.number + 1:
            continue
        frame.after_early = before.begin < before.slot
        if frame.drawn and before.drawn:
            frame.present_interval_ms = 1000 * (frame.present - before.present)
    return frames, renders


def overlaps(frame, spans):
    return any(start < frame.end and frame.begin < end for start, end in spans)


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]


def _figures(values, over=None):
    if not values:
        return "none"
    text = f"max {max(values):.2f} p99 {p99(values):.2f} ms"
    if over is not None:
        text += f", {sum(v > over for v in values)} over {over:.1f}"
    return text


def summary(frames, indent="  "):
    """Lines: the work to present and to the frame's end, the frame thread's
    CPU, how late frames started after their slot, when each drawn frame
    presented after its slot began, and the interval between the presents of
    frames drawn one after the other. A press starts its frame early and the
    frame after it keeps its slot, up to two slots later: those two are left
    out of the lateness and the interval."""
    if not frames:
        return indent + "no frames"
    drawn = [f for f in frames if f.drawn]
    on_slot = [f for f in frames if f.begin >= f.slot]
    presents = [f.present_interval_ms for f in on_slot if f.present_interval_ms is not None
                and not f.after_early]
    lines = [
        f"{len(frames)} frames, {len(drawn)} drawn",
        "work to present: " + _figures([1000 * (f.present - f.begin) for f in frames], BUDGET_MS),
        "whole frame work: " + _figures([1000 * (f.end - f.begin) for f in frames], BUDGET_MS),
        "frame thread cpu: " + _figures([f.cpu_ms for f in frames]),
        "start after its slot: " + _figures([1000 * (f.begin - f.slot) for f in on_slot]),
        "drawn, presented after its slot began: " +
        _figures([1000 * (f.present - f.slot) for f in drawn], BUDGET_MS),
        f"present interval, drawn after drawn ({len(presents)}): " + _figures(presents),
    ]
    return "\n".join(indent + line for line in lines)
