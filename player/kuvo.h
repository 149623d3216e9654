// The player's start-up and main loop, split into steps the tests can drive.
#pragma once
#include "player/state.h"

// State to its start values, graphics, decoder, status furniture, the root listing.
void StartPlayer(Player* s);
// One pass of the main loop: a playback run when one was posted, else a browser pass.
void LoopPass(Player* s);
// Reads the keyboard once and acts on a browser key when the pacing allows.
void BrowserPass(Player* s);
