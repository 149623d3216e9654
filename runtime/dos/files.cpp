// Read-only buffered files over DOS handles, with C stdio's end-of-file and
// error indicators. A null stream (a file that did not open) reads as empty
// and failed instead of crashing.
#include "runtime/dos/dos.h"
#include "runtime/pc.h"

namespace pc {

struct FILE {
    uint16_t handle;
    bool used;
    bool eof;
    bool error;
    uint16_t next;    // next byte of buffer
    uint16_t filled;  // bytes in buffer
    int32_t start;    // file offset of buffer[0]
    uint8_t buffer[512];
};

namespace {

const int MAX_FILES = 4;
FILE files[MAX_FILES];

// Moves the DOS file pointer; the new position, or -1.
int32_t dos_seek(uint16_t handle, uint8_t how, int32_t offset) {
    dos::Regs r{};
    r.ax = (uint16_t)(0x4200 | how);
    r.bx = handle;
    r.cx = (uint16_t)((uint32_t)offset >> 16);
    r.dx = (uint16_t)offset;
    if (!dos::int21(r)) return -1;
    return (int32_t)((uint32_t)r.dx << 16 | r.ax);
}

int refill(FILE* file) {
    if (file->eof || file->error) return END_OF_FILE;
    file->start += file->filled;
    file->next = file->filled = 0;
    dos::Regs r{};
    r.ax = 0x3F00;
    r.bx = file->handle;
    r.cx = sizeof file->buffer;
    r.dx = dos::offset_of(file->buffer);
    if (!dos::int21(r)) {
        file->error = true;
        return END_OF_FILE;
    }
    if (r.ax == 0) {
        file->eof = true;
        return END_OF_FILE;
    }
    file->filled = r.ax;
    file->next = 1;
    return file->buffer[0];
}

}  // namespace

FILE* fopen(const char* name, const char* mode) {
    // The programs only read; anything else is refused rather than half done.
    if (!name || !mode || mode[0] != 'r') return nullptr;
    for (const char* m = mode + 1; *m; ++m) {
        if (*m == '+') return nullptr;
    }
    FILE* file = nullptr;
    for (int i = 0; i < MAX_FILES; ++i) {
        if (!files[i].used) {
            file = &files[i];
            break;
        }
    }
    if (!file) return nullptr;
    dos::Regs r{};
    r.ax = 0x3D00;  // open, read only
    r.dx = dos::offset_of(name);
    if (!dos::int21(r)) return nullptr;
    file->handle = r.ax;
    file->used = true;
    file->eof = file->error = false;
    file->next = file->filled = 0;
    file->start = 0;
    return file;
}

int fclose(FILE* file) {
    if (!file || !file->used) return END_OF_FILE;
    file->used = false;
    dos::Regs r{};
    r.ax = 0x3E00;
    r.bx = file->handle;
    return dos::int21(r) ? 0 : END_OF_FILE;
}

int fgetc(FILE* file) {
    if (!file) return END_OF_FILE;
    if (file->next < file->filled) return file->buffer[file->next++];
    return refill(file);
}

int fseek(FILE* file, int32_t offset, int whence) {
    if (!file) return -1;
    int32_t target;
    switch (whence) {
    case FROM_START: target = offset; break;
    case FROM_HERE: target = ftell(file) + offset; break;
    case FROM_END: {
        int32_t size = dos_seek(file->handle, 2, 0);
        if (size < 0) return -1;
        target = size + offset;
        break;
    }
    default: return -1;
    }
    // DOS would move before the start without complaint; C refuses. Finding
    // the size moved the DOS pointer, which must stay where the buffer ends.
    if (target < 0) {
        if (whence == FROM_END) {
            int32_t buffer_end = file->start + file->filled;
            if (dos_seek(file->handle, 0, buffer_end) != buffer_end) file->error = true;
        }
        return -1;
    }
    if (dos_seek(file->handle, 0, target) != target) {
        file->error = true;
        return -1;
    }
    file->start = target;
    file->next = file->filled = 0;
    file->eof = false;
    return 0;
}

int32_t ftell(FILE* file) {
    if (!file) return -1;
    return file->start + file->next;
}

void rewind(FILE* file) {
    if (!file) return;
    fseek(file, 0, FROM_START);
    file->error = false;
}

int feof(FILE* file) {
    return file ? file->eof : 1;
}

int ferror(FILE* file) {
    return file ? file->error : 1;
}

}  // namespace pc
