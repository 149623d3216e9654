/*
 * Parses a WAV image held in a string and runs a program in the background. parse_wav checks the
 * outer header, then walks the chunks, and reports trouble through the error field instead of
 * throwing. Background keeps the child's pid, which wait sets to -1 once the child is reaped, so
 * signal and the destructor then leave that number alone. Both waits poll at about 10 ms
 * intervals.
 */
#include "support/app_support.h"
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include "support/core_support.h"

namespace app_test {

namespace {

// The uint8_t casts stop a negative char from spreading ones into the higher bytes. The caller
// must make sure at + 3 is inside the string.
uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

void sleep_ms(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

}  // namespace

Wav parse_wav(const std::string& b) {
    Wav w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.error = "not a RIFF WAVE file";
        return w;
    }
    w.riff_size = u32(b, 4);
    // The RIFF size leaves out the first 8 bytes, so a 48-byte file has to state 40.
    if (w.riff_size != b.size() - 8) {
        w.error = "RIFF size " + std::to_string(w.riff_size) + " but " + std::to_string(b.size() - 8) +
                  " bytes follow";
        return w;
    }
    bool have_fmt = false, have_data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        uint32_t size = u32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size()) {
            w.error = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt " && size >= 16) {
            have_fmt = true;
            w.format = u16(b, body);
            w.channels = u16(b, body + 2);
            w.rate = u32(b, body + 4);
            w.byte_rate = u32(b, body + 8);
            w.block_align = u16(b, body + 12);
            w.bits = u16(b, body + 14);
        } else if (id == "data") {
            have_data = true;
            w.data_size = size;
            // Samples are read as 16-bit whatever the fmt chunk says, and an odd last byte is
            // dropped: size 5 gives 2 samples.
            w.samples.resize(size / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(u16(b, body + 2 * i));
        }
        // Chunks start at even offsets, so a chunk of 5 bytes is followed by one pad byte.
        at = body + size + (size & 1);
    }
    if (!have_fmt || !have_data) w.error = "missing fmt or data chunk";
    return w;
}

Background::Background(const std::string& executable, const std::vector<std::string>& args,
                       const std::string& dir, const std::vector<std::string>& env)
    : pid_(core_test::start_process(executable, args, dir, env, 120)), dir_(dir) {}

Background::~Background() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught, so the blocking waitpid that reaps the child does not hang on
        // a program ignoring signals.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void Background::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

int Background::wait(unsigned timeout_s) {
    if (pid_ <= 0) return -1;
    // The bound is inclusive, so a timeout of 0 still checks once.
    for (unsigned waited = 0; waited <= timeout_s * 100; ++waited) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        if (r < 0 && errno != EINTR) return -1;
        sleep_ms(10);
    }
    return -1;
}

std::string Background::err() const { return core_test::read_file(dir_ + "/.stderr"); }

bool wait_for_file(const std::string& path, unsigned timeout_s) {
    for (unsigned waited = 0; waited <= timeout_s * 100; ++waited) {
        struct stat info;
        // Asking for a size above 0 skips the moment when the file is created but not yet written.
        if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return true;
        sleep_ms(10);
    }
    return false;
}

}  // namespace app_test
