/*
 * Redraws the elapsed time at fixed pixel positions, with the layout of the minutes chosen by
 * their digit count. The box is wiped first, and text size 1 is set again at the end.
 */
#include "player/clock_display.h"
#include "runtime/pc.h"

void OutClock(int16_t seconds) {
    // Room for any 16-bit value, sign and NUL included.
    char number[8];

    pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 4);
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    pc::bar3d(477, 7, 638, 41, 0, 0);

    if (seconds < 0) seconds = 0;
    int16_t minutes = (int16_t)(seconds / 60);
    if (minutes < 1) {
        pc::outtextxy(480, 10, "00:");
    } else if (minutes < 10) {
        // At size 4 a character is 32 pixels wide, so the space leaves 512 to 543 free for the
        // digit.
        pc::outtextxy(480, 10, "0 :");
        pc::outtextxy(512, 10, pc::itoa(minutes, number, 10));
    } else if (minutes < 100) {
        pc::outtextxy(544, 10, ":");
        pc::outtextxy(480, 10, pc::itoa(minutes, number, 10));
    } else {
        // Three 16-pixel digits, right-aligned against the colon, centred in height.
        pc::outtextxy(544, 10, ":");
        pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 2);
        pc::outtextxy(496, 18, pc::itoa(minutes, number, 10));
        pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 4);
    }

    // 125 seconds give 2 minutes and 125 - 120 = 5, drawn as "0" and "5".
    int16_t secs = (int16_t)(seconds - 60 * minutes);
    if (secs < 10) {
        pc::outtextxy(576, 10, "0");
        pc::outtextxy(608, 10, pc::itoa(secs, number, 10));
    } else {
        pc::outtextxy(576, 10, pc::itoa(secs, number, 10));
    }

    pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
}
