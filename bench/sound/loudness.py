"""EBU R128 loudness and true peak through libebur128."""

import ctypes
import ctypes.util

import numpy as np

MODE_I = (1 << 2) | 1
MODE_TRUE_PEAK = (1 << 5) | (1 << 4) | 1

_lib = None


def _library():
    global _lib
    if _lib is None:
        path = ctypes.util.find_library("ebur128") or "libebur128.so.1"
        lib = ctypes.CDLL(path)
        lib.ebur128_init.restype = ctypes.c_void_p
        lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
        lib.ebur128_add_frames_double.argtypes = [
            ctypes.c_void_p,
            ctypes.POINTER(ctypes.c_double),
            ctypes.c_size_t,
        ]
        lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        lib.ebur128_loudness_window.argtypes = [
            ctypes.c_void_p,
            ctypes.c_ulong,
            ctypes.POINTER(ctypes.c_double),
        ]
        lib.ebur128_true_peak.argtypes = [
            ctypes.c_void_p,
            ctypes.c_uint,
            ctypes.POINTER(ctypes.c_double),
        ]
        _lib = lib
    return _lib


def measure(samples, rate=48000, channels=1):
    """(integrated loudness LUFS, true peak dBTP, loudness over the whole file LUFS).

    samples: float array, frames x channels (or 1-D for mono). The last figure
    is the loudness of the file's own length, given for sounds no longer than
    the 400 ms blocks of the integrated measure (a click), NaN otherwise.
    """
    lib = _library()
    x = np.ascontiguousarray(np.asarray(samples, dtype=np.float64).reshape(-1, channels))
    state = ctypes.c_void_p(lib.ebur128_init(channels, rate, MODE_I | MODE_TRUE_PEAK))
    if not state:
        raise RuntimeError("ebur128_init failed")
    try:
        # The momentary window holds 400 ms; widening it makes every block slow.
        window_ms = max(1, int(len(x) * 1000 // rate))
        # Fed in blocks of 100 ms: one call with a whole long file is far slower.
        for start in range(0, len(x), rate // 10):
            block = np.ascontiguousarray(x[start : start + rate // 10])
            ptr = block.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
            if lib.ebur128_add_frames_double(state, ptr, len(block)) != 0:
                raise RuntimeError("ebur128_add_frames_double failed")
        integrated, whole, peak = ctypes.c_double(), ctypes.c_double(), 0.0
        lib.ebur128_loudness_global(state, ctypes.byref(integrated))
        if (
            window_ms > 400
            or lib.ebur128_loudness_window(state, window_ms, ctypes.byref(whole)) != 0
        ):
            whole.value = float("nan")
        for ch in range(channels):
            tp = ctypes.c_double()
            lib.ebur128_true_peak(state, ch, ctypes.byref(tp))
            peak = max(peak, tp.value)
        return integrated.value, 20 * np.log10(max(peak, 1e-12)), whole.value
    finally:
        lib.ebur128_destroy(ctypes.byref(state))


def measure_loop(samples, rate=48000, seconds=60.0):
    """(integrated loudness LUFS, true peak dBTP) of a loop as it plays.

    The loop is measured repeated to at least `seconds` (three times at
    least), so the 400 ms blocks see every part of the ring and the seam
    alike, and the figure no longer depends on where the file starts.
    """
    x = np.asarray(samples, dtype=np.float64)
    copies = max(3, int(np.ceil(seconds * rate / max(len(x), 1))))
    lufs, peak, _ = measure(np.tile(x, copies), rate)
    return lufs, peak
