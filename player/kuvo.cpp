// kuvo: a full-screen MP3 player for a VS1001 decoder board on the parallel port.
#include "player/kuvo.h"
#include "VS1001.h"
#include "player/browser.h"
#include "player/keys.h"
#include "player/playback.h"
#include "player/playlist.h"
#include "player/screen.h"
#include "player/settings.h"
#include "runtime/pc.h"

namespace {

void ResetState(Player* s) {
    s->key = 0;
    s->start = 0;
    s->w = 0;
    s->fp = 0;
    s->vol = 0;
    s->f = 0;
    s->g = 0;
    s->b = 0;
    s->c = 0;
    s->l = 0;
    s->k = 0;
    s->n = 0;
    s->kold = 0;
    s->u = 0;
    s->x = 0;
    s->z = 0;
    s->d = 0;
    s->m = 0;
    s->driver = pc::DETECT;
    s->mod = 0;
    mode = 0;
}

// The keys a browser pass acts on.
bool IsBrowserKey(int16_t key) {
    switch (key) {
    case KEY_ENTER:
    case KEY_2:
    case KEY_DOWN:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_LEFT: return true;
    default: return false;
    }
}

}  // namespace

void StartPlayer(Player* s) {
    ResetState(s);
    pc::initgraph(&s->driver, &s->mod, BGI_DIR);
    InitDecoder();
    pc::gotoxy(68, 6);
    pc::printf("VOL: 12");
    OutEnhancer(0);
    OutSurround(0);
    StartBrowser(s);
}

void BrowserPass(Player* s) {
    s->key = pc::inportb(KEYBOARD_DATA);
    // Nearly every pass reads no key it acts on: one test then, not six.
    if (IsBrowserKey(s->key)) [[unlikely]] {
        if (s->key == KEY_ENTER && s->w > BROWSER_PACE) {
            EnterEntry(s);
            s->w = 0;
        }
        if (s->key == KEY_2 && s->w > BROWSER_PACE) RunPlaylist(s);
        if (s->key == KEY_DOWN && s->w > BROWSER_PACE) MoveDown(s);
        if (s->key == KEY_UP && s->w > BROWSER_PACE) MoveUp(s);
        if (s->key == KEY_RIGHT && s->w > BROWSER_PACE) MoveRight(s);
        if (s->key == KEY_LEFT && s->w > BROWSER_PACE) MoveLeft(s);
    }
    s->w = (uint16_t)(s->w + 1);
    if (s->w > BROWSER_PACE) s->w = BROWSER_PACE + 1;
}

void LoopPass(Player* s) {
    // Only StartPlayback raises `start`; a 0x02 read from the keyboard (the
    // 1 key) leaves `key` equal to the start command but starts nothing.
    // The browser's pass is the one that runs a million times a second.
    if (s->start) [[unlikely]] {
        PlayStream(s);
    } else {
        BrowserPass(s);
    }
}

int main() {
    static Player s;
    StartPlayer(&s);
    for (;;) LoopPass(&s);
}
