// Drives and directories of the host run-time. A search's handle lives in
// the caller's ffblk, in the bytes DOS reserves for its own search state.
#include <string.h>

#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc {
namespace {

static_assert(sizeof(ffblk::ff_reserved) >= sizeof(uint32_t));

int found(int result, const vpc::DosEntry& entry, ffblk* ff) {
    if (result != 0) return -1;
    ff->ff_attrib = entry.attrib;
    ff->ff_ftime = entry.time;
    ff->ff_fdate = entry.date;
    ff->ff_fsize = entry.size;
    memcpy(ff->ff_name, entry.name, sizeof ff->ff_name);
    return 0;
}

}  // namespace

int setdisk(int drive) { return host::machine().drives().setdisk(drive); }
int chdir(const char* path) { return host::machine().drives().chdir(path); }

char* getcwd(char* buffer, int length) {
    if (!buffer || length <= 0) return nullptr;
    // A path that did not fit is cut and terminated, and reported as a failure.
    return host::machine().drives().getcwd(buffer, length) ? buffer : nullptr;
}

int findfirst(const char* pattern, ffblk* ff, int attrib) {
    uint32_t handle = 0;
    vpc::DosEntry entry{};
    int result = host::machine().drives().findfirst(pattern, attrib, &handle, &entry);
    memset(ff->ff_reserved, 0, sizeof ff->ff_reserved);
    memcpy(ff->ff_reserved, &handle, sizeof handle);
    return found(result, entry, ff);
}

int findnext(ffblk* ff) {
    uint32_t handle;
    memcpy(&handle, ff->ff_reserved, sizeof handle);
    vpc::DosEntry entry{};
    return found(host::machine().drives().findnext(handle, &entry), entry, ff);
}

}  // namespace pc
