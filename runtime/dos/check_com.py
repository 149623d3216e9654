#!/usr/bin/env python3
"""Checks a linked .COM against the ELF image it was made from.

  check_com.py IMAGE.elf PROGRAM.COM

Fails (status 1, one line per fault on stderr) when
  - a relocation of the image refers to a symbol that is undefined, lies in a
    section the image does not load, or (for an absolute address) resolves
    outside the program's segment [0x100, 0x10000): a reference to a copy the
    link discarded lands at 0, in the PSP;
  - the .COM's bytes differ from the bytes the ELF image loads at 0x100.
The image must be linked with --emit-relocs, so that its relocations are kept.
"""
import struct
import sys

LOAD_ADDRESS = 0x100
SEGMENT_END = 0x10000

SHT_SYMTAB, SHT_NOBITS, SHT_REL = 2, 8, 9
SHF_ALLOC = 0x2
SHN_UNDEF, SHN_ABS = 0, 0xFFF1
R_386_32, R_386_PC32, R_386_16, R_386_PC16 = 1, 2, 20, 21
ABSOLUTE = {R_386_32: 4, R_386_16: 2}
RELATIVE = {R_386_PC32, R_386_PC16}


class Elf:
    def __init__(self, data):
        if data[:4] != b"\x7fELF" or data[4] != 1 or data[5] != 1:
            raise ValueError("not a 32-bit little-endian ELF file")
        self.data = data
        shoff, = struct.unpack_from("<I", data, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x2E)
        self.sections = []
        for i in range(shnum):
            name, kind, flags, addr, offset, size, link, info, _, entsize = struct.unpack_from(
                "<IIIIIIIIII", data, shoff + i * shentsize)
            self.sections.append(dict(name=name, type=kind, flags=flags, addr=addr, offset=offset,
                                      size=size, link=link, info=info, entsize=entsize))
        names = self.sections[shstrndx]
        for s in self.sections:
            s["name"] = self._string(names, s["name"])

    def _string(self, table, index):
        start = table["offset"] + index
        return self.data[start:self.data.index(b"\0", start)].decode()

    def contents(self, section):
        return self.data[section["offset"]:section["offset"] + section["size"]]

    def symbols(self):
        table = next((s for s in self.sections if s["type"] == SHT_SYMTAB), None)
        if table is None:
            return []
        strings = self.sections[table["link"]]
        out = []
        for i in range(table["size"] // 16):
            name, value, size, info, _, shndx = struct.unpack_from(
                "<IIIBBH", self.data, table["offset"] + i * 16)
            out.append(dict(name=self._string(strings, name) or "(section)", value=value,
                            size=size, shndx=shndx))
        return out

    def loaded(self):
        return [s for s in self.sections
                if s["flags"] & SHF_ALLOC and s["type"] != SHT_NOBITS and s["size"] > 0]


def image_bytes(elf):
    """The bytes the image loads from LOAD_ADDRESS on, gaps zero-filled."""
    loaded = elf.loaded()
    if not loaded:
        return b""
    end = max(s["addr"] + s["size"] for s in loaded)
    image = bytearray(end - LOAD_ADDRESS)
    for s in loaded:
        image[s["addr"] - LOAD_ADDRESS:s["addr"] - LOAD_ADDRESS + s["size"]] = elf.contents(s)
    return bytes(image)


def function_at(symbols, address):
    best = None
    for sym in symbols:
        if sym["size"] and sym["value"] <= address < sym["value"] + sym["size"]:
            best = sym["name"]
    return best or "?"


def check(elf, com):
    faults = []
    symbols = elf.symbols()
    image = image_bytes(elf)
    for rel in elf.sections:
        if rel["type"] != SHT_REL:
            continue
        target = elf.sections[rel["info"]]
        if not target["flags"] & SHF_ALLOC:
            continue
        body = elf.contents(rel)
        for i in range(len(body) // 8):
            offset, info = struct.unpack_from("<II", body, i * 8)
            kind, sym = info & 0xFF, symbols[info >> 8] if info >> 8 < len(symbols) else None
            where = "0x%04x in %s (%s)" % (offset, target["name"], function_at(symbols, offset))
            if sym is None or sym["shndx"] == SHN_UNDEF:
                faults.append("%s: reference to an undefined symbol" % where)
                continue
            if sym["shndx"] != SHN_ABS and not elf.sections[sym["shndx"]]["flags"] & SHF_ALLOC:
                faults.append("%s: reference to %s in %s, which is not loaded"
                              % (where, sym["name"], elf.sections[sym["shndx"]]["name"]))
                continue
            if kind in ABSOLUTE and sym["shndx"] != SHN_ABS and target["type"] != SHT_NOBITS:
                width = ABSOLUTE[kind]
                at = offset - LOAD_ADDRESS
                value = int.from_bytes(image[at:at + width], "little")
                if not LOAD_ADDRESS <= value < SEGMENT_END:
                    faults.append("%s: reference to %s resolves to 0x%x, outside the program"
                                  % (where, sym["name"], value))
            elif kind not in ABSOLUTE and kind not in RELATIVE:
                faults.append("%s: relocation type %d is not expected in a .COM" % (where, kind))
    if com != image:
        if len(com) != len(image):
            faults.append(".COM is %d bytes, the image loads %d" % (len(com), len(image)))
        for i, (a, b) in enumerate(zip(com, image)):
            if a != b:
                address = i + LOAD_ADDRESS
                faults.append(".COM differs from the image at 0x%04x (%s): %02x, image %02x"
                              % (address, function_at(symbols, address), a, b))
                break
    return faults


def main(argv):
    if len(argv) != 3:
        print("usage: check_com.py IMAGE.elf PROGRAM.COM", file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        elf = Elf(f.read())
    with open(argv[2], "rb") as f:
        com = f.read()
    faults = check(elf, com)
    name = argv[2].rsplit("/", 1)[-1]
    for fault in faults:
        print("%s: %s" % (name, fault), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
