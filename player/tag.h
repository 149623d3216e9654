// The ID3v1 tag in the last 128 bytes of a file: finding it, and showing it
// on console rows 3 to 8.
#pragma once
#include <stdint.h>
#include "player/state.h"

enum { TAG_SIZE = 128, TAG_FIELD = 30, TAG_YEAR = 4 };

// Moves `fp` to the tag position and reads the identifier, stopping at the
// first letter of "TAG" that does not match. 1 when the tag is there, the
// file then positioned at the title. A file under 128 bytes has no tag.
int16_t FindTag(pc::FILE* fp);

// Shows the tag of `fp`, if it has one.
void OutTag(Player* s);
