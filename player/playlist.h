// The playlist of the current directory: every tagged MP3 in listing order,
// played one after the other under the 2 key.
#pragma once
#include "player/state.h"

void RunPlaylist(Player* s);
