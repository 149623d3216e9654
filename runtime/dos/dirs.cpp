// Drives, directories and directory searches through DOS.
#include "runtime/dos/dos.h"
#include "runtime/pc.h"

namespace pc {

namespace {

// DOS's search record, which it fills in at the DTA. ffblk's fields are laid
// out for this compiler (ff_fsize aligned), so the record is copied in and
// out; its first 21 bytes are DOS's own search state.
struct Dta {
    char reserved[21];
    uint8_t attrib;
    uint8_t time[2];
    uint8_t date[2];
    uint8_t size[4];
    char name[13];
};
static_assert(sizeof(Dta) == 43);
static_assert(sizeof(ffblk::ff_reserved) == sizeof(Dta::reserved));

Dta dta;

void use_dta() {
    dos::Regs r{};
    r.ax = 0x1A00;
    r.dx = dos::offset_of(&dta);
    dos::int21(r);
}

int found(bool ok, ffblk* ff) {
    if (!ok) return -1;
    for (unsigned i = 0; i < sizeof dta.reserved; ++i) ff->ff_reserved[i] = dta.reserved[i];
    ff->ff_attrib = dta.attrib;
    ff->ff_ftime = (uint16_t)(dta.time[0] | dta.time[1] << 8);
    ff->ff_fdate = (uint16_t)(dta.date[0] | dta.date[1] << 8);
    ff->ff_fsize = (uint32_t)dta.size[0] | (uint32_t)dta.size[1] << 8 | (uint32_t)dta.size[2] << 16 |
                   (uint32_t)dta.size[3] << 24;
    // DOS ends the name with a NUL inside its 13 bytes.
    for (unsigned i = 0; i < sizeof dta.name; ++i) ff->ff_name[i] = dta.name[i];
    ff->ff_name[sizeof ff->ff_name - 1] = '\0';
    return 0;
}

}  // namespace

int setdisk(int drive) {
    dos::Regs r{};
    r.ax = 0x0E00;
    r.dx = (uint16_t)(drive & 0xFF);
    dos::int21(r);
    return r.ax & 0xFF;  // the number of drives
}

int chdir(const char* path) {
    if (!path) return -1;
    dos::Regs r{};
    r.ax = 0x3B00;
    r.dx = dos::offset_of(path);
    return dos::int21(r) ? 0 : -1;
}

// "D:\" and the path DOS keeps for the current drive. A path that does not
// fit is cut to length - 1 characters (still terminated) and null returned.
char* getcwd(char* buffer, int length) {
    if (!buffer || length <= 0) return nullptr;
    dos::Regs r{};
    r.ax = 0x1900;
    dos::int21(r);
    uint8_t drive = (uint8_t)(r.ax & 0xFF);
    char path[64];
    r = dos::Regs{};
    r.ax = 0x4700;
    r.dx = (uint16_t)(drive + 1);
    r.si = dos::offset_of(path);
    if (!dos::int21(r)) path[0] = '\0';
    path[sizeof path - 1] = '\0';

    char full[3 + sizeof path];
    full[0] = (char)('A' + drive);
    full[1] = ':';
    full[2] = '\\';
    int n = 3;
    for (int i = 0; path[i]; ++i) full[n++] = path[i];
    full[n] = '\0';

    int kept = n < length ? n : length - 1;
    for (int i = 0; i < kept; ++i) buffer[i] = full[i];
    buffer[kept] = '\0';
    return kept == n ? buffer : nullptr;
}

int findfirst(const char* pattern, ffblk* ff, int attrib) {
    if (!pattern || !ff) return -1;
    use_dta();
    dos::Regs r{};
    r.ax = 0x4E00;
    r.cx = (uint16_t)attrib;
    r.dx = dos::offset_of(pattern);
    return found(dos::int21(r), ff);
}

int findnext(ffblk* ff) {
    if (!ff) return -1;
    use_dta();
    for (unsigned i = 0; i < sizeof dta.reserved; ++i) dta.reserved[i] = ff->ff_reserved[i];
    dos::Regs r{};
    r.ax = 0x4F00;
    return found(dos::int21(r), ff);
}

}  // namespace pc
