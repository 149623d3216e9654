#include "player/browser.h"
#include "player/playback.h"
#include "player/screen.h"
#include "player/text.h"
#include "runtime/pc.h"

namespace {

const int16_t VISIBLE = 100;  // cells of the grid
const int16_t ROW = 5;        // cells of a grid row

// The ".." entry: two dots and eleven spaces.
const char parent_entry[] = "..           ";

int16_t Selected(const Player* s) { return (int16_t)(ROW * s->z + s->x); }

// Appends a name to the listing and gives its index; the scan keeps d below LISTING_MAX.
int16_t AddListingEntry(Player* s, const char* name) {
    TextCopyMax(s->dir[s->d], name, NAME_SLOT - 1);
    return s->d++;
}

int16_t ListingIsRoot() {
    char path[PATH_MAX_LEN + 1];
    if (pc::getcwd(path, sizeof path) == 0) return 0;
    return TextLength(path) == 3;
}

// Puts the view's last row on the selected entry when it lies below the grid.
void ScrollToSelected(Player* s, int16_t entry) {
    if (entry - ROW * s->z < VISIBLE) return;
    s->z = (int16_t)(entry / ROW - (VISIBLE / ROW - 1));
    s->x = (int16_t)(entry - ROW * s->z);
}

// Writes `n` in decimal at `out`; returns the end.
char* PutCount(char* out, uint32_t n) {
    char digits[10];
    int16_t count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) *out++ = digits[--count];
    *out = 0;
    return out;
}

// Says how many entries a full listing left out, where that can be heard.
void NoteLeftOut(uint32_t left) {
    char text[PATH_MAX_LEN + 80];
    if (pc::getcwd(text, PATH_MAX_LEN + 1) == 0) return;
    char* end = text + TextLength(text);
    TextCopy(end, ": ");
    end = PutCount(end + 2, left);
    TextCopy(end, left == 1 ? " entry left out of the listing, which holds " : " entries left out of the listing, which holds ");
    PutCount(end + TextLength(end), LISTING_MAX);
    pc::note(text);
}

}  // namespace

void ScanDir(Player* s, const char* find) {
    int done = pc::findfirst("*.*", &s->ff, pc::FA_DIREC);
    AddListingEntry(s, parent_entry);
    if (!ListingIsRoot()) {
        // The directory's own "." and "..".
        for (int16_t skip = 0; skip < 2 && done == 0; skip++) done = pc::findnext(&s->ff);
    }
    for (; done == 0 && s->d < LISTING_MAX; done = pc::findnext(&s->ff)) {
        if (s->ff.ff_attrib & pc::FA_ARCH) continue;
        int16_t index = AddListingEntry(s, s->ff.ff_name);
        if (find != 0 && TextSame(s->dir[index], find)) s->x = index;
    }
    // Counting what did not fit reads the rest of the directory: only where it is told.
    uint32_t left = 0;
    if (pc::notes_heard())
        for (; done == 0; done = pc::findnext(&s->ff))
            if (!(s->ff.ff_attrib & pc::FA_ARCH)) left++;
    s->m = s->d;
    done = pc::findfirst("*.*", &s->ff, pc::FA_DIREC);
    for (; done == 0 && s->d < LISTING_MAX; done = pc::findnext(&s->ff)) {
        if (s->ff.ff_attrib & pc::FA_ARCH) AddListingEntry(s, s->ff.ff_name);
    }
    if (pc::notes_heard()) {
        for (; done == 0; done = pc::findnext(&s->ff))
            if (s->ff.ff_attrib & pc::FA_ARCH) left++;
        if (left > 0) NoteLeftOut(left);
    }
}

void OutGrid(Player* s, int16_t first) {
    for (int16_t cell = first; cell < VISIBLE && ROW * s->z + cell <= s->d - 1; cell++)
        OutEntry(cell, s->dir[ROW * s->z + cell]);
}

void StartBrowser(Player* s) {
    ClearPanel();
    s->d = 0;
    s->z = 0;
    s->x = 0;
    pc::setdisk(3);
    pc::chdir("d:\\");
    ScanDir(s, 0);
    pc::getcwd(s->curdir, sizeof s->curdir);
    OutPath(s->curdir);
    MarkCell(0, s->dir[0], CELL_WIDE);
    OutGrid(s, 1);
}

void EnterEntry(Player* s) {
    int16_t i = Selected(s);
    if (IsMp3Name(s->dir[i]))
        StartPlayback(s, s->dir[i]);
    else if (i == 0)
        GoParent(s);
    else if (i < s->m)
        GoChild(s, s->dir[i]);
}

void GoParent(Player* s) {
    char p2[PATH_MAX_LEN + 1];
    pc::getcwd(s->curdir, sizeof s->curdir);
    const char* last = s->curdir;
    for (const char* c = s->curdir; *c != 0; c++)
        if (*c == '\\') last = c;
    int16_t p = (int16_t)(last - s->curdir);
    TextCopyMax(p2, s->curdir, p);
    if (p == 2) TextCopy(p2 + 2, "\\");
    const char* left = *last == '\\' ? last + 1 : last;

    ClearPanel();
    s->d = 0;
    pc::chdir(p2);
    s->z = 0;
    ScanDir(s, left);
    ScrollToSelected(s, s->x);
    OutPath(p2);
    OutGrid(s, 0);
    MarkCell(s->x, s->dir[Selected(s)], CELL_NARROW);
}

void GoChild(Player* s, const char* name) {
    char path[PATH_MAX_LEN + 1];
    if (pc::getcwd(path, sizeof path) == 0) return;
    int16_t length = TextLength(path);
    int16_t separator = length > 3 ? 1 : 0;
    // A path that would not fit in curdir is not entered.
    if (length + separator + TextLength(name) > PATH_MAX_LEN) return;
    if (separator) TextCopy(path + length, "\\");
    TextCopy(path + length + separator, name);
    // A directory-group entry that cannot be entered leaves the browser as it was.
    if (pc::chdir(path) != 0) return;

    TextCopy(s->curdir, path);
    OutPath(s->curdir);
    ClearPanel();
    s->d = 0;
    ScanDir(s, 0);
    s->z = 0;
    s->x = 0;
    OutGrid(s, 1);
    MarkCell(0, s->dir[0], CELL_WIDE);
}

void MoveDown(Player* s) {
    int16_t i = Selected(s);
    if (i >= s->d) return;
    // Scroll from the bottom row whenever an entry lies below the grid, so the
    // highlight never lands outside it.
    if (s->x > VISIBLE - ROW - 1 && s->d - 1 > ROW * s->z + VISIBLE - 1) {
        ClearPanel();
        s->z++;
        s->x = (int16_t)(s->x - ROW);
        OutGrid(s, 0);
    }
    UnmarkCell(s->x, s->dir[Selected(s)]);
    if (Selected(s) + ROW > s->d - 1)
        s->x = (int16_t)(s->d - 1 - ROW * s->z);
    else
        s->x = (int16_t)(s->x + ROW);
    MarkCell(s->x, s->dir[Selected(s)], CELL_WIDE);
    s->w = 0;
}

void MoveUp(Player* s) {
    if (Selected(s) <= ROW - 1) return;
    if (s->x < ROW && s->z > 0) {
        ClearPanel();
        s->z--;
        s->x = (int16_t)(s->x + ROW);
        OutGrid(s, 0);
    }
    UnmarkCell(s->x, s->dir[Selected(s)]);
    s->x = (int16_t)(s->x - ROW);
    MarkCell(s->x, s->dir[Selected(s)], CELL_WIDE);
    s->w = 0;
}

void MoveRight(Player* s) {
    if (s->x % ROW == ROW - 1 || Selected(s) >= s->d - 1) return;
    UnmarkCell(s->x, s->dir[Selected(s)]);
    s->x++;
    MarkCell(s->x, s->dir[Selected(s)], CELL_WIDE);
    s->w = 0;
}

void MoveLeft(Player* s) {
    if (s->x % ROW == 0) return;
    UnmarkCell(s->x, s->dir[Selected(s)]);
    s->x--;
    MarkCell(s->x, s->dir[Selected(s)], CELL_WIDE);
    s->w = 0;
}

void RedrawBrowser(Player* s) {
    ClearLower();
    ClearPanel();
    s->z = 0;
    pc::getcwd(s->curdir, sizeof s->curdir);
    OutPath(s->curdir);
    OutGrid(s, 0);
    MarkCell(s->x, s->dir[s->x], CELL_NARROW);
}
