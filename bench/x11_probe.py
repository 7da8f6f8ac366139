"""Pointer input and screenshots on an X display through libX11 and libXtst.

Used by bench/window.sh. The presses go through the XTEST extension, as
xdotool's do, but from this process, so that the moment of each press is
known to a fraction of a millisecond (starting an xdotool per press costs
milliseconds of its own). Needs only the libraries and Python's standard
library.
"""

import ctypes
import struct
import time
import zlib

_X = ctypes.CDLL("libX11.so.6")
_XTST = ctypes.CDLL("libXtst.so.6")

_X.XOpenDisplay.restype = ctypes.c_void_p
_X.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X.XDefaultRootWindow.restype = ctypes.c_ulong
_X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X.XGetImage.restype = ctypes.c_void_p
_X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                         ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_X.XFree.argtypes = [ctypes.c_void_p]
_XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
_XTST.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]

_ZPIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, enough to read a ZPixmap.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Display:
    def __init__(self, name):
        self._d = _X.XOpenDisplay(name.encode())
        if not self._d:
            raise RuntimeError(f"cannot open display {name}")
        self._root = _X.XDefaultRootWindow(self._d)

    def close(self):
        _X.XCloseDisplay(self._d)

    def move(self, x, y):
        _XTST.XTestFakeMotionEvent(self._d, -1, int(x), int(y), 0)
        _X.XSync(self._d, 0)

    def button(self, down):
        """Presses or releases button 1; returns the monotonic time, in s,
        at which the server had taken the event."""
        _XTST.XTestFakeButtonEvent(self._d, 1, 1 if down else 0, 0)
        _X.XSync(self._d, 0)
        return time.monotonic()

    def screenshot(self, x, y, w, h):
        """RGB rows of the screen area, as bytes."""
        image_ptr = _X.XGetImage(self._d, self._root, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not image_ptr:
            raise RuntimeError("XGetImage failed")
        image = _XImage.from_address(image_ptr)
        if image.bits_per_pixel != 32:
            raise RuntimeError(f"{image.bits_per_pixel} bits per pixel is not handled")
        raw = ctypes.string_at(image.data, image.bytes_per_line * h)
        stride = image.bytes_per_line
        rows = []
        for row in range(h):
            line = raw[row * stride: row * stride + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        # What XDestroyImage does for an image that XGetImage made.
        _X.XFree(ctypes.c_void_p(image.data))
        _X.XFree(ctypes.c_void_p(image_ptr))
        return rows


def write_png(path, rows, width):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))
