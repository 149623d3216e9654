"""A window's pixels read straight from its X server (libX11 through ctypes),
as the screen tests' quick look between keys: a DOSBox capture (Ctrl+F5)
takes a frame and a file, this a few milliseconds."""

import ctypes
import ctypes.util

import png_indices


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, all that is read here.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class _XWindowAttributes(ctypes.Structure):
    # Only the size is read; the rest is room for what Xlib writes after it.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_byte * 256)]


_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(_XWindowAttributes)]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    return lib


_x11 = None
# A window that goes, or changes size, between the two calls is an empty
# look, not the end of the test (Xlib's default handler exits).
_ignore = _ERROR_HANDLER(lambda display, event: 0)


class Look:
    """What a window showed: its size and 32-bit pixels, blue first."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def shows(self, planes):
        """Whether it shows the screen whose colour planes `planes` gives."""
        width, height, blue, green, red = planes
        return ((self.width, self.height) == (width, height)
                and self.data[0::4] == blue and self.data[1::4] == green and self.data[2::4] == red)

    def screen(self):
        """As a png_indices.Screen, for a difference image."""
        pixels = bytearray(self.width * self.height)
        for i in range(len(pixels)):
            rgb = (self.data[4 * i + 2], self.data[4 * i + 1], self.data[4 * i])
            pixels[i] = png_indices.INDEX_OF.get(rgb, png_indices.NOT_VGA)
        return png_indices.Screen(self.width, self.height, pixels)


def planes(screen):
    """A screen of VGA indices as the blue, green and red planes a Look is
    compared with (a colour none of the sixteen matches no pixel)."""
    tables = []
    for channel in (2, 1, 0):
        table = bytearray(256)
        for i, rgb in enumerate(png_indices.VGA_COLOURS):
            table[i] = rgb[channel]
        tables.append(bytes(table))
    pixels = bytes(screen.pixels)
    blue, green, red = (pixels.translate(t) for t in tables)
    # NOT_VGA comes out black: make its blue impossible for a black pixel.
    if png_indices.NOT_VGA in pixels:
        blue = bytes(1 if p == png_indices.NOT_VGA else b for p, b in zip(pixels, blue))
    return screen.width, screen.height, blue, green, red


class Viewer:
    """One connection to a display, for many looks at a window on it."""

    def __init__(self, display_name):
        global _x11
        if _x11 is None:
            _x11 = _load()
            _x11.XSetErrorHandler(_ignore)
        self.display = _x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise OSError("cannot open display %s" % display_name)

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None

    def look(self, window):
        """The window's pixels now, or None when they cannot be read."""
        attributes = _XWindowAttributes()
        if not _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        width, height = attributes.width, attributes.height
        image = _x11.XGetImage(self.display, window, 0, 0, width, height, _ALL_PLANES, _ZPIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32 or im.byte_order != 0:  # 32-bit, least significant byte first
                return None
            row = width * 4
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            if im.bytes_per_line != row:
                raw = b"".join(raw[y * im.bytes_per_line:y * im.bytes_per_line + row] for y in range(height))
            return Look(width, height, raw)
        finally:
            _x11.XDestroyImage(image)
