/*
 * Carries out DOS file calls on host descriptors. A name is first resolved by the drives to a host
 * path, its drive and whether it exists; the call then works on that path, or on the descriptor
 * that open() and create() put in the handle table. A slot is in use while it has a descriptor or
 * a device number, and calls that take a handle look it up through handle() before anything else.
 * Host failures come back as DOS codes.
 */
#include "dosvm/dos_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "vpc/host_listing.h"

namespace dosvm {

namespace {

// `missing` is the answer to ENOENT, whose meaning depends on the call: an open lacks the file, a
// create lacks the directory.
uint16_t from_errno(int e, uint16_t missing = error_file_not_found) {
    switch (e) {
    case ENOENT: return missing;
    case ENOTDIR: return error_path_not_found;
    case EMFILE:
    case ENFILE: return error_too_many_files;
    case EXDEV: return error_not_same_device;
    case EEXIST: return error_access_denied;
    default: return error_access_denied;
    }
}

// A DOS stamp back into host time (local time).
time_t host_time(uint16_t time, uint16_t date) {
    struct tm t {};
    // The date packs years since 1980, month and day into 7, 4 and 5 bits, while tm counts years
    // from 1900 and months from 0: 0x5A21 gives tm_year 45 + 80 = 125, tm_mon 0 and tm_mday 1.
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 63;
    // DOS keeps seconds halved to fit five bits, so a stamp has a grain of two seconds.
    t.tm_sec = (time & 31) * 2;
    // Leaves it to mktime to find whether daylight saving applied at that time.
    t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

DosFiles::DosFiles(vpc::Drives& drives, Console console, void* context)
    : drives_(drives), console_(console), context_(context) {
    for (int i = 0; i < 5; ++i) {
        handles_[i].device = i;
        // Devices 1, 2 and 4 refuse reads; 0 and 3 accept them and are at their end at once.
        handles_[i].can_read = i != 1 && i != 2 && i != 4;
        handles_[i].can_write = true;
    }
}

DosFiles::~DosFiles() {
    // Closes what the program left open; device slots have no descriptor.
    for (Handle& h : handles_)
        if (h.fd >= 0) ::close(h.fd);
}

DosFiles::Handle* DosFiles::handle(uint16_t h) {
    // Null for a number out of range as well as for a closed slot, so callers need one test for
    // both.
    if (h >= max_handles) return nullptr;
    Handle& e = handles_[h];
    return e.fd >= 0 || e.device >= 0 ? &e : nullptr;
}

int DosFiles::free_handle() const {
    // Files get slots 5 to 19; the standard numbers are not handed out.
    for (int i = 5; i < max_handles; ++i)
        if (handles_[i].fd < 0 && handles_[i].device < 0) return i;
    return -1;
}

// Success does not mean that the file exists: open() and remove() test `exists` themselves, and
// create() has no need to.
uint16_t DosFiles::resolve_file(const std::string& name, vpc::Drives::Resolved* out, bool for_writing) {
    if (!drives_.resolve(name.c_str(), out)) return error_path_not_found;
    if (out->directory) return error_access_denied;
    if (for_writing && !drives_.writable(out->drive)) return error_access_denied;
    return dos_ok;
}

uint16_t DosFiles::open(const std::string& name, uint8_t mode, uint16_t* result) {
    // The low three bits choose reading (0), writing (1) or both (2); the bits above them are
    // ignored.
    uint8_t access = mode & 7;
    if (access > 2) return error_access_code;
    vpc::Drives::Resolved r;
    if (uint16_t e = resolve_file(name, &r, access != 0)) return e;
    if (!r.exists) return error_file_not_found;
    // Looked for before the host file is opened, so a full table leaves no descriptor to clean up.
    int slot = free_handle();
    if (slot < 0) return error_too_many_files;
    int fd;
    if (access == 0) {
        // Drive D's own open: a file only, never a FIFO or device a read would hang on.
        FILE* f = drives_.open_file(name.c_str());
        if (!f) return from_errno(errno);
        // fclose() closes the stream's own descriptor, so the handle needs a duplicate that
        // outlives it.
        fd = dup(fileno(f));
        fclose(f);
        if (fd < 0) return error_too_many_files;
    } else {
        // O_NONBLOCK keeps the open itself from hanging on a FIFO before the check below can
        // refuse it; O_NOFOLLOW refuses a symbolic link as the last part of the path.
        fd = ::open(r.host_path.c_str(), (access == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return from_errno(errno);
        struct stat st {};
        // Asked of the descriptor, not the path, so the answer is about the very file that was
        // opened.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return error_access_denied;
        }
        // Non-blocking was wanted for the open alone.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    handles_[slot] = Handle{fd, -1, access != 1, access != 0};
    *result = uint16_t(slot);
    return dos_ok;
}

uint16_t DosFiles::create(const std::string& name, uint16_t, uint16_t* result) {
    vpc::Drives::Resolved r;
    if (uint16_t e = resolve_file(name, &r, true)) return e;
    // This must come before the open, which truncates: a full table must not cost an existing file
    // its contents.
    int slot = free_handle();
    if (slot < 0) return error_too_many_files;
    int fd = ::open(r.host_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    // O_CREAT makes a missing file, so ENOENT here points to the directory.
    if (fd < 0) return from_errno(errno, error_path_not_found);
    handles_[slot] = Handle{fd, -1, true, true};
    *result = uint16_t(slot);
    return dos_ok;
}

uint16_t DosFiles::close(uint16_t h) {
    Handle* e = handle(h);
    if (!e) return error_handle;
    if (e->fd >= 0) ::close(e->fd);
    *e = Handle{};
    return dos_ok;
}

uint16_t DosFiles::read(uint16_t h, uint8_t* to, uint16_t count, uint16_t* done) {
    Handle* e = handle(h);
    *done = 0;
    if (!e) return error_handle;
    if (!e->can_read) return error_access_denied;
    if (e->device >= 0) return dos_ok;  // no input is modelled on the devices: at its end
    size_t got = 0;
    // A short host read is not yet the end of the file: the loop goes on until `count` is reached
    // or a read gives 0. On an error `*done` stays 0, even if earlier passes copied bytes.
    while (got < count) {
        ssize_t n = ::read(e->fd, to + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error_access_denied;
        if (n == 0) break;
        got += size_t(n);
    }
    *done = uint16_t(got);
    return dos_ok;
}

uint16_t DosFiles::write(uint16_t h, const uint8_t* from, uint16_t count, uint16_t* done) {
    Handle* e = handle(h);
    *done = 0;
    if (!e) return error_handle;
    if (!e->can_write) return error_access_denied;
    if (e->device >= 0) {
        // The other devices drop the bytes but still report them all as written.
        if (e->device == 1 || e->device == 2) console_(context_, reinterpret_cast<const char*>(from), count);
        *done = count;
        return dos_ok;
    }
    if (count == 0) {  // DOS: a write of nothing sets the file's length here
        // After a seek to 100, a write of nothing makes the file 100 bytes long, cutting it or
        // filling up with zeros.
        off_t at = lseek(e->fd, 0, SEEK_CUR);
        if (at < 0 || ftruncate(e->fd, at) != 0) return error_access_denied;
        return dos_ok;
    }
    size_t put = 0;
    while (put < count) {
        ssize_t n = ::write(e->fd, from + put, count - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a full disk: DOS reports the bytes written
        put += size_t(n);
    }
    *done = uint16_t(put);
    return dos_ok;
}

uint16_t DosFiles::seek(uint16_t h, uint8_t whence, int32_t offset, uint32_t* position) {
    Handle* e = handle(h);
    if (!e) return error_handle;
    if (whence > 2) return error_function;
    if (e->device >= 0) {
        *position = 0;
        return dos_ok;
    }
    // The offset is signed: from the end of a 100-byte file, -10 gives position 90.
    off_t at = lseek(e->fd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0) return error_access_denied;  // before the start (DOS 3 would allow it)
    *position = uint32_t(at);
    return dos_ok;
}

uint16_t DosFiles::device_info(uint16_t h, uint16_t* info) {
    Handle* e = handle(h);
    if (!e) return error_handle;
    if (e->device >= 0) {
        // A character device; the console is standard input and output.
        *info = e->device <= 2 ? 0x80D3 : 0x80C0;
        return dos_ok;
    }
    *info = uint16_t(vpc::Drives::DRIVE_C);  // a file, unwritten or not
    return dos_ok;
}

uint16_t DosFiles::file_time(uint16_t h, bool set, uint16_t* time, uint16_t* date) {
    Handle* e = handle(h);
    if (!e) return error_handle;
    // A device has no stamp: setting one is accepted without effect, reading one is refused.
    if (e->device >= 0) return set ? dos_ok : error_handle;
    if (set) {
        if (!e->can_write) return error_access_denied;
        struct timespec times[2];
        // Access and modification time both get the one stamp DOS has.
        times[0].tv_sec = times[1].tv_sec = host_time(*time, *date);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        return futimens(e->fd, times) == 0 ? dos_ok : error_access_denied;
    }
    struct stat st {};
    if (fstat(e->fd, &st) != 0) return error_handle;
    vpc::dos_timestamp(st.st_mtime, date, time);
    return dos_ok;
}

uint16_t DosFiles::remove(const std::string& name) {
    vpc::Drives::Resolved r;
    if (uint16_t e = resolve_file(name, &r, true)) return e;
    if (!r.exists) return error_file_not_found;
    return unlink(r.host_path.c_str()) == 0 ? uint16_t(dos_ok) : from_errno(errno);
}

uint16_t DosFiles::rename(const std::string& from, const std::string& to) {
    vpc::Drives::Resolved a, b;
    // Resolved directly, not through resolve_file(), which would refuse directories.
    if (!drives_.resolve(from.c_str(), &a)) return error_path_not_found;
    if (!a.exists) return error_file_not_found;
    if (!drives_.resolve(to.c_str(), &b)) return error_path_not_found;
    if (a.drive != b.drive) return error_not_same_device;
    // Both names are on the same drive by now, so one test covers both.
    if (!drives_.writable(a.drive)) return error_access_denied;
    if (b.exists) return error_access_denied;  // DOS never replaces a file by renaming
    return ::rename(a.host_path.c_str(), b.host_path.c_str()) == 0 ? uint16_t(dos_ok) : from_errno(errno);
}

uint16_t DosFiles::attributes(const std::string& name, bool set, uint16_t* attributes) {
    vpc::Drives::Resolved r;
    if (!drives_.resolve(name.c_str(), &r)) return error_path_not_found;
    if (!r.exists) return error_file_not_found;
    if (set) {
        if (!drives_.writable(r.drive)) return error_access_denied;
        // Host files keep no DOS attributes but the read-only bit.
        struct stat st {};
        if (stat(r.host_path.c_str(), &st) != 0) return from_errno(errno);
        // Setting the bit takes write permission from everyone, clearing it gives it back to the
        // owner alone: 0664 becomes 0444, then 0644.
        mode_t mode = (*attributes & 0x01) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
        // st_mode also carries the file type, which the mask removes.
        return chmod(r.host_path.c_str(), mode & 07777) == 0 ? dos_ok : error_access_denied;
    }
    if (r.directory) {
        *attributes = 0x10;
        return dos_ok;
    }
    struct stat st {};
    if (stat(r.host_path.c_str(), &st) != 0) return from_errno(errno);
    *attributes = uint16_t(0x20 | (drives_.writable(r.drive) && !(st.st_mode & S_IWUSR) ? 0x01 : 0));
    return dos_ok;
}

}  // namespace dosvm
