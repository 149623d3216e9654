#include "player/playback.h"

void StartPlayback(Player* s, const char* name) {
    (void)s;
    (void)name;
}

void PlayStream(Player* s) { (void)s; }

void TrackReset(Player* s) { (void)s; }
