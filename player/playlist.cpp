#include "player/playlist.h"

void RunPlaylist(Player* s) { (void)s; }
