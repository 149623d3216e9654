// The stream header report: version, layer, bit rate and sample rate read
// from the first three bytes of the stream, on console row 1.
#pragma once
#include "player/state.h"

// Reads `a`, sets `b` and `c`. A reserved or forbidden field ends the program.
void OutHeader(Player* s);
