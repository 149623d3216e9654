// Drives and directories of the host run-time.
#include <string.h>

#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc {

int setdisk(int drive) { return host::machine().drives().setdisk(drive); }
int chdir(const char* path) { return host::machine().drives().chdir(path); }
char* getcwd(char* buffer, int length) {
    return host::machine().drives().getcwd(buffer, length) ? buffer : nullptr;
}
int findfirst(const char*, ffblk*, int) { return -1; }
int findnext(ffblk*) { return -1; }

}  // namespace pc
