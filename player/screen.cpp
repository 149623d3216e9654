/*
 * Draws the player's screen in two ways: the report and the volume are printed at the console
 * cursor, the rest is placed by pixel. An operation that changes the drawing colour puts white
 * back before it returns. The fill style stays as last set, so each screen operation that fills
 * sets its own first. OutPlayRow only adds text, so RunPlaylist calls ClearLower before it.
 */
#include "player/screen.h"
#include "runtime/pc.h"

namespace {

// 31 spaces and a line feed: one report row blanked.
const char blank_report_row[] = "                               \n";

void OutLabel(int x, int y, const char* text, int16_t on) {
    if (on) {
        pc::outtextxy(x, y, text);
        return;
    }
    // Dark gray lands on the same pixels as the lit label, so no bar is needed to erase it.
    pc::setcolor(pc::DARKGRAY);
    pc::outtextxy(x, y, text);
    pc::setcolor(pc::WHITE);
}

// Fills in the caller's style. Row 0 covers y 159 to 168 and row 1 starts at 169, so neighbours
// stay untouched.
void PlayRowBar(int16_t row) {
    pc::bar(9, 159 + 10 * row, 491, 168 + 10 * row);
}

}  // namespace

void ClearReport() {
    pc::gotoxy(1, 1);
    for (int16_t row = 0; row < 9; row++) pc::printf("%s", blank_report_row);
    pc::gotoxy(1, 1);
}

void OutVolume(uint16_t level) {
    pc::gotoxy(68, 6);
    // The trailing spaces wipe digits left by a longer number, as when 9 follows 10.
    pc::printf("VOL: %u  ", (unsigned)level);
}

void OutEnhancer(int16_t on) { OutLabel(480, 48, "bass/treble enhancer", on); }

void OutSurround(int16_t on) { OutLabel(492, 60, "virtual surround", on); }

void ClearPanel() {
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    pc::bar3d(0, 158, 639, 322, 1, 1);
}

void OutPath(const char* path) {
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    pc::bar(10, 328, 639, 336);
    pc::outtextxy(10, 328, path);
}

void OutEntry(int16_t cell, const char* name) {
    pc::outtextxy(CellLeft(cell), CellTop(cell), name);
}

void MarkCell(int16_t cell, const char* name, int16_t width) {
    int left = CellLeft(cell), top = CellTop(cell);
    pc::setfillstyle(pc::SOLID_FILL, pc::WHITE);
    pc::bar(left, top, left + (width == CELL_WIDE ? 104 : 94), top + 7);
    pc::setcolor(pc::BLACK);
    pc::outtextxy(left, top, name);
    pc::setcolor(pc::WHITE);
}

void UnmarkCell(int16_t cell, const char* name) {
    int left = CellLeft(cell), top = CellTop(cell);
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    // Clears the wide size whichever width was marked; 104 still ends short of the next column,
    // 112 further on.
    pc::bar(left, top, left + 104, top + 7);
    pc::outtextxy(left, top, name);
}

void ClearLower() {
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    pc::bar(0, 158, 639, 479);
}

void OutPlayRow(int16_t row, const char* label) {
    pc::outtextxy(10, 160 + 10 * row, label);
}

void MarkPlayRow(int16_t row, const char* label) {
    pc::setfillstyle(pc::SOLID_FILL, pc::WHITE);
    PlayRowBar(row);
    pc::setcolor(pc::BLACK);
    pc::outtextxy(10, 160 + 10 * row, label);
    pc::setcolor(pc::WHITE);
}

void UnmarkPlayRow(int16_t row, const char* label) {
    pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
    PlayRowBar(row);
    pc::outtextxy(10, 160 + 10 * row, label);
}
