/*
 * Writes one output so that an older file is replaced only by a complete one. prepare sorts the
 * path into a descriptor, something written in place, or a file made through a temporary, and open
 * then sets up fd_ accordingly. Writers use the stdio stream, whose callbacks work on fd_ and keep
 * the first write or close error in error_. commit closes everything, looks at error_ and only
 * then renames; discard does the cleaning up for commit, probe and the destructor alike.
 */
#include "app/outputs/output_file.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "app/run/signals.h"

namespace app {

namespace {

// Large enough that the busiest log (a line per port access) reaches the
// disk in few writes.
constexpr size_t stream_buffer = 64 * 1024;
constexpr int max_link_hops = 40;  // as the kernel allows
// A FIFO's reader is looked for this often; after a stop, a reader that
// takes nothing for this many looks is given up.
constexpr long reader_poll_ms = 20;
constexpr int stalled_polls_after_stop = 50;

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// N of "PREFIXN", digits only; -1 otherwise.
int number_after(const std::string& text, const std::string& prefix) {
    // At most nine digits are taken, so the largest value, 999999999, fits an int.
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size() ||
        text.size() > prefix.size() + 9)
        return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// Goes by the text of the name alone and does not look at whether the descriptor is open;
// open_in_place finds that out.
int descriptor_in(const std::string& name) {
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"),
                                      "/proc/" + std::to_string(getpid()) + "/fd/"}) {
        int n = number_after(name, prefix);
        if (n >= 0) return n;
    }
    return -1;
}

int system_openat(int dir, const char* name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); }

// The whole pause goes into the nanoseconds field, which must stay below one second, so `ms` must
// be under 1000.
void pause_ms(long ms) {
    timespec pause{0, ms * 1'000'000};
    nanosleep(&pause, nullptr);
}

// The hidden temporary of a run that is gone: ".NAME.kuvo-PID-N" whose PID
// no longer exists.
bool left_by_a_dead_run(const char* name) {
    if (name[0] != '.') return false;
    const char* mark = strstr(name, ".kuvo-");
    if (!mark) return false;
    // The last mark counts, since NAME may itself contain ".kuvo-".
    for (const char* next; (next = strstr(mark + 1, ".kuvo-"));) mark = next;
    char* end;
    long pid = strtol(mark + 6, &end, 10);
    if (end == mark + 6 || *end != '-' || pid <= 0 || pid > INT_MAX) return false;
    const char* attempt = end + 1;
    strtol(attempt, &end, 10);
    if (end == attempt || *end != 0) return false;
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH means it is
    // gone; EPERM means it lives under another user, and its temporary must stay.
    return pid_t(pid) != getpid() && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void remove_dead_temporaries(int dir_fd) {
    // closedir closes the descriptor it reads from, so the listing gets a duplicate and dir_fd
    // stays open for the caller. A directory opened with O_PATH cannot be read, and the sweep then
    // does nothing.
    int fd = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (dirent* entry = readdir(dir)) {
        struct stat info;
        // The name alone is not enough: links are not followed and only a regular file is removed.
        if (left_by_a_dead_run(entry->d_name) &&
            fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dir_fd, entry->d_name, 0);
    }
    closedir(dir);
}

}  // namespace

std::string output_error(const std::string& verb, const std::string& what, const std::string& path, int err) {
    return "cannot " + verb + " " + what + " " + path + ": " + strerror(err);
}

int named_descriptor(const std::string& path) {
    if (path == "-") return 1;
    std::string at = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        // The name is tested before its link is followed. Following /proc/self/fd/1 would lead to
        // the file or pipe behind it, and the number would be lost.
        int n = descriptor_in(at);
        if (n >= 0) return n;
        char target[PATH_MAX];
        ssize_t length = readlink(at.c_str(), target, sizeof target);
        // readlink does not say when it cuts a target short, so a completely filled buffer is
        // treated as a failure.
        if (length <= 0 || size_t(length) == sizeof target) break;
        std::string next(target, size_t(length));
        at = next[0] == '/' ? next : directory_of(at) + "/" + next;
    }
    return -1;
}

std::string output_target(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        char resolved[PATH_MAX];
        // Only a regular file is resolved, because the rename must replace the file itself and not
        // a link to it.
        if (S_ISREG(info.st_mode) && realpath(path.c_str(), resolved)) return resolved;
        return path;
    }
    // A link to a file yet to be made leads to the name to make.
    std::string at = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        char target[PATH_MAX];
        ssize_t n = readlink(at.c_str(), target, sizeof target);
        if (n <= 0 || size_t(n) == sizeof target) break;
        std::string next(target, size_t(n));
        // A relative target counts from the link's own directory: "logs/a.vcd" pointing to "b.vcd"
        // leads to "logs/b.vcd". The hop limit ends a circle of links.
        at = next[0] == '/' ? next : directory_of(at) + "/" + next;
    }
    return at;
}

OutputFile::OutputFile(std::string what, std::string path, CreateAt create_at)
    : what_(std::move(what)), path_(std::move(path)), create_at_(create_at ? create_at : &system_openat) {}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::prepare(std::string* error) {
    // Descriptor names come first: stat on /dev/stdout would see the file the shell redirected to,
    // and that file would then be renamed over instead of written through the descriptor.
    descriptor_ = named_descriptor(path_);
    if (descriptor_ >= 0) {
        kind_ = Kind::Descriptor;
        return true;
    }
    target_ = output_target(path_);
    struct stat info;
    bool exists = stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        *error = output_error("create", what_, path_, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        kind_ = Kind::InPlace;
        return true;
    }
    kind_ = Kind::Temporary;
    std::string dir = directory_of(target_);
    base_ = base_of(target_);
    // Creating, renaming and removing the temporary all go through this descriptor, so it must
    // stay open until discard.
    dir_fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that may be searched but not listed still takes files.
    if (dir_fd_ < 0 && errno == EACCES) dir_fd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) {
        *error = output_error("create", what_, path_, errno);
        return false;
    }
    char resolved[PATH_MAX];
    dir_path_ = realpath(dir.c_str(), resolved) ? resolved : dir;
    return true;
}

bool OutputFile::make_temporary(std::string* error) {
    remove_dead_temporaries(dir_fd_);
    // Hidden, so a listing of drive D never shows it.
    std::string stem = "." + base_.substr(0, 200) + ".kuvo-" + std::to_string(getpid()) + "-";
    int err = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // For "a.wav" in process 812 the first name is ".a.wav.kuvo-812-0", the form
        // left_by_a_dead_run takes apart. Cutting the base at 200 bytes leaves room for the suffix
        // within the usual limit of 255. O_EXCL turns a name already there into EEXIST and the
        // next attempt number.
        std::string name = stem + std::to_string(attempt);
        // Readable too: a WAV past 4 GiB moves its samples to make room for a larger header.
        fd_ = create_at_(dir_fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        err = errno;
        if (fd_ >= 0) temporary_ = name;
        else if (err != EEXIST) break;
    }
    if (fd_ < 0) {
        // Writing in place instead would destroy the older file should the run fail.
        *error = "cannot create " + what_ + " " + path_ + ": no temporary can be made in " + dir_path_ + ": " +
                 strerror(err);
        return false;
    }
    struct stat info;
    // A file that is replaced keeps its permissions.
    if (fstatat(dir_fd_, base_.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode)) {
        fchmod(fd_, info.st_mode & 07777);
        // Turns on the early writeback in write_bytes, which is needed only when the rename will
        // replace a file.
        replaces_ = true;
    }
    seekable_ = true;
    return true;
}

bool OutputFile::open_in_place(bool probing, std::string* error) {
    if (kind_ == Kind::Descriptor) {
        int flags = fcntl(descriptor_, F_GETFL);
        // A descriptor that is closed or open only for reading is refused now, not at the first
        // write.
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            *error = output_error("create", what_, path_, EBADF);
            return false;
        }
        if (probing) return true;
        // The output gets a descriptor of its own, so closing it leaves the one named by the user
        // open. Starting at 3 keeps it off the standard numbers even if one of them is closed.
        fd_ = fcntl(descriptor_, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) {
            *error = output_error("create", what_, path_, errno);
            return false;
        }
        struct stat info;
        bool known = fstat(fd_, &info) == 0;
        // With O_APPEND every write lands at the end wherever the position is, so a header
        // rewritten later would be added after the data.
        seekable_ = !(flags & O_APPEND) && known && S_ISREG(info.st_mode) && lseek(fd_, 0, SEEK_CUR) >= 0;
        // A pipe whose reader stops reading must not hold up a stopped run;
        // its flags are the shell's again once we are done. Not standard
        // error's: the run's own messages go there.
        if (known && S_ISFIFO(info.st_mode) && descriptor_ != 2 && !(flags & O_NONBLOCK) &&
            fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0) {
            nonblocking_ = true;
            // O_NONBLOCK belongs to the open pipe and not to this duplicate, so everyone sharing
            // the pipe sees it until close_file puts these flags back.
            restore_flags_ = flags;
        }
        return true;
    }
    struct stat info;
    bool fifo = stat(target_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    if (probing) {
        if (access(target_.c_str(), W_OK) == 0) return true;
        *error = output_error("create", what_, path_, errno);
        return false;
    }
    if (!fifo) {
        // There is no O_CREAT: prepare has found the target to exist.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ >= 0) return true;
        *error = output_error("create", what_, path_, errno);
        return false;
    }
    // A blocking open would wait for a reader beyond any signal.
    for (;;) {
        // A non-blocking open of a FIFO for writing fails with ENXIO while nobody reads it. That
        // is the one error worth waiting out, with a look for a stop request between tries.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) break;
        if (errno != ENXIO) {
            *error = output_error("create", what_, path_, errno);
            return false;
        }
        if (stop_requested()) {
            *error = "cannot write " + what_ + " " + path_ + ": no reader before the run was stopped";
            return false;
        }
        pause_ms(reader_poll_ms);
    }
    // O_NONBLOCK stays set on the descriptor, so write_bytes has to expect EAGAIN.
    nonblocking_ = true;
    return true;
}

bool OutputFile::probe(std::string* error) {
    bool ok = prepare(error);
    if (ok && kind_ == Kind::Temporary) ok = make_temporary(error);
    else if (ok) ok = open_in_place(true, error);
    // Runs on failure too, since prepare may already have opened the directory.
    discard();
    return ok;
}

bool OutputFile::open(std::string* error) {
    if (!prepare(error)) return false;
    return kind_ == Kind::Temporary ? make_temporary(error) : open_in_place(false, error);
}

FILE* OutputFile::stream() {
    if (stream_ || fd_ < 0) return stream_;
    cookie_io_functions_t io{&OutputFile::read_bytes, &OutputFile::write_bytes, &OutputFile::seek,
                             &OutputFile::close_file};
    // The stream keeps `this` as its cookie, so the object must stay where it is until close_all
    // has closed the stream.
    stream_ = fopencookie(this, "w+b", io);
    if (stream_) setvbuf(stream_, nullptr, _IOFBF, stream_buffer);
    else note(errno);
    return stream_;
}

// A file renamed over another is written out at the rename (ext4 does, so
// that a crash cannot leave it empty), and the run's end would wait for all of
// it: its writeback is started as it is written instead, a few MiB at a time.
void OutputFile::start_writeback(size_t written) {
    constexpr off64_t step = off64_t(8) << 20;
    unstarted_ += off64_t(written);
    if (unstarted_ < step) return;
    off64_t end = lseek(fd_, 0, SEEK_CUR);
    // With 8 MiB unstarted and the position at 24 MiB, this starts writing out 16 to 24 MiB
    // without waiting for it. If the writer has gone back to near the start, `end` is smaller than
    // unstarted_ and the range would begin below zero, so that round is skipped.
    if (end >= unstarted_) sync_file_range(fd_, end - unstarted_, unstarted_, SYNC_FILE_RANGE_WRITE);
    unstarted_ = 0;
}

// Loops until all bytes are taken. A failure is reported to stdio by a short count, since a
// cookie's write function must not return a negative value; the errno itself is kept in error_.
ssize_t OutputFile::write_bytes(void* self, const char* bytes, size_t size) {
    auto* out = static_cast<OutputFile*>(self);
    size_t done = 0;
    int stalled = 0;
    while (done < size) {
        ssize_t n = ::write(out->fd_, bytes + done, size - done);
        if (n > 0) {
            done += size_t(n);
            stalled = 0;
            if (out->replaces_) out->start_writeback(size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && out->nonblocking_) {
            // A reader that has stopped reading must not hold up the end of a stopped run.
            pollfd room{out->fd_, POLLOUT, 0};
            // poll gives 0 only when the wait ran out, and such a wait counts only once a stop is
            // requested. 50 of them at 20 ms give a silent reader about one second, and each
            // successful write starts the count afresh. Without a stop request the wait has no
            // limit.
            if (poll(&room, 1, int(reader_poll_ms)) == 0 && stop_requested() && ++stalled >= stalled_polls_after_stop) {
                out->note(EINTR);
                break;
            }
        } else {
            // A write that takes nothing sets no errno, so EIO is recorded for it.
            out->note(n < 0 ? errno : EIO);
            break;
        }
    }
    return ssize_t(done);
}

ssize_t OutputFile::read_bytes(void* self, char* bytes, size_t size) {
    auto* out = static_cast<OutputFile*>(self);
    for (;;) {
        ssize_t n = ::read(out->fd_, bytes, size);
        // Read errors go back to the stream and are not put in error_, which records what happened
        // to written data.
        if (n >= 0 || errno != EINTR) return n;
    }
}

int OutputFile::seek(void* self, off64_t* offset, int whence) {
    auto* out = static_cast<OutputFile*>(self);
    // Refused here because lseek may well succeed on a regular file opened for appending.
    if (!out->seekable_) {
        errno = ESPIPE;
        return -1;
    }
    off64_t at = lseek64(out->fd_, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int OutputFile::close_file(void* self) {
    auto* out = static_cast<OutputFile*>(self);
    int fd = out->fd_;
    // Cleared before closing, so that a later close_all or discard does not close the number again
    // when it may belong to another file.
    out->fd_ = -1;
    // The flags must go back while the descriptor is still open.
    if (out->restore_flags_ >= 0) fcntl(fd, F_SETFL, out->restore_flags_);
    out->restore_flags_ = -1;
    // On Linux the descriptor is released even when close reports EINTR, so it must not be closed
    // again and is not counted as an error.
    if (::close(fd) != 0 && errno != EINTR) {
        out->note(errno);
        return -1;
    }
    return 0;
}

void OutputFile::close_all() {
    if (stream_) {
        // The flush runs write_bytes, which records the real errno; EIO is for a stream failure
        // that left none.
        if (fflush(stream_) != 0 && !error_) note(EIO);
        if (ferror(stream_) && !error_) note(EIO);
        fclose(stream_);  // closes the descriptor
        stream_ = nullptr;
    } else if (fd_ >= 0) {
        close_file(this);
    }
}

bool OutputFile::commit(std::string* error, std::string* moved, const vpc::FileIds* inputs) {
    // Must come before error_ is read, because the last buffered bytes are written here and a full
    // disk may show only now.
    close_all();
    if (error_) {
        *error = output_error("write", what_, path_, error_);
        discard();
        return false;
    }
    struct stat info;
    // The name is looked up again just before the rename and compared by device and inode, so an
    // input reached through another name or a hard link is recognised too.
    if (kind_ == Kind::Temporary && inputs && fstatat(dir_fd_, base_.c_str(), &info, 0) == 0 &&
        inputs->count({info.st_dev, info.st_ino})) {
        *error = "cannot write " + what_ + " " + path_ + ": it is a file this run read, left as it was";
        discard();
        return false;
    }
    if (kind_ == Kind::Temporary && !temporary_.empty()) {
        // Both names are in the same directory, so the rename swaps the file in one step: others
        // see either the older file or the complete new one.
        if (renameat(dir_fd_, temporary_.c_str(), dir_fd_, base_.c_str()) != 0) {
            *error = output_error("write", what_, path_, errno);
            discard();
            return false;
        }
        // The temporary's name is gone now, and the discard below must not try to remove it.
        temporary_.clear();
        char now[PATH_MAX];
        std::string link = "/proc/self/fd/" + std::to_string(dir_fd_);
        // The link under /proc/self/fd gives the directory's present path. If it differs from
        // dir_path_, resolved in prepare, the directory was moved and the file went with it.
        ssize_t n = readlink(link.c_str(), now, sizeof now);
        if (moved && n > 0 && size_t(n) < sizeof now && std::string(now, size_t(n)) != dir_path_)
            *moved = std::string(now, size_t(n)) + "/" + base_;
    }
    discard();
    return true;
}

// The order matters: the stream is closed first, and the directory last because unlinkat still
// needs it. Each field is reset, so the destructor may call this again after commit or probe and
// finds nothing to do.
void OutputFile::discard() {
    close_all();
    if (!temporary_.empty()) unlinkat(dir_fd_, temporary_.c_str(), 0);
    temporary_.clear();
    if (dir_fd_ >= 0) close(dir_fd_);
    dir_fd_ = -1;
}

}  // namespace app
