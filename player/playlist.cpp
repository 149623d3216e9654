#include "player/playlist.h"
#include "VS1001.h"
#include "player/browser.h"
#include "player/playback.h"
#include "player/screen.h"
#include "player/tag.h"
#include "player/text.h"

enum { TITLE_RULE = 0, ARTIST_RULE = 1 };

// Copies one 30-byte tag field; a third space in a row ends the text, after
// the first space of the run for a title, after the second for an artist.
static void CopyField(Player* s, char* dst, int16_t rule) {
    s->u = 0;
    for (int16_t i = 0; i < TAG_FIELD; i++) {
        char byte = (char)pc::fgetc(s->fp);
        dst[i] = byte;
        s->u = byte == ' ' ? (int16_t)(s->u + 1) : 0;
        if (s->u > 2) dst[rule == TITLE_RULE ? i - 1 : i] = 0;
    }
}

static void AddPlaylistEntry(Player* s, const char* name) {
    CloseStream(s);
    s->fp = pc::fopen(name, "rb");
    if (s->fp == 0 || !FindTag(s->fp)) return;
    CopyField(s, s->nam, TITLE_RULE);
    CopyField(s, s->isp, ARTIST_RULE);
    s->nam[TAG_TEXT - 1] = 0;
    s->isp[TAG_TEXT - 1] = 0;

    TextCopyMax(s->file[s->n], name, PLAYLIST_NAME - 1);
    TextCopy(s->tit[s->n], s->isp);
    TextCopy(s->tit[s->n] + TextLength(s->isp), s->nam);
    s->n++;
}

void RunPlaylist(Player* s) {
    s->l = 1;
    for (int16_t i = 1; i < s->d && s->n < PLAYLIST_MAX; i++)
        if (IsMp3Name(s->dir[i])) AddPlaylistEntry(s, s->dir[i]);

    ClearLower();
    for (int16_t i = 0; i < s->n; i++) OutPlayRow(i, s->tit[i]);

    for (s->k = 0; s->k < s->n; s->k++) {
        MarkPlayRow(s->k, s->tit[s->k]);
        s->kold = s->k;
        CloseStream(s);
        s->fp = pc::fopen(s->file[s->k], "rb");
        s->key = 0;
        // A file gone since the build is passed over.
        if (s->fp != 0) {
            TrackReset(s);
            PlayStream(s);
        }
        UnmarkPlayRow(s->kold, s->tit[s->kold]);
    }

    s->l = 0;
    s->n = 0;
    CloseStream(s);
    s->w = 0;
    RedrawBrowser(s);
}
