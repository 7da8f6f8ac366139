"""Runs the app in a window on an X display and measures it as a user meets it.

Called by bench/window.sh, which starts the display and points OpenAL Soft's
wave writer at WORK/out.wav. Prints the whole-process CPU (all threads) of
three cases, press-to-sound of a dozen presses and of presses after the
device rested, and the underrun count.

Press-to-sound is the time from the mouse-down to the moment the wave writer
mixed the block that holds the loop's first sample. The writer mixes a block
of P frames as soon as P frames of real time have passed since it started,
and writes in 4 KiB steps; the moments of those writes give the time at which
the writer started, so every sample has a time. The writer starts anew each
time the app resumes the device after a rest. OUT.wav is a named pipe read
here: on resuming, OpenAL Soft 1.19's writer would write over a file from
its start, which a pipe cannot seek back to.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import threading
import time

import frame_times
import x11_probe

RATE = 48000
DESIGN_W, DESIGN_H = 720, 1280
PAD_1 = (84, 470)
STOP_BUTTON = (650, 328)
READOUT_STRIP = (360, 207)  # opens the practice sheet
GAP_BETWEEN_PADS_X = 153  # a column of background between pads 1 and 2


class App:
    def __init__(self, binary, display, work, extra):
        # The library's own log names the period it runs with.
        env = dict(os.environ, DISPLAY=display, ALSOFT_LOGLEVEL="3")
        self.log_path = os.path.join(work, "app.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            [binary, "--start-screen", "room_1_sharqy_1", "--ads", "never",
             "--storage", os.path.join(work, "storage")] + extra,
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        wid = subprocess.check_output(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^rhythmpads$"],
            env=env, timeout=30).split()[0]
        shell = subprocess.check_output(["xdotool", "getwindowgeometry", "--shell", wid],
                                        env=env).decode()
        geo = dict(line.split("=") for line in shell.split())
        self.x, self.y = int(geo["X"]), int(geo["Y"])
        self.w, self.h = int(geo["WIDTH"]), int(geo["HEIGHT"])
        self.scale = min(self.w / DESIGN_W, self.h / DESIGN_H)
        self.off_x = (self.w - DESIGN_W * self.scale) / 2
        self.off_y = (self.h - DESIGN_H * self.scale) / 2

    def screen_point(self, design_x, design_y):
        return (self.x + self.off_x + design_x * self.scale,
                self.y + self.off_y + design_y * self.scale)

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime, all threads

    def log_text(self):
        self.log.flush()
        with open(self.log_path) as log:
            return log.read()

    def underruns(self):
        counts = re.findall(r"ran dry \((\d+) so far\)", self.log_text())
        return int(counts[-1]) if counts else 0

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


class PipeReader(threading.Thread):
    """Reads a named pipe until its writer closes it, noting the moment at
    which each piece arrived."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        if not os.path.exists(path):
            os.mkfifo(path)
        self.data = bytearray()
        self.steps = []  # (monotonic time, bytes so far)

    def run(self):
        fd = os.open(self.path, os.O_RDONLY)  # waits for the writer
        try:
            while piece := os.read(fd, 1 << 16):
                now = time.monotonic()
                self.data += piece
                self.steps.append((now, len(self.data)))
        finally:
            os.close(fd)


def measure_cpu(app, seconds):
    start_cpu, start = app.cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    return 100 * (app.cpu_seconds() - start_cpu) / (time.monotonic() - start)


def click(display, app, design_point, hold=0.06):
    display.move(*app.screen_point(*design_point))
    pressed = display.button(True)
    time.sleep(hold)
    display.button(False)
    return pressed


def drag(display, app, seconds):
    """Up and down continuously at 120 motion events a second. The point
    grabbed stays under the finger, so the finger starts low and goes up to
    scroll the screen down, and back."""
    x = GAP_BETWEEN_PADS_X
    top, bottom = 470, 1150
    display.move(*app.screen_point(x, bottom))
    display.button(True)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        phase = ((time.monotonic() - start) / 1.2) % 1.0  # 1.2 s up and down
        y = bottom - (bottom - top) * (2 * phase if phase < 0.5 else 2 - 2 * phase)
        display.move(*app.screen_point(x, y))
        time.sleep(1 / 120)
    display.move(*app.screen_point(x, bottom))  # back to the top of the screen
    time.sleep(0.1)
    display.button(False)


def read_wave(data):
    fmt = data.index(b"fmt ")
    tag, channels, rate, _, block_align, bits = struct.unpack("<HHIIHH", data[fmt + 8: fmt + 24])
    data_at = data.index(b"data", fmt) + 8
    if rate != RATE:
        raise RuntimeError(f"wave file at {rate} Hz")
    is_float = bits == 32 and (tag == 3 or tag == 0xFFFE)
    if not is_float and bits != 16:
        raise RuntimeError(f"wave format with {bits} bits is not handled")
    body = data[data_at:]
    frames = len(body) // block_align
    code = "f" if is_float else "h"
    scale = 1.0 if is_float else 1 / 32768
    samples = struct.unpack(f"<{frames * channels}{code}", body[:frames * block_align])
    mono = [max(abs(samples[i * channels + c]) for c in range(channels)) * scale
            for i in range(frames)]
    return data_at, block_align, mono


# A writer that starts anew after a rest seems to have started this much
# later than before; lateness within one run of the writer stays far below.
RESTART_GAP = 0.25


class WriterRuns:
    """When the wave writer started each of its runs, as the monotonic time
    of sample 0 on that run's clock, and the median lateness of its blocks
    after their due time."""

    def __init__(self, steps, data_at, block_align, period):
        self.period = period
        points = []  # (block, writer start implied by the write)
        for seen, size in steps:
            if size <= data_at or size % 4096 != 0:
                continue  # only the buffer's flushes mark a known block
            block = (size - data_at) // block_align // period
            points.append((block, seen - (block + 1) * period / RATE))
        if len(points) < 10:
            raise RuntimeError("the wave writer wrote too seldom to time it")
        runs = [[points[0]]]
        for point in points[1:]:
            if point[1] - runs[-1][-1][1] > RESTART_GAP:
                runs.append([])
            runs[-1].append(point)
        self.runs = []  # (last block written, start)
        late = []
        for run in runs:
            start = min(implied for _, implied in run)
            self.runs.append((run[-1][0], start))
            late += [implied - start for _, implied in run]
        self.lateness = statistics.median(late)

    def first_sample_after(self, moment):
        """The sample index the writer reached at `moment`, on the run that
        was going then or, during a rest, the run that came next."""
        for last_block, start in self.runs:
            index = int((moment - start) * RATE)
            if index < (last_block + 1) * self.period:
                return max(0, index)
        return int((moment - self.runs[-1][1]) * RATE)

    def mixed_at(self, sample):
        """The moment the writer mixed the block holding `sample`."""
        block = sample // self.period
        start = next((s for last, s in self.runs if block <= last), self.runs[-1][1])
        return start + (block + 1) * self.period / RATE + self.lateness


def press_to_sound(runs, mono, presses):
    """Milliseconds from each press to the mixing of its first sound."""
    latencies = []
    for pressed in presses:
        first = max(0, runs.first_sample_after(pressed) - RATE // 100)
        onset = next((i for i in range(first, len(mono)) if mono[i] > 1e-3), None)
        if onset is None:
            raise RuntimeError("a press made no sound")
        latencies.append(1000 * (runs.mixed_at(onset) - pressed))
    return latencies


def summary(latencies):
    return (f"median {statistics.median(latencies):.1f} ms, worst {max(latencies):.1f} ms  "
            f"({', '.join(f'{x:.1f}' for x in latencies)})")


class TraceTimes(threading.Thread):
    """Reads the app's trace from a named pipe, noting when each frame's line
    arrived: the gaps between them are the frame times."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        os.mkfifo(path)
        self.arrivals = []

    def run(self):
        fd = os.open(self.path, os.O_RDONLY)  # waits for the app
        try:
            while piece := os.read(fd, 1 << 20):
                now = time.monotonic()
                self.arrivals += [now] * piece.count(b"\n")
        finally:
            os.close(fd)

    def longest_frame(self, start, end):
        times = [t for t in self.arrivals if start <= t <= end]
        return max((b - a for a, b in zip(times, times[1:])), default=0.0)


def first_press(args):
    """The first press of pad 1 while its recording (args.first_press_of, a
    long one) is still being decoded: press to sound, and the longest frame
    from half a second before the press to a second after its sound."""
    folder = os.path.join(args.work, "storage", "recordings")
    os.makedirs(folder, exist_ok=True)
    extension = os.path.splitext(args.first_press_of)[1]
    os.symlink(os.path.abspath(args.first_press_of), os.path.join(folder, "r1_s1" + extension))
    wave_path = os.path.join(args.work, "out.wav")
    writer = PipeReader(wave_path)
    writer.start()
    trace = TraceTimes(os.path.join(args.work, "trace.jsonl"))
    trace.start()
    display = x11_probe.Display(args.display)
    app = App(args.app, args.display, args.work,
              args.app_args + ["--trace", trace.path])
    try:
        while not trace.arrivals:
            time.sleep(0.01)
        shown = trace.arrivals[0]
        time.sleep(0.2)
        pressed = click(display, app, PAD_1)
        time.sleep(3)
        log = app.log_text()
    finally:
        app.stop()
        writer.join(timeout=10)
        trace.join(timeout=10)
        display.close()
    period = int(re.findall(r'Found period_size = "(\d+)"', log)[-1])
    data_at, block_align, mono = read_wave(bytes(writer.data))
    runs = WriterRuns(writer.steps, data_at, block_align, period)
    latency = press_to_sound(runs, mono, [pressed])[0]
    sounded = pressed + latency / 1000
    cut = re.search(r"plays its first [^ ]+", log)
    print(f"recording: {args.first_press_of} ({cut.group(0) if cut else 'whole'})")
    print(f"pressed {1000 * (pressed - shown):.0f} ms after frame 0")
    print(f"press to sound: {latency:.1f} ms")
    print(f"longest frame around it: {1000 * trace.longest_frame(pressed - 0.5, sounded + 1):.1f} ms")
    print(f"longest frame after frame 0: {1000 * trace.longest_frame(shown, sounded + 1):.1f} ms")


class TraceLines(TraceTimes):
    """TraceTimes that also keeps each frame's practice and readout members."""

    def __init__(self, path):
        super().__init__(path)
        self.practice = []  # (arrival, practice member) a frame
        self.readout = []  # (arrival, readout member) a frame

    def run(self):
        fd = os.open(self.path, os.O_RDONLY)
        rest = b""
        try:
            while piece := os.read(fd, 1 << 20):
                now = time.monotonic()
                lines = (rest + piece).split(b"\n")
                rest = lines.pop()
                for line in lines:
                    self.arrivals.append(now)
                    frame = json.loads(line)
                    self.practice.append((now, frame.get("practice") or {}))
                    self.readout.append((now, frame.get("readout") or {}))
        finally:
            os.close(fd)


def sheet_point(control):
    """Design point of a practice sheet control's centre, the sheet open at
    the top of the view."""
    path = os.path.join(os.path.dirname(__file__), "..", "data", "practice_sheet.json")
    with open(path) as f:
        sheet = json.load(f)
    panel = sheet["panel"]
    c = next(c for c in sheet["controls"] if c["type"] == control)
    return (panel["x"] + c["x"] + c["width"] / 2, panel["top"] + c["y"] + c["height"] / 2)


def longest_zero_run(mono, start, end):
    longest = run = 0
    for v in mono[start:end]:
        run = run + 1 if v == 0 else 0
        longest = max(longest, run)
    return longest


def practice_change(args):
    """A change of tempo in the practice sheet while a practice loop plays:
    when it is heard, whether the loop played on without a gap, and the
    frames meanwhile from the app's own --frame-times record (the trace,
    read through a named pipe here, says when it rendered and sounded)."""
    wave_path = os.path.join(args.work, "out.wav")
    writer = PipeReader(wave_path)
    writer.start()
    trace = TraceLines(os.path.join(args.work, "trace.jsonl"))
    trace.start()
    display = x11_probe.Display(args.display)
    practice = [] if "--practice" in args.app_args else ["--practice", "bpm=80"]
    times_path = os.path.join(args.work, "frame_times.txt")
    app = App(args.app, args.display, args.work,
              args.app_args + practice + ["--trace", trace.path, "--frame-times", times_path])
    try:
        while not trace.arrivals:
            time.sleep(0.01)
        time.sleep(1)
        click(display, app, PAD_1)
        time.sleep(1.5)
        click(display, app, READOUT_STRIP)
        time.sleep(0.5)
        # The tap comes in the first half of a cycle, so that the next
        # boundary is more than a render and the output's lead away.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shown = trace.readout[-1][1] if trace.readout else {}
            if shown.get("steps") and 0 < shown["step"] <= shown["steps"] // 2:
                break
            time.sleep(0.005)
        changed = click(display, app, sheet_point("practice_tempo_down"))
        time.sleep(7)  # past the next cycle boundary (3 s a cycle at 80 BPM)
        log = app.log_text()
        underruns = app.underruns()
    finally:
        app.stop()
        writer.join(timeout=10)
        trace.join(timeout=10)
        display.close()
    frames = [(t, p) for t, p in trace.practice if t >= changed]
    asked = next((t for t, p in frames if p.get("rendering")), None)
    done = next((t for t, p in frames if asked and t > asked and not p.get("rendering")), None)
    before = frames[0][1].get("sounding_bpm") if frames else None
    heard = next((t for t, p in frames if p.get("sounding_bpm") != before), None)
    if asked is None or done is None or heard is None:
        raise RuntimeError("the change was not rendered and heard")
    period = int(re.findall(r'Found period_size = "(\d+)"', log)[-1])
    data_at, block_align, mono = read_wave(bytes(writer.data))
    runs = WriterRuns(writer.steps, data_at, block_align, period)
    start = runs.first_sample_after(changed)
    end = min(len(mono), runs.first_sample_after(heard) + RATE)
    print(f"practice: {' '.join(practice or args.app_args)}, a tap on the sheet's tempo down while it plays")
    print(f"render on its way: {1000 * (done - asked):.0f} ms (frames with rendering true)")
    print(f"heard {1000 * (heard - changed):.0f} ms after the tap "
          f"(sounding_bpm {before} -> {next(p for t, p in frames if t == heard)['sounding_bpm']})")
    shown = next((r for t, r in trace.readout if t >= changed), {})
    if shown.get("steps") and shown.get("bpm") and "/" in shown.get("meter", ""):
        number, unit = (int(n) for n in shown["meter"].split("/"))
        cycle_s = number * 4 / unit * 60 / shown["bpm"]
        left = (shown["steps"] - shown["step"]) / shown["steps"] * cycle_s
        print(f"at the tap the loop stood at step {shown['step']} of {shown['steps']}: "
              f"about {1000 * left:.0f} ms to its next cycle boundary, "
              f"{1000 * (left + cycle_s):.0f} ms to the one after")
    frames, _ = frame_times.read(times_path)
    for name, first, last in [("from the tap to a second after it was heard", changed, heard + 1),
                             ("in the second before the tap", changed - 1, changed),
                             ("while it rendered", asked, done)]:
        print(f"frames {name}:")
        print(frame_times.summary([f for f in frames if first <= f.begin <= last]))
    print(f"longest run of digital zero from the tap to a second after: "
          f"{longest_zero_run(mono, start, end)} samples")
    print(f"underruns: {underruns}")


def frames_while_rendering(args):
    """The window's frames while practice renders run on the worker thread,
    and while none runs, from the app's own --frame-times record (and with a
    trace to a file, when the app's options ask for one). Pad 1 plays at a
    practice tempo and the sheet opens; a quiet stretch with the loop
    playing; taps on the sheet's tempo, spaced so that the worker renders one
    loop after the other; then a quick burst of taps that queues renders,
    the sheet closed and a drag up and down, which draws every frame, first
    while those renders run and then with none."""
    wave_path = os.path.join(args.work, "out.wav")
    writer = PipeReader(wave_path)
    writer.start()
    display = x11_probe.Display(args.display)
    practice = [] if "--practice" in args.app_args else ["--practice", "bpm=80"]
    times_path = os.path.join(args.work, "frame_times.txt")
    app = App(args.app, args.display, args.work,
              args.app_args + practice + ["--frame-times", times_path])
    try:
        time.sleep(1)
        click(display, app, PAD_1)
        time.sleep(2)  # the first render is in and the loop sounds
        click(display, app, READOUT_STRIP)
        time.sleep(1)
        quiet = (time.monotonic(), time.monotonic() + args.seconds)
        time.sleep(args.seconds)
        taps = time.monotonic()
        for _ in range(args.taps):
            click(display, app, sheet_point("practice_tempo_down"))
            time.sleep(args.tap_every)
        time.sleep(1)
        burst = time.monotonic()
        for _ in range(args.burst):
            click(display, app, sheet_point("practice_tempo_up"), hold=0.03)
            time.sleep(0.03)
        click(display, app, sheet_point("practice_close"))
        time.sleep(0.1)
        dragged = time.monotonic()
        drag(display, app, 6)
        drag_end = time.monotonic()
        time.sleep(1)
        log = app.log_text()
        underruns = app.underruns()
        ended = time.monotonic()
    finally:
        app.stop()
        writer.join(timeout=10)
        display.close()
    if args.keep_frame_times:
        shutil.copyfile(times_path, args.keep_frame_times)
    frames, renders = frame_times.read(times_path)
    if not frames:
        raise RuntimeError("the app wrote no frame times")

    def between(start, end, rendering):
        return [f for f in frames if start <= f.begin <= end
                and frame_times.overlaps(f, renders) == rendering]

    period = int(re.findall(r'Found period_size = "(\d+)"', log)[-1])
    data_at, block_align, mono = read_wave(bytes(writer.data))
    runs = WriterRuns(writer.steps, data_at, block_align, period)
    lengths = [1000 * (end - start) for start, end in renders if start >= taps]
    print(f"practice: {' '.join(practice or args.app_args)}; "
          f"{len(os.sched_getaffinity(0))} cores for the display, the app and this bench; "
          f"app options: {' '.join(args.app_args) or 'none'}")
    print(f"renders after the first tap: {len(lengths)}, "
          f"{min(lengths, default=0):.0f}-{max(lengths, default=0):.0f} ms each")
    for name, start, end, rendering in [
            ("the sheet open, the loop playing, no render", *quiet, False),
            (f"taps on the sheet's tempo every {args.tap_every} s, a render running", taps, burst, True),
            ("a drag while the renders of a burst of taps run", dragged, drag_end, True),
            ("the same drag with no render", dragged, drag_end, False)]:
        print(f"{name}:")
        print(frame_times.summary(between(start, end, rendering)))
    print(f"longest run of digital zero from the first tap on: "
          f"{longest_zero_run(mono, runs.first_sample_after(taps), runs.first_sample_after(ended))} samples")
    print(f"underruns: {underruns}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--display", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--presses", type=int, default=12)
    parser.add_argument("--rested-presses", type=int, default=3)
    parser.add_argument("--rest", type=float, default=3, help="seconds of silence before those")
    parser.add_argument("--first-press-of", help="a recording for pad 1: time its first press")
    parser.add_argument("--practice-change", action="store_true",
                        help="time a change in the practice sheet while a loop plays")
    parser.add_argument("--frames-while-rendering", action="store_true",
                        help="the window's frames while practice renders run and while not")
    parser.add_argument("--keep-frame-times", help="a copy of the app's frame times here")
    parser.add_argument("--taps", type=int, default=20, help="taps on the tempo, each a render")
    parser.add_argument("--burst", type=int, default=40, help="quick taps before the drag")
    parser.add_argument("--tap-every", type=float, default=0.3, help="seconds between the taps")
    parser.add_argument("app_args", nargs="*")
    args = parser.parse_args()
    if args.first_press_of:
        return first_press(args)
    if args.practice_change:
        return practice_change(args)
    if args.frames_while_rendering:
        return frames_while_rendering(args)

    wave_path = os.path.join(args.work, "out.wav")
    writer = PipeReader(wave_path)
    writer.start()
    display = x11_probe.Display(args.display)
    app = App(args.app, args.display, args.work, args.app_args)
    results = {}
    try:
        time.sleep(2)  # start-up done, first frames drawn
        log = app.log_text()
        renderer = re.search(r"renderer: (.*)", log)
        period = re.findall(r'Found period_size = "(\d+)"', log)
        periods = re.findall(r'Found periods = "(\d+)"', log)
        if "Wave File Writer" not in log or not period:
            raise RuntimeError("the app did not open the wave writer:\n" + log)
        period = int(period[-1])
        print(f"renderer: {renderer.group(1) if renderer else '?'}")
        print(f"audio: wave writer, {period} frames x {periods[-1] if periods else '?'} periods")
        print(f"window: {app.w}x{app.h}")

        results["idle"] = measure_cpu(app, args.seconds)
        click(display, app, PAD_1)
        time.sleep(1)
        results["loop"] = measure_cpu(app, args.seconds)
        before = app.underruns()
        cpu_start, wall_start = app.cpu_seconds(), time.monotonic()
        drag(display, app, args.seconds)
        results["drag"] = 100 * (app.cpu_seconds() - cpu_start) / (time.monotonic() - wall_start)
        results["drag_underruns"] = app.underruns() - before

        presses = []
        frame = 1 / 60
        for k in range(args.presses):
            click(display, app, STOP_BUTTON)
            time.sleep(0.35)  # the loop fades out and the mixer falls silent
            time.sleep(k * frame / args.presses)  # every phase of the frame in turn
            presses.append(click(display, app, PAD_1))
            time.sleep(0.45)
        click(display, app, STOP_BUTTON)
        time.sleep(0.3)

        # After a silence long enough for the audio device to rest.
        rested = []
        for k in range(args.rested_presses):
            click(display, app, STOP_BUTTON)
            time.sleep(args.rest + k * frame / args.rested_presses)
            rested.append(click(display, app, PAD_1))
            time.sleep(0.45)
        click(display, app, STOP_BUTTON)
        time.sleep(0.3)
        results["underruns"] = app.underruns()
    finally:
        app.stop()
        writer.join(timeout=10)
        display.close()

    data_at, block_align, mono = read_wave(bytes(writer.data))
    runs = WriterRuns(writer.steps, data_at, block_align, period)
    latencies = press_to_sound(runs, mono, presses)
    after_rest = press_to_sound(runs, mono, rested)

    print(f"cpu, nothing moving:          {results['idle']:.1f}% of a core")
    print(f"cpu, a loop playing:          {results['loop']:.1f}%")
    print(f"cpu, dragging up and down:    {results['drag']:.1f}%")
    print(f"press to sound, {len(latencies)} presses:  {summary(latencies)}")
    print(f"press to sound after a rest, {len(after_rest)} presses:  {summary(after_rest)}")
    print(f"underruns: {results['drag_underruns']} during the drag, "
          f"{results['underruns']} in the whole run")
    print(f"wave writer blocks mixed {1000 * runs.lateness:.2f} ms after due (median)")


if __name__ == "__main__":
    sys.exit(main())
