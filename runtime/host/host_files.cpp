// Files of the host run-time: read-only streams over host files the drives
// resolved. The player reads a whole stream through fgetc, one byte a call,
// so that stays a bare unlocked getc. End-of-file and error state are the
// host stdio's own, which keeps them exactly as C defines them.
#include "runtime/host/host_files.h"

#include <errno.h>
#include <limits.h>
#include <string.h>

#include <unordered_set>

#include "runtime/host/host.h"
#include "vpc/machine.h"

namespace pc {

namespace host {
namespace {
// Streams opened on a machine's drives; a program that ends without closing
// its file (the player keeps one open) must not leak it into the next run.
std::unordered_set<pc::FILE*> machine_streams;
}  // namespace

pc::FILE* adopt_file(::FILE* file) {
    if (!file) return nullptr;
    // A stream reads its whole file from start to end: a read call for every
    // few kilobytes would be thousands a minute of music.
    constexpr size_t buffer_size = 64 * 1024;
    pc::FILE* stream = new pc::FILE{file, {}, std::make_unique<char[]>(buffer_size)};
    setvbuf(file, stream->buffer.get(), _IOFBF, buffer_size);
    return stream;
}

void close_machine_streams() {
    for (pc::FILE* file : machine_streams) {
        ::fclose(file->host);
        delete file;
    }
    machine_streams.clear();
}

std::vector<OpenStream> open_machine_streams() {
    std::vector<OpenStream> open;
    for (pc::FILE* file : machine_streams) open.push_back({file->path, ::ftell(file->host)});
    return open;
}

}  // namespace host

FILE* fopen(const char* name, const char* mode) {
    // The drives are read-only.
    if (!mode || mode[0] != 'r' || strchr(mode, '+')) {
        errno = EACCES;
        return nullptr;
    }
    std::string path;
    pc::FILE* file = host::adopt_file(host::machine().drives().open_file(name, &path));
    if (file) {
        file->path = std::move(path);
        host::machine_streams.insert(file);
    }
    return file;
}

int fclose(FILE* file) {
    if (!file) return END_OF_FILE;
    host::machine_streams.erase(file);
    int result = ::fclose(file->host);
    delete file;
    return result == 0 ? 0 : END_OF_FILE;
}

int fseek(FILE* file, int32_t offset, int whence) {
    if (!file) return -1;
    int host_whence;
    switch (whence) {
    case FROM_START: host_whence = SEEK_SET; break;
    case FROM_HERE: host_whence = SEEK_CUR; break;
    case FROM_END: host_whence = SEEK_END; break;
    default: errno = EINVAL; return -1;
    }
    return ::fseek(file->host, offset, host_whence) == 0 ? 0 : -1;
}

int32_t ftell(FILE* file) {
    if (!file) return -1;
    long position = ::ftell(file->host);
    return position > INT32_MAX ? INT32_MAX : int32_t(position);
}

void rewind(FILE* file) {
    if (file) ::rewind(file->host);
}

int feof(FILE* file) { return file ? feof_unlocked(file->host) != 0 : 1; }
int ferror(FILE* file) { return file ? ferror_unlocked(file->host) != 0 : 1; }

}  // namespace pc
