// Playback: opening a file chosen in the browser, and the run that streams
// `fp` to the decoder with the live keys serviced in between.
#pragma once
#include "player/state.h"

// Closes the file held, if any.
void CloseStream(Player* s);

// Closes the file held, opens `name` (current directory) and posts the start
// command. A file that cannot be opened starts nothing.
void StartPlayback(Player* s, const char* name);

// One playback run on `fp`, positioned at its first byte.
void PlayStream(Player* s);

// The decoder reset before each track; the effects and volume shown on
// screen are sent again so the board does what the labels say.
void TrackReset(Player* s);
