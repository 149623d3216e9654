// The player's state table: everything kuvo keeps, owned by main and handed
// by pointer to the operations that read or change it. `mode` and `vvol`
// belong to the decoder link (VS1001.h).
#pragma once
#include <stdint.h>
#include "runtime/pc.h"

enum {
    LISTING_MAX = 500,   // entries of `dir`, ".." included
    NAME_SLOT = 14,      // an 8.3 name of up to 13 characters and its NUL
    PATH_MAX_LEN = 65,   // characters of `curdir`, without the NUL
    PLAYLIST_MAX = 100,
    PLAYLIST_NAME = 13,
    LABEL_SLOT = 60,
    TAG_TEXT = 30,
};

struct Player {
    int16_t key;    // last byte from port 0x60, or a command (2 start, 1 stop)
    // Set with key = 2 by StartPlayback; the loop head starts a run on this
    // flag alone, so the 1 key (scan code 2) read in the browser starts nothing.
    int16_t start;
    uint16_t w;     // pacing counter for keys
    pc::FILE* fp;   // the file being played; stays open after its run
    int16_t vol;    // volume step, 0 the loudest
    int16_t f, g;   // decode time last drawn, last read (seconds)
    int16_t a[3];   // the first three values read from the stream
    int16_t b, c;   // MPEG version code, layer code

    // Playlist.
    int16_t l;      // 1 while a playlist plays
    int16_t k, n, kold, u;
    char file[PLAYLIST_MAX][PLAYLIST_NAME];
    char tit[PLAYLIST_MAX][LABEL_SLOT];
    char isp[TAG_TEXT];
    char nam[TAG_TEXT];

    // Browser.
    int16_t x, z;   // highlighted cell of the visible grid, first visible grid row
    int16_t d, m;   // entries in the listing; ".." plus the directory group
    char dir[LISTING_MAX][NAME_SLOT];
    char curdir[PATH_MAX_LEN + 1];
    pc::ffblk ff;

    int driver, mod;  // handed to initgraph: autodetect, mode 0
};
