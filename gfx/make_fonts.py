#!/usr/bin/env python3
"""Turns two PSF1 console fonts into a freestanding C++ header of 256 glyphs
each, indexed by code page 866 byte.

usage: make_fonts.py FONT8x8.psf.gz FONT8x16.psf.gz OUT_DIR
writes OUT_DIR/gfx/fonts.h
"""
import gzip
import os
import sys

# Code page 866 byte -> Unicode. 0x01-0x1F and 0x7F are the PC ROM symbols,
# which is what a glyph shows for those bytes on the screen.
CP866 = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  # 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  # 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  # 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  # 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  # 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  # 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  # 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  # 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  # 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  # 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  # 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  # 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  # 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  # 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  # 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  # 78
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  # 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  # 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  # 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  # 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  # A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  # A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  # B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  # B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  # C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  # C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  # D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  # D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  # E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  # E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  # F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  # F8
]
assert len(CP866) == 256


def is_control(byte):
    return byte < 0x20 or byte == 0x7F


def load_psf1(path, height):
    with gzip.open(path, "rb") as f:
        data = f.read()
    if len(data) < 4 or data[0] != 0x36 or data[1] != 0x04:
        sys.exit(f"{path}: not a PSF1 font")
    mode, charsize = data[2], data[3]
    if charsize != height:
        sys.exit(f"{path}: glyphs are 8x{charsize}, expected 8x{height}")
    count = 512 if mode & 0x01 else 256
    if not mode & 0x06:
        sys.exit(f"{path}: font has no Unicode table")
    glyphs_end = 4 + count * charsize
    if len(data) < glyphs_end:
        sys.exit(f"{path}: truncated glyph data")
    glyphs = [data[4 + i * charsize: 4 + (i + 1) * charsize] for i in range(count)]

    # Unicode table: per glyph, 16-bit code points up to 0xFFFF; after 0xFFFE
    # come combining sequences, which a single byte never maps to.
    by_unicode = {}
    pos, glyph, in_sequence = glyphs_end, 0, False
    while glyph < count and pos + 1 < len(data):
        code = data[pos] | data[pos + 1] << 8
        pos += 2
        if code == 0xFFFF:
            glyph, in_sequence = glyph + 1, False
        elif code == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            by_unicode.setdefault(code, glyph)
    return glyphs, by_unicode


def block_glyph(code, height, glyph_of):
    """The block elements some console fonts leave out, drawn as the PC ROM
    draws them; None for any other character."""
    half = height // 2
    if code == 0x2580:  # upper half
        return bytes([0xFF] * half + [0] * (height - half))
    if code == 0x2584:  # lower half
        return bytes([0] * half + [0xFF] * (height - half))
    if code == 0x258C:  # left half
        return bytes([0xF0] * height)
    if code == 0x2590:  # right half
        return bytes([0x0F] * height)
    if code == 0x2593:  # dark shade: the light shade inverted
        light = glyph_of(0x2591)
        return None if light is None else bytes(~r & 0xFF for r in light)
    return None


def cp866_glyphs(path, height):
    glyphs, by_unicode = load_psf1(path, height)

    def glyph_of(code):
        return glyphs[by_unicode[code]] if code in by_unicode else None

    blank = bytes(height)
    table = []
    for byte, code in enumerate(CP866):
        glyph = None if byte == 0 else glyph_of(code) or block_glyph(code, height, glyph_of)
        if glyph is None and byte != 0 and not is_control(byte):
            sys.exit(f"{path}: no glyph for CP866 0x{byte:02X} (U+{code:04X})")
        table.append(glyph or blank)
    return table


def c_array(name, table, height):
    lines = [f"static const uint8_t {name}[256][{height}] = {{"]
    for byte, rows in enumerate(table):
        cells = ", ".join(f"0x{r:02x}" for r in rows)
        lines.append(f"    {{{cells}}},  // {byte:02X}")
    lines.append("};")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    font8, font16, out_dir = sys.argv[1:]
    out = os.path.join(out_dir, "gfx")
    os.makedirs(out, exist_ok=True)

    fonts = "\n".join([
        "// Generated by gfx/make_fonts.py from the console-setup fonts; do not edit.",
        "// Glyphs indexed by code page 866 byte, one byte a pixel row, MSB leftmost.",
        "#pragma once",
        "#include <stdint.h>",
        "",
        "namespace gfx {",
        "",
        c_array("font8x8", cp866_glyphs(font8, 8), 8),
        "",
        c_array("font8x16", cp866_glyphs(font16, 16), 16),
        "",
        "}  // namespace gfx",
        "",
    ])
    with open(os.path.join(out, "fonts.h"), "w", encoding="utf-8") as f:
        f.write(fonts)


if __name__ == "__main__":
    main()
