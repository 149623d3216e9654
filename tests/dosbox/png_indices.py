"""640x480 screens as VGA colour indices, read from PNG files with the
standard library alone: DOSBox's captures and the host's screenshots are both
palette PNGs, but their palettes need not be in the same order, so pixels are
compared by the colour they show, mapped to the 16 mode-12h colours."""

import struct
import zlib

VGA_COLOURS = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xaa), (0x00, 0xaa, 0x00), (0x00, 0xaa, 0xaa),
    (0xaa, 0x00, 0x00), (0xaa, 0x00, 0xaa), (0xaa, 0x55, 0x00), (0xaa, 0xaa, 0xaa),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xff), (0x55, 0xff, 0x55), (0x55, 0xff, 0xff),
    (0xff, 0x55, 0x55), (0xff, 0x55, 0xff), (0xff, 0xff, 0x55), (0xff, 0xff, 0xff),
]
INDEX_OF = {rgb: i for i, rgb in enumerate(VGA_COLOURS)}
NOT_VGA = 255  # a colour none of the sixteen


class Screen:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, width, height, bpp, stride):
    rows = []
    prev = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                upleft = prev[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + _paeth(left, up, upleft)) & 0xFF
            elif kind != 0:
                raise ValueError("bad PNG filter %d" % kind)
        rows.append(row)
        prev = row
    return rows


def read(path):
    """The screen as a Screen of VGA indices (NOT_VGA for other colours)."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at = 8
    idat = b""
    palette = []
    header = None
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if interlace:
        raise ValueError("%s: interlaced PNGs are not read" % path)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if colour_type != 3 and depth != 8:
        raise ValueError("%s: only 8-bit colour or palette PNGs are read" % path)
    bits = depth * channels
    stride = (width * bits + 7) // 8
    rows = _unfilter(zlib.decompress(idat), width, height, max(1, bits // 8), stride)
    pixels = bytearray(width * height)
    lookup = [INDEX_OF.get(rgb, NOT_VGA) for rgb in palette]
    for y, row in enumerate(rows):
        out = y * width
        if colour_type == 3:
            if depth == 8:
                values = row
            else:
                per_byte = 8 // depth
                mask = (1 << depth) - 1
                values = [(row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                          for x in range(width)]
            for x in range(width):
                v = values[x]
                pixels[out + x] = lookup[v] if v < len(lookup) else NOT_VGA
        else:
            for x in range(width):
                p = row[x * channels:x * channels + 3] if channels >= 3 else bytes([row[x * channels]] * 3)
                pixels[out + x] = INDEX_OF.get(tuple(p), NOT_VGA)
    return Screen(width, height, pixels)


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def differences(a, b):
    """Positions (x, y) where two screens differ; all if their sizes differ."""
    if (a.width, a.height) != (b.width, b.height):
        return None
    w = a.width
    return [(i % w, i // w) for i in range(len(a.pixels)) if a.pixels[i] != b.pixels[i]]


def write_diff(path, expected, actual):
    """An RGB PNG: matching pixels dimmed, differing ones red (expected lit,
    actual dark) or yellow (actual lit, expected dark)."""
    w, h = expected.width, expected.height
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            e = expected.pixels[y * w + x]
            g = actual.pixels[y * w + x] if y * w + x < len(actual.pixels) else NOT_VGA
            if e == g:
                r, gg, b = VGA_COLOURS[e] if e < 16 else (128, 0, 128)
                raw += bytes((r // 4, gg // 4, b // 4))
            elif e != 0:
                raw += b"\xff\x00\x00"
            else:
                raw += b"\xff\xff\x00"
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(_chunk(b"IEND", b""))
