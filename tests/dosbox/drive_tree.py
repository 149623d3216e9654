"""The drive-D tree of the player's screen tests, made twice: as a host
directory for the host build's --drive-d, and as a FAT floppy image for
DOSBox (fat_image.py), whose entries are made in the order the host lists
them (by DOS name), so that both list the same entries in the same order."""

import os
import shutil

import fat_image

# A small real stream to start every MP3 file with: the header report reads
# its first three bytes, and with nothing on the port nothing decodes it.
STREAM_BYTES = 4096


def tag(title, artist, album=b"", year=b"", comment=b"", genre=255, pad=b" "):
    def field(text, width):
        return text[:width] + pad * (width - len(text[:width]))
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30)
            + field(year, 4) + field(comment, 30) + bytes([genre]))


def cp866(text):
    return text.encode("cp866")


def tree(stream):
    """{path: bytes or None for a directory}, paths with '/' and DOS names."""
    files = {
        "MANY": None,
        "MUSIC": None,
        "MUSIC/ROCK": None,
        "MUSIC/CALM.MP3": stream + tag(b"Calm", b"Quiet Ones", b"Evening", b"1999", genre=26),
        "MUSIC/ROCK/R1.MP3": stream + tag(b"First Riff", b"The Amps", b"Loud", b"1994", genre=17),
        "MUSIC/ROCK/R2.MP3": stream + tag(b"Second", b"Band", pad=b"\0", genre=79),
        "MUSIC/ROCK/NOTE.TXT": b"not a stream\r\n",
        "MUSIC/ROCK/R3.MP3": stream + tag(cp866("Песня"), cp866("Группа"), genre=13),
        "PLAIN.MP3": stream,
        "README.TXT": b"kuvo test drive\r\n",
        "SONG.MP3": stream + tag(cp866("Тест чтения"), b"Artist  Name", b"Album", b"2001",
                                  b"a comment", genre=8),
    }
    for i in range(110):
        files["MANY/F%03d.TXT" % i] = b"%d\r\n" % i
    return files


def write_host(root, files):
    for path in sorted(files):
        full = os.path.join(root, *path.split("/"))
        if files[path] is None:
            os.makedirs(full, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(files[path])


def write_floppy(image, files, workdir):
    """A 2.88 MB FAT floppy; in each directory the entries are made in
    sorted order, the order the host lists them in."""
    staging = os.path.join(workdir, "staging")
    write_host(staging, files)
    fat_image.write_floppy(staging, image)
    shutil.rmtree(staging)


def stream_from(fixtures):
    with open(os.path.join(fixtures, "stereo-44k-128.mp3"), "rb") as f:
        return f.read(STREAM_BYTES)
