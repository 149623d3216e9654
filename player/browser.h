// The directory browser: the current directory of drive D as a grid of five
// names a row, one highlighted, walked with the arrow keys and Enter.
#pragma once
#include <stdint.h>
#include "player/state.h"

// Lists the root of drive D and draws the browser.
void StartBrowser(Player* s);
// Builds the listing of the current directory: "..", the directory group,
// the file group. When `find` names an entry of the directory group, `x`
// becomes its index. Call with d = 0.
void ScanDir(Player* s, const char* find);
// Draws entries 5z + first ... of the visible grid, as far as they exist.
void OutGrid(Player* s, int16_t first);
// Enter: plays an ".MP3" entry, goes up on "..", into a directory-group entry.
void EnterEntry(Player* s);
void GoParent(Player* s);
void GoChild(Player* s, const char* name);
// Arrow keys; each sets w to 0 when it moves the highlight.
void MoveDown(Player* s);
void MoveUp(Player* s);
void MoveRight(Player* s);
void MoveLeft(Player* s);
// Draws the whole browser again over the playlist: first row, same cell.
void RedrawBrowser(Player* s);
