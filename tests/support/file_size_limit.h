// A disk that fills up, for a test and the processes it starts: writes past
// a size fail with EFBIG (SIGXFSZ ignored), while the limit is in force.
#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

}  // namespace support
