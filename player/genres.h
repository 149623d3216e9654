// Names of the ID3v1 genre byte, as the player shows them.
#pragma once
#include <stdint.h>

enum { GENRE_COUNT = 148 };

// The name for a genre byte; "Not Present" outside the table.
const char* GenreName(int16_t genre);
