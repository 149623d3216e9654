"""A host directory as a FAT drive for DOSBox: a 2.88 MB floppy image when it
fits, a FAT16 hard-disk image (one partition, up to 2 GB) otherwise. DOSBox's
directory mounts list "." and ".." in the root, which DOS does not; on an
image every directory lists as on a real DOS drive, in the order its entries
were made: here sorted by name, as the host build's drive D lists them.

What is left out is what the host build's drive D leaves out: hidden names
(a leading '.'), broken links and anything neither a file nor a directory.
Links count as what they point to; a link back into its own ancestors is
skipped. Long or non-DOS names get the short aliases mtools gives them, and
files keep their modification times."""

import os
import stat
import struct
import subprocess

FLOPPY_KB = 2880
FLOPPY_ROOT_ENTRIES = 240
SECTOR = 512
HEADS, SECTORS_PER_TRACK = 16, 63
CYLINDER = HEADS * SECTORS_PER_TRACK * SECTOR
PARTITION_START = SECTORS_PER_TRACK  # sectors before the partition, as DOS lays a disk out
MAX_HDD_BYTES = 2047 * 1024 * 1024  # FAT16 with 32 KB clusters
MIN_HDD_BYTES = 16 * 1024 * 1024


class ImageError(Exception):
    pass


def _entries(directory, ancestors):
    """(name, path, is_dir) in directory, as DOS gets them, sorted."""
    found = []
    try:
        names = os.listdir(directory)
    except OSError as e:
        raise ImageError("cannot read %s: %s" % (directory, e.strerror))
    for name in sorted(names, key=lambda n: (n.upper(), n)):
        if name.startswith("."):
            continue
        path = os.path.join(directory, name)
        try:
            st = os.stat(path)
        except OSError:
            continue  # a broken link
        if stat.S_ISDIR(st.st_mode):
            if (st.st_dev, st.st_ino) in ancestors:
                continue
            found.append((name, path, True))
        elif stat.S_ISREG(st.st_mode):
            found.append((name, path, False))
    return found


def _walk(directory, ancestors=()):
    """(path inside the drive, host path, is_dir) for everything below, each
    directory before what is in it."""
    st = os.stat(directory)
    ancestors = ancestors + ((st.st_dev, st.st_ino),)
    for name, path, is_dir in _entries(directory, ancestors):
        yield name, path, is_dir
        if is_dir:
            for inner, inner_path, inner_dir in _walk(path, ancestors):
                yield name + "/" + inner, inner_path, inner_dir


def _rounded(size, unit):
    return (size + unit - 1) // unit * unit


def _needs(tree, cluster):
    """Bytes of clusters the tree takes with clusters of `cluster` bytes."""
    total = 0
    for _, path, is_dir in tree:
        total += cluster if is_dir else _rounded(os.path.getsize(path), cluster)
    return total


def _directory_entries(name):
    """Directory slots a name takes: its 8.3 entry, and long-name ones."""
    base, dot, ext = name.partition(".")
    plain = (name == name.upper() and 0 < len(base) <= 8 and len(ext) <= 3 and "." not in ext
             and all(c.isalnum() or c in "_-~!#$%&'()@^`{}" for c in base + ext) and name.isascii())
    return 1 if plain else 1 + (len(name.encode("utf-16-le")) // 2 + 12) // 13


def _mtools(image_spec, args):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    result = subprocess.run(args[:1] + ["-i", image_spec] + args[1:], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise ImageError("%s: %s" % (" ".join(args[:1]), (result.stderr or result.stdout).strip()))


def _fill(image_spec, tree):
    # One mcopy per run of files in a directory keeps the entries in order.
    batch, batch_dir = [], None

    def flush():
        if batch:
            _mtools(image_spec, ["mcopy", "-m", "-D", "aA"] + batch + ["::/" + batch_dir])
            batch.clear()

    for inner, path, is_dir in tree:
        parent = os.path.dirname(inner)
        if is_dir:
            flush()
            _mtools(image_spec, ["mmd", "-D", "aA", "::/" + inner])
        else:
            if parent != batch_dir:
                flush()
                batch_dir = parent
            batch.append(path)
    flush()


def _mkfs(args):
    result = subprocess.run(["mkfs.fat"] + args, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if result.returncode != 0:
        raise ImageError("mkfs.fat: %s" % (result.stderr or result.stdout).strip())


def _write_floppy(image, tree):
    if os.path.exists(image):
        os.remove(image)
    _mkfs(["-C", image, str(FLOPPY_KB)])
    _fill(image, tree)


def write_floppy(directory, image):
    """A 2.88 MB floppy image of `directory`; ImageError if it does not fit."""
    _write_floppy(image, list(_walk(directory)))


def _write_hdd(image, size):
    """A disk of `size` bytes: a partition table, one FAT16 partition."""
    cylinders = size // CYLINDER
    sectors = cylinders * HEADS * SECTORS_PER_TRACK
    with open(image, "wb") as f:
        f.truncate(sectors * SECTOR)
    part = sectors - PARTITION_START
    _mkfs(["-F", "16", "-h", str(PARTITION_START), "--offset", str(PARTITION_START),
           "-g", "%d/%d" % (HEADS, SECTORS_PER_TRACK), image, str(part * SECTOR // 1024)])

    def chs(lba):
        c = min(lba // (HEADS * SECTORS_PER_TRACK), 1023)
        h = lba // SECTORS_PER_TRACK % HEADS
        s = lba % SECTORS_PER_TRACK + 1
        return bytes([h, (s & 0x3F) | ((c >> 2) & 0xC0), c & 0xFF])

    kind = 0x04 if part * SECTOR < 32 * 1024 * 1024 else 0x06  # FAT16 below / above 32 MB
    entry = (b"\x80" + chs(PARTITION_START) + bytes([kind]) + chs(sectors - 1)
             + struct.pack("<II", PARTITION_START, part))
    with open(image, "r+b") as f:
        f.seek(446)
        f.write(entry + bytes(48) + b"\x55\xaa")
    return cylinders


def write_image(directory, image):
    """Writes `image` from `directory`. Returns the imgmount arguments for
    drive D and a few words on what was made."""
    tree = list(_walk(directory))
    root_slots = sum(_directory_entries(os.path.basename(inner)) for inner, _, _ in tree if "/" not in inner)
    # Clusters of 1 KB, less the boot sector, two FATs and the root directory.
    if _needs(tree, 1024) <= (FLOPPY_KB - 32) * 1024 and root_slots <= FLOPPY_ROOT_ENTRIES:
        try:
            _write_floppy(image, tree)
            return ["-t", "floppy"], "a 2.88 MB floppy image"
        except ImageError:
            pass  # long names or directories took more room than counted: a disk then
    # Clusters of up to 32 KB, and room for the FATs and directories.
    size = _rounded(max(MIN_HDD_BYTES, _needs(tree, 32 * 1024) * 21 // 20 + 4 * 1024 * 1024), CYLINDER)
    if size > MAX_HDD_BYTES:
        raise ImageError("%s needs about %d MB: more than a FAT16 drive holds (2 GB)"
                         % (directory, size // (1024 * 1024)))
    cylinders = _write_hdd(image, size)
    _fill("%s@@%d" % (image, PARTITION_START * SECTOR), tree)
    return (["-t", "hdd", "-fs", "fat", "-size", "%d,%d,%d,%d" % (SECTOR, SECTORS_PER_TRACK, HEADS, cylinders)],
            "a %d MB FAT16 hard-disk image" % (size // (1024 * 1024)))
