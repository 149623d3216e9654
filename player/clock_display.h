// The elapsed-time box at the top right: MM:SS in 32 x 32 characters.
#pragma once
#include <stdint.h>

// Negative times (a decoder answering 0xFFFF) show as 00:00. Minutes from 10
// on fill both positions left of the colon; from 100 on they are drawn at
// half size in that same space, so nothing ever lands on the colon.
void OutClock(int16_t seconds);
