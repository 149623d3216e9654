// Files of the host run-time: read-only streams over the drives' host files.
#include <stdio.h>

#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "vpc/machine.h"

namespace pc {

struct FILE {
    ::FILE* host;
};

FILE* fopen(const char* name, const char*) {
    ::FILE* host = host::machine().drives().open_file(name);
    if (!host) return nullptr;
    return new FILE{host};
}
int fclose(FILE* file) {
    if (!file) return END_OF_FILE;
    ::fclose(file->host);
    delete file;
    return 0;
}
int fgetc(FILE* file) { return ::fgetc(file->host); }
int fseek(FILE* file, int32_t offset, int whence) { return ::fseek(file->host, offset, whence); }
int32_t ftell(FILE* file) { return int32_t(::ftell(file->host)); }
void rewind(FILE* file) { ::rewind(file->host); }
int feof(FILE* file) { return ::feof(file->host); }
int ferror(FILE* file) { return ::ferror(file->host); }

}  // namespace pc
