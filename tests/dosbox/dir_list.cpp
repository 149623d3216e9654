// Test program for scripts/dosbox.sh: every entry of drive D, depth first in
// directory order, one line each: "D:\PATH\NAME SIZE SUM DATE TIME" for a
// file (SUM: its bytes added up in 16 bits; DATE and TIME as DOS packs them,
// in hex), "D:\PATH\NAME\" for a directory.
#include "runtime/pc.h"
#include "runtime/dos/dos.h"
#include "runtime/format.h"

namespace {

void out(void*, const char* bytes, int count) {
    pc::dos::write_stdout(bytes, (uint16_t)count);
}

#define SAY(...) pc::format(out, nullptr, __VA_ARGS__)

const int PATH_ROOM = 80;

int append(char* path, int at, const char* name) {
    while (*name && at < PATH_ROOM - 1) path[at++] = *name++;
    path[at] = 0;
    return at;
}

uint16_t byte_sum(const char* path) {
    pc::FILE* f = pc::fopen(path, "rb");
    uint16_t sum = 0;
    if (!f) return 0xFFFF;
    for (int c; (c = pc::fgetc(f)) != pc::END_OF_FILE;) sum = (uint16_t)(sum + c);
    pc::fclose(f);
    return sum;
}

// `path` ends in a backslash and has room to grow.
void list(char* path, int length) {
    pc::ffblk ff;
    append(path, length, "*.*");
    for (int done = pc::findfirst(path, &ff, pc::FA_DIREC); done == 0; done = pc::findnext(&ff)) {
        if (ff.ff_name[0] == '.') continue;
        int at = append(path, length, ff.ff_name);
        if (ff.ff_attrib & pc::FA_DIREC) {
            at = append(path, at, "\\");
            SAY("%s\r\n", path);
            list(path, at);
        } else {
            uint16_t sum = byte_sum(path);
            SAY("%s %lu %u %x %x\r\n", path, (unsigned long)ff.ff_fsize, (unsigned)sum, (unsigned)ff.ff_fdate,
                (unsigned)ff.ff_ftime);
        }
    }
}

}  // namespace

int main() {
    char path[PATH_ROOM] = "D:\\";
    list(path, 3);
    return 0;
}
