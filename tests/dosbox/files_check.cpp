// Test program for the run-time's files and directories under real DOS
// services, on the drive D that com_test.py makes. Prints one "name: result"
// line per check to standard output; the test compares them with C stdio's
// and DOS's rules. (Calls with side effects are made one per statement: the
// order a call's arguments are evaluated in is not fixed.)
#include "runtime/pc.h"
#include "runtime/dos/dos.h"
#include "runtime/format.h"

namespace {

void out(void*, const char* bytes, int count) {
    pc::dos::write_stdout(bytes, (uint16_t)count);
}

#define SAY(...) pc::format(out, nullptr, __VA_ARGS__)

int expected_byte(int32_t at) {
    return (int)((at * 7) & 0xFF);
}

void check_reading() {
    pc::FILE* f = pc::fopen("D:\\DATA.BIN", "rb");
    SAY("open: %s\r\n", f ? "ok" : "null");
    int wrong = -1;
    for (int i = 0; i < 1300; ++i) {
        int c = pc::fgetc(f);
        if (c != expected_byte(i) && wrong < 0) wrong = i;
    }
    SAY("read 1300: first wrong %d, eof %d, error %d\r\n", wrong, pc::feof(f), pc::ferror(f));
    int extra = pc::fgetc(f);
    int eof = pc::feof(f);
    SAY("past the end: %d, eof %d, again %d\r\n", extra, eof, pc::fgetc(f));
    pc::rewind(f);
    eof = pc::feof(f);
    long at = (long)pc::ftell(f);
    SAY("rewind: eof %d, tell %ld, byte %d\r\n", eof, at, pc::fgetc(f));
    int r = pc::fseek(f, -128, pc::FROM_END);
    at = (long)pc::ftell(f);
    SAY("seek end-128: %d, tell %ld, byte %d\r\n", r, at, pc::fgetc(f));
    r = pc::fseek(f, -2000, pc::FROM_END);
    SAY("seek before start: %d, tell %ld\r\n", r, (long)pc::ftell(f));
    // A refused seek leaves the stream where it was, also mid-file with more
    // to read than the buffer holds.
    pc::fseek(f, 510, pc::FROM_START);
    pc::fgetc(f);
    r = pc::fseek(f, -2000, pc::FROM_END);
    at = (long)pc::ftell(f);
    wrong = -1;
    for (int i = 511; i < 1300; ++i) {
        int c = pc::fgetc(f);
        if (c != expected_byte(i) && wrong < 0) wrong = i;
    }
    SAY("refused mid-file: %d, tell %ld, first wrong %d\r\n", r, at, wrong);
    r = pc::fseek(f, 510, pc::FROM_START);
    int a = pc::fgetc(f);
    int b = pc::fgetc(f);
    int c = pc::fgetc(f);
    SAY("across the buffer: %d, %d %d %d\r\n", r, a, b, c);
    r = pc::fseek(f, 10, pc::FROM_HERE);
    at = (long)pc::ftell(f);
    SAY("seek here+10: %d, tell %ld, byte %d\r\n", r, at, pc::fgetc(f));
    SAY("close: %d\r\n", pc::fclose(f));

    pc::FILE* s = pc::fopen("D:\\SUB\\INNER.TXT", "rb");
    r = pc::fseek(s, -128, pc::FROM_END);
    at = (long)pc::ftell(s);
    int first = pc::fgetc(s);
    SAY("short file end-128: %d, tell %ld, byte %d, tell %ld\r\n", r, at, first, (long)pc::ftell(s));
    pc::fclose(s);

    pc::FILE* e = pc::fopen("D:\\EMPTY.BIN", "rb");
    first = pc::fgetc(e);
    eof = pc::feof(e);
    SAY("empty: %d, eof %d\r\n", first, eof);
    pc::fclose(e);
}

void check_refusals() {
    pc::FILE* missing = pc::fopen("D:\\NOPE.BIN", "rb");
    SAY("missing: %s\r\n", missing ? "opened" : "null");
    SAY("null stream: %d %d %d %d\r\n", pc::fgetc(missing), pc::feof(missing), pc::ferror(missing),
        pc::fclose(missing));
    pc::FILE* dir = pc::fopen("D:\\SUB", "rb");
    SAY("directory: %s\r\n", dir ? "opened" : "null");
    pc::FILE* w = pc::fopen("D:\\DATA.BIN", "wb");
    pc::FILE* rw = pc::fopen("D:\\DATA.BIN", "r+");
    SAY("write modes: %s %s\r\n", w ? "opened" : "null", rw ? "opened" : "null");

    pc::FILE* open[5];
    int opened = 0;
    for (int i = 0; i < 5; ++i) {
        open[i] = pc::fopen("D:\\DATA.BIN", "rb");
        if (open[i]) ++opened;
    }
    pc::fclose(open[0]);
    pc::FILE* again = pc::fopen("D:\\DATA.BIN", "rb");
    // The reused stream starts afresh at the file's first byte.
    SAY("streams: %d at once, after a close %s, byte %d\r\n", opened, again ? "ok" : "null",
        pc::fgetc(again));
    pc::fclose(again);
    for (int i = 1; i < 5; ++i) pc::fclose(open[i]);
}

void say_cwd() {
    char path[80];
    char* r = pc::getcwd(path, sizeof path);
    SAY("cwd: %s%s\r\n", r ? "" : "(null) ", path);
}

void check_directories() {
    int drives = pc::setdisk(3);
    SAY("drives: %s\r\n", drives >= 4 ? "4 or more" : "too few");
    SAY("chdir root: %d\r\n", pc::chdir("D:\\"));
    say_cwd();
    SAY("chdir SUB: %d\r\n", pc::chdir("SUB"));
    say_cwd();
    SAY("chdir missing: %d\r\n", pc::chdir("NOSUCH"));
    say_cwd();
    char small[4];
    char* r = pc::getcwd(small, sizeof small);
    SAY("small buffer: %s \"%s\"\r\n", r ? "buffer" : "null", small);

    pc::ffblk ff;
    for (int done = pc::findfirst("*.*", &ff, pc::FA_DIREC); done == 0; done = pc::findnext(&ff))
        SAY("in SUB: %s %x %lu\r\n", ff.ff_name, ff.ff_attrib, (unsigned long)ff.ff_fsize);
    SAY("no match: %d\r\n", pc::findfirst("*.XYZ", &ff, pc::FA_DIREC));

    // Two searches at once: each record carries its own state.
    pc::chdir("D:\\");
    pc::ffblk outer, inner;
    int done = pc::findfirst("*.*", &outer, pc::FA_DIREC);
    SAY("outer: %s\r\n", done == 0 ? outer.ff_name : "-");
    pc::findfirst("SUB\\*.TXT", &inner, 0);
    SAY("inner: %s\r\n", inner.ff_name);
    for (done = pc::findnext(&outer); done == 0; done = pc::findnext(&outer))
        SAY("outer: %s\r\n", outer.ff_name);

    // With C current, a path with a drive changes D's directory only.
    pc::setdisk(2);
    SAY("chdir D:\\SUB from C: %d\r\n", pc::chdir("D:\\SUB"));
    say_cwd();
    pc::setdisk(3);
    say_cwd();
}

}  // namespace

int main() {
    check_reading();
    check_refusals();
    check_directories();
    return 0;
}
