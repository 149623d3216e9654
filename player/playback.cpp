#include "player/playback.h"
#include "VS1001.h"
#include "player/clock_display.h"
#include "player/header_report.h"
#include "player/keys.h"
#include "player/screen.h"
#include "player/settings.h"
#include "player/tag.h"

enum {
    PREFILL = 2048,
    // Zeros after a playlist entry: what the decoder still holds when the file
    // ends (its whole input FIFO at most) goes through before the next reset.
    TAIL = 2048,
    // Then service passes while the decoder's output buffer plays out: 512
    // samples take 64 ms at the lowest rate, 8 kHz, and a reset drops them.
    DRAIN_PASSES = 11,
    SERVICE_WAIT_MS = 6,
    VOLUME_PACE = 5,   // volume keys act only while w is above this
    RUN_PACE_TOP = 30000,
    VOLUME_STEPS = 12,
};

// A stream the decoder swallows without ever dropping its data request
// (zeros, garbage, a large leading tag) would keep the keys dead until the
// whole file is sent, so a service pass comes at least this often. Real
// streams drop the request far sooner: under 6 KB at the default port speed
// even at 320 kbit/s, about 20 KB with a port three times as slow.
const uint16_t FEED_BURST_MAX = 32768;

void TrackReset(Player* s) {
    SoftReset();
    // The reset wrote a mode word without the effect bits, while the labels
    // still show them; the volume goes too, so no board can differ from the screen.
    if (mode != 0) SCIWrite(REG_MODE, (uint16_t)mode);
    if (s->vol != 0) SetVolume(s->vol);
}

void CloseStream(Player* s) {
    if (s->fp != 0) {
        pc::fclose(s->fp);
        s->fp = 0;
    }
}

void StartPlayback(Player* s, const char* name) {
    CloseStream(s);
    s->fp = pc::fopen(name, "rb");
    if (s->fp == 0) return;  // nothing to play: the browser stays as it is
    s->key = CMD_START;
    s->start = 1;
    TrackReset(s);
}

[[noreturn]] static void LeaveProgram() {
    pc::setdisk(2);
    pc::chdir(EXIT_DIR);
    pc::exit(1);
}

static void ServicePass(Player* s) {
    s->key = pc::inportb(KEYBOARD_DATA);
    if (s->key == KEY_UP && s->l == 1 && s->k > 0) {
        s->k = (int16_t)(s->k - 2);  // the playlist's advance adds one back
        s->key = CMD_STOP;
    }
    if (s->key == KEY_DOWN && s->l == 1) s->key = CMD_STOP;
    if (s->key == KEY_1) LeaveProgram();

    if (s->key == KEY_L) {
        SetModeBits(MODE_ENHANCER);
        OutEnhancer(1);
    }
    if (s->key == KEY_K) {
        ClearModeBits(MODE_ENHANCER);
        OutEnhancer(0);
    }
    if (s->key == KEY_P) {
        SetModeBits(MODE_SURROUND);
        OutSurround(1);
    }
    if (s->key == KEY_O) {
        ClearModeBits(MODE_SURROUND);
        OutSurround(0);
    }
    if (s->key == KEY_I && s->vol > 0 && s->w > VOLUME_PACE) {
        s->vol--;
        SetVolume(s->vol);
        OutVolume((uint16_t)(VOLUME_STEPS - s->vol));
        s->w = 0;
    }
    if (s->key == KEY_U && s->vol < VOLUME_STEPS - 1 && s->w > VOLUME_PACE) {
        s->vol++;
        SetVolume(s->vol);
        OutVolume((uint16_t)(VOLUME_STEPS - s->vol));
        s->w = 0;
    }

    s->w++;
    if (s->w > RUN_PACE_TOP) s->w = 1;
    s->g = ReadDecodeTime();
    pc::delay(SERVICE_WAIT_MS);
    if (s->g != s->f) {
        s->f = s->g;
        OutClock(s->g);
    }
}

// A read error ends the stream as its end does: nothing more can come from it.
static int16_t StreamOver(pc::FILE* fp) {
    return pc::feof(fp) || pc::ferror(fp);
}

// One pass of the streaming loop: 1 when the caller is to send a byte, else
// a service pass has been made. `burst` counts the feed passes since the last one.
static int16_t DecoderAsks(Player* s, uint16_t* burst) {
    if (*burst < FEED_BURST_MAX && DREQ() == 0) {
        (*burst)++;
        return 1;
    }
    ServicePass(s);
    *burst = 0;
    return 0;
}

void PlayStream(Player* s) {
    s->key = 0;
    s->start = 0;
    if (s->fp == 0) return;

    ClearReport();
    for (int16_t i = 0; i < 3; i++) s->a[i] = (int16_t)pc::fgetc(s->fp);
    OutHeader(s);
    OutTag(s);
    pc::rewind(s->fp);

    for (int16_t sent = 0; sent < PREFILL; sent++) {
        int byte = pc::fgetc(s->fp);
        if (byte == pc::END_OF_FILE) break;
        SDIWrite(byte);
    }

    uint16_t burst = 0;  // the prefill apart
    while (!StreamOver(s->fp) && s->key != CMD_STOP) {
        if (DecoderAsks(s, &burst)) {
            int byte = pc::fgetc(s->fp);
            if (byte == pc::END_OF_FILE) break;
            SDIWrite(byte);
        }
    }

    // In a playlist the next entry's reset would throw away the last frames
    // of this one; a stop command cuts them as it cuts the file.
    if (s->l != 1) return;
    for (int16_t zeros = 0; zeros < TAIL && s->key != CMD_STOP;) {
        if (DecoderAsks(s, &burst)) {
            SDIWrite(0);
            zeros++;
        }
    }
    for (int16_t pass = 0; pass < DRAIN_PASSES && s->key != CMD_STOP; pass++) ServicePass(s);
}
