/*
 * Swaps descriptor 2 itself for /dev/null, so writes that bypass stdio are silenced too.
 */
#include "app/run/quiet_stderr.h"
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace app {

QuietStderr::QuietStderr() {
    fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while 2 still leads to /dev/null, so buffered text is dropped as well.
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

}  // namespace app
