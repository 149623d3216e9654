#include "app/output_file.h"
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Large enough that the busiest log (a line per port access) reaches the
// disk in few writes.
constexpr size_t stream_buffer = 64 * 1024;
constexpr int max_link_hops = 40;  // as the kernel allows

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string output_error(const std::string& verb, const std::string& what, const std::string& path, int err) {
    return "cannot " + verb + " " + what + " " + path + ": " + strerror(err);
}

std::string output_target(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        // /dev/stdout of a run whose output goes to a file names that file;
        // a pipe or device is written as named.
        char resolved[PATH_MAX];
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
        at = next[0] == '/' ? next : directory_of(at) + "/" + next;
    }
    return at;
}

OutputFile::OutputFile(std::string what, std::string path) : what_(std::move(what)), path_(std::move(path)) {}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(std::string* error) {
    target_ = output_target(path_);
    struct stat info;
    bool exists = stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        *error = output_error("create", what_, path_, EISDIR);
        return false;
    }
    int err = 0;
    if (!exists || S_ISREG(info.st_mode)) {
        // Hidden, so a listing of drive D never shows it.
        std::string stem = directory_of(target_) + "/." + base_of(target_).substr(0, 200) + ".kuvo-" +
                           std::to_string(getpid()) + "-";
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            writing_ = stem + std::to_string(attempt);
            fd_ = ::open(writing_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            err = errno;
            if (fd_ < 0 && err != EEXIST) break;
        }
        if (fd_ >= 0) {
            temporary_ = true;
            // A file that is replaced keeps its permissions.
            if (exists) fchmod(fd_, info.st_mode & 07777);
            return true;
        }
        // A directory we may not write to can still hold a file we may: write it
        // in place, as there is no other way.
        if (!exists || (err != EACCES && err != EPERM)) {
            *error = output_error("create", what_, path_, err);
            return false;
        }
    }
    writing_ = target_;
    fd_ = ::open(writing_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        *error = output_error("create", what_, path_, errno);
        return false;
    }
    return true;
}

FILE* OutputFile::stream() {
    if (stream_ || fd_ < 0) return stream_;
    cookie_io_functions_t io{nullptr, &OutputFile::write_bytes, &OutputFile::seek, &OutputFile::close_file};
    stream_ = fopencookie(this, "wb", io);
    if (stream_) setvbuf(stream_, nullptr, _IOFBF, stream_buffer);
    else note(errno);
    return stream_;
}

ssize_t OutputFile::write_bytes(void* self, const char* bytes, size_t size) {
    auto* out = static_cast<OutputFile*>(self);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(out->fd_, bytes + done, size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            out->note(n < 0 ? errno : EIO);
            break;
        }
    }
    return ssize_t(done);
}

// A pipe cannot seek; a WAV header then keeps its first sizes, which is no
// error of the output.
int OutputFile::seek(void* self, off64_t* offset, int whence) {
    auto* out = static_cast<OutputFile*>(self);
    off64_t at = lseek64(out->fd_, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int OutputFile::close_file(void* self) {
    auto* out = static_cast<OutputFile*>(self);
    int fd = out->fd_;
    out->fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        out->note(errno);
        return -1;
    }
    return 0;
}

void OutputFile::close_all() {
    if (stream_) {
        if (fflush(stream_) != 0 && !error_) note(EIO);
        if (ferror(stream_) && !error_) note(EIO);
        fclose(stream_);  // closes the descriptor
        stream_ = nullptr;
    } else if (fd_ >= 0) {
        close_file(this);
    }
}

bool OutputFile::commit(std::string* error) {
    close_all();
    if (error_) {
        *error = output_error("write", what_, path_, error_);
        discard();
        return false;
    }
    if (temporary_) {
        if (rename(writing_.c_str(), target_.c_str()) != 0) {
            *error = output_error("write", what_, path_, errno);
            discard();
            return false;
        }
        temporary_ = false;
    }
    return true;
}

void OutputFile::discard() {
    close_all();
    if (temporary_) unlink(writing_.c_str());
    temporary_ = false;
}

}  // namespace app
