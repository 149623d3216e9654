#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ from the test fixtures.

The targets read their input with libFuzzer's FuzzedDataProvider: byte
strings from the front, numbers from the back (the last byte first, a 16-bit
number high byte first). Input keeps the two ends apart and joins them.
Run from anywhere; the corpora are committed, this only remakes them.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")


class Input:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target consumes it

    def u8(self, v):
        self.back.append(v & 0xFF)

    def u16(self, v):
        self.back += bytes([(v >> 8) & 0xFF, v & 0xFF])

    def data(self, b):
        self.front += b

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def untagged(b):
    return b[:-128] if b[-128:-125] == b"TAG" else b


# Wire operations, as fuzz/wire_ops.cpp numbers them.
RAW_DATA, RAW_CONTROL, READ, PASS, SCI_WRITE, SCI_READ, PACED, BURST, HARD_RESET, SOFT_RESET, SINE_ON, SINE_OFF = range(12)


class Wire(Input):
    def __init__(self, setup):
        super().__init__()
        self.u8(setup)

    def op(self, code, *args):
        self.u8(code)
        for a in args:
            self.u8(a)

    def sci_write(self, reg, value):
        self.op(SCI_WRITE, reg)
        self.u16(value)

    def stream(self, b, paced=True):
        for i in range(0, len(b), 256):
            chunk = b[i:i + 256]
            self.op(PACED if paced else BURST, len(chunk) - 1)
            self.data(chunk)

    def pass_us(self, shift, extra=0):
        self.op(PASS, shift, extra)


def wire_seeds():
    seeds = {}
    w = Wire(0)
    w.sci_write(11, 0x2020)
    w.op(SCI_READ, 11)
    w.sci_write(0, 0x0081)
    w.op(SCI_READ, 0)
    w.op(SOFT_RESET)
    w.stream(fixture("mono-8k-vbr.mp3")[:1536])
    w.pass_us(19)
    w.op(SCI_READ, 4)
    seeds["decode-8k"] = w.bytes()

    w = Wire(0)
    w.op(SINE_ON, 0x3E - 48)
    w.pass_us(17)
    w.op(READ, 1)
    w.op(SINE_OFF)
    w.op(SCI_READ, 3)
    seeds["sine"] = w.bytes()

    w = Wire(1)  # cold board, two microseconds a port access
    w.op(HARD_RESET)
    w.op(SOFT_RESET)
    w.sci_write(3, 0x9BF7)
    w.stream(fixture("stereo-44k-128.mp3")[:1024])
    w.stream(fixture("stereo-44k-128.mp3")[1024:1280], paced=False)
    w.op(RAW_DATA, 0x3F)
    w.op(RAW_DATA, 0x2F)
    w.op(RAW_CONTROL, 0x00)
    w.op(RAW_CONTROL, 0x01)
    w.op(SCI_READ, 0)
    seeds["cold-44k"] = w.bytes()

    w = Wire(0)
    w.stream(fixture("stereo-22k-64-id3.mp3")[:1280])
    w.pass_us(20)
    seeds["id3-22k"] = w.bytes()
    return seeds


KEYS = ["Esc", "1", "Up", "Down", "I", "U", "K", "L", "O", "P", "2", "Enter"]


def keys(inp, presses):
    """presses: (name, 20 ms steps after the last one's end, hold in 10 ms - 1; 0 on the last: held)"""
    inp.u8(len(presses))
    for name, at, hold in presses:
        inp.u8(KEYS.index(name))
        inp.u8(at)
        inp.u8(hold)


def stream_seeds():
    seeds = {}
    for name, body, presses in [
        ("vbr-8k", fixture("mono-8k-vbr.mp3"), []),
        ("short-44k-volume", untagged(fixture("stereo-44k-128.mp3"))[:1500], [("I", 5, 10), ("P", 5, 10)]),
        ("one-frame-16k", fixture("mono-16k-32.mp3")[:160], []),
        ("id3-esc", fixture("stereo-22k-64-id3.mp3")[:3000], [("Esc", 25, 0)]),
    ]:
        i = Input()
        keys(i, presses)
        i.data(body)
        seeds[name] = i.bytes()
    return seeds


def playlist_seeds():
    seeds = {}
    short = untagged(fixture("stereo-44k-128.mp3"))[:1500]
    tiny = fixture("mono-8k-vbr.mp3")[:900]
    for name, files, presses in [
        ("two-tagged", [(0, short, b"Title\0One"), (1, tiny, b"Two")], []),
        ("mixed", [(2, tiny, b"Three"), (5, b"plain text\n", None), (3, short, None)], []),
        ("down", [(0, short, b"A"), (1, short, b"B"), (2, tiny, b"C")], [("Down", 3, 5)]),
    ]:
        i = Input()
        keys(i, presses)
        i.u8(len(files) - 1)
        for index, body, tag in files:
            i.u8(index)
            i.u16(len(body))
            i.data(body)
            i.u8(1 if tag is not None else 0)
            if tag is not None:
                i.data(tag.ljust(125, b" ")[:125])
        seeds[name] = i.bytes()
    return seeds


def tag(title, artist, album=b"", year=b"", comment=b"", genre=0):
    return (b"TAG" + title.ljust(30, b" ") + artist.ljust(30, b" ") + album.ljust(30, b" ") +
            year.ljust(4, b" ") + comment.ljust(30, b" ") + bytes([genre]))


def tag_header_seeds():
    return {
        "mpeg1-tagged": fixture("stereo-44k-128.mp3")[:400] + tag(b"Song", b"Artist", b"Album", b"1999", b"", 17),
        "mpeg25-untagged": fixture("mono-8k-vbr.mp3")[:300],
        "id3v2-tagged": fixture("stereo-22k-64-id3.mp3")[:300] + tag(b"Title", b"Someone", genre=200),
        "refused": b"\xff\x10\x00" + bytes(200),
    }


def key_script_seeds():
    return {
        "taps": b"500ms Down 200ms Enter 3s Esc",
        "holds": b"+I 1.5s -I 250ms 2 1s shot:a.png dump:b.txt",
        "names": b"F1 LShift Space Tab Backspace 0 9 A Z Left Right",
    }


def options_seeds():
    return {
        "headless": b"--headless\0--keys\0001s Esc\0--wav\0out.wav\0--io-us\0002",
        "port": b"--port\0ppdev:/dev/parport0\0--cold-board\0--fast",
        "help": b"--help",
    }


def main():
    for target, seeds in [
        ("wire", wire_seeds()),
        ("differential", wire_seeds()),
        ("stream", stream_seeds()),
        ("playlist", playlist_seeds()),
        ("tag_header", tag_header_seeds()),
        ("key_script", key_script_seeds()),
        ("options", options_seeds()),
    ]:
        d = os.path.join(HERE, "corpus", target)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for name, data in seeds.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
