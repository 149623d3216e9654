// One file a run writes. Bytes go to a hidden temporary beside it, which is
// renamed into place only once every byte is written, so a run that fails or
// is killed leaves an older file whole. The directory is held open from the
// start, so a directory renamed meanwhile still gets its file.
// Written in place instead, never renamed over: "-" (standard output), a name
// for a descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N), which is
// written through that descriptor, and anything that is not a regular file
// (/dev/null, a FIFO: opened without blocking, waiting for a reader only
// until the run is asked to stop).
#pragma once
#include <stdio.h>
#include <sys/types.h>
#include <string>
#include "vpc/drives.h"

namespace app {

class OutputFile {
public:
    // Makes a file in a directory, as openat(2) does; tests stand in one that fails.
    using CreateAt = int (*)(int dir, const char* name, int flags, mode_t mode);

    // `what` names the output in messages ("WAV file"); `path` as the user gave it.
    OutputFile(std::string what, std::string path, CreateAt create_at = nullptr);
    ~OutputFile();  // a file never committed is removed again
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Whether open() would succeed, leaving nothing behind: a temporary is
    // made and removed again; a FIFO is not opened, so no reader sees an end.
    bool probe(std::string* error);
    // Creates the temporary (or opens what is written in place); false with the reason.
    bool open(std::string* error);
    // The stream into it, made on first use. Every failed write keeps its
    // errno, so a full disk is reported as such however late it is noticed.
    FILE* stream();
    // Whether a writer may go back to where it started (a WAV header): not
    // for a pipe, nor for a file the shell opened for appending.
    bool seekable() const { return seekable_; }
    // The first errno a write gave so far, 0 if none.
    int write_error() const { return error_; }

    // Flushes, closes and puts the file in place; false with the reason if
    // anything written was lost, and the older file is left as it was. When
    // the directory moved during the run, *moved (if given) says where the
    // file went instead. A file among `inputs` (what the run read) is never
    // replaced.
    bool commit(std::string* error, std::string* moved = nullptr, const vpc::FileIds* inputs = nullptr);
    // Throws away what was written; the older file stays.
    void discard();

    const std::string& what() const { return what_; }
    const std::string& path() const { return path_; }

private:
    enum class Kind { Temporary, InPlace, Descriptor };
    bool prepare(std::string* error);
    bool make_temporary(std::string* error);
    bool open_in_place(bool probing, std::string* error);
    static ssize_t read_bytes(void* self, char* bytes, size_t size);
    static ssize_t write_bytes(void* self, const char* bytes, size_t size);
    static int seek(void* self, off64_t* offset, int whence);
    static int close_file(void* self);
    void start_writeback(size_t written);
    void note(int error) {
        if (!error_) error_ = error;
    }
    void close_all();

    std::string what_, path_;
    CreateAt create_at_;
    Kind kind_ = Kind::Temporary;
    int descriptor_ = -1;  // Kind::Descriptor: the one the name stands for
    std::string target_;   // `path` with its links followed: what the rename replaces
    std::string dir_path_, base_;  // the target's directory, resolved, and name in it
    int dir_fd_ = -1;
    std::string temporary_;  // its name in the directory, while it exists
    int fd_ = -1;
    bool nonblocking_ = false;  // a FIFO or pipe: writes wait in poll, where a stop is seen
    int restore_flags_ = -1;    // a shared pipe's own flags, put back at the end
    bool seekable_ = false;
    bool replaces_ = false;  // an older file of that name is there, to be renamed over
    off64_t unstarted_ = 0;  // bytes written since writeback was last started
    FILE* stream_ = nullptr;
    int error_ = 0;  // the first errno a write or close of this file gave
};

// The name an output at `path` is written to in the end: an existing file with
// its links followed, a device or pipe as named, and for a name yet to be made
// (perhaps through a dangling link) the name at the end of its links.
std::string output_target(const std::string& path);

// The descriptor `path` names ("-", /dev/stdout, /dev/fd/N, /proc/self/fd/N,
// directly or through links), or -1.
int named_descriptor(const std::string& path);

// "cannot VERB WHAT PATH: REASON"
std::string output_error(const std::string& verb, const std::string& what, const std::string& path, int err);

}  // namespace app
