#include "vpc/vs1001/board_log.h"

#include <inttypes.h>

namespace vpc::vs1001 {

void BoardLog::flush(uint64_t t) {
    if (!file_) return;
    if (sdi_pending_) fprintf(file_, "%" PRIu64 " sdi %" PRIu64 "\n", t, sdi_pending_);
    if (lost_pending_) fprintf(file_, "%" PRIu64 " overflow %" PRIu64 "\n", t, lost_pending_);
    sdi_pending_ = lost_pending_ = 0;
}

void BoardLog::event(uint64_t t, const char* name, const char* fields) {
    if (!file_) return;
    flush(t);
    if (fields)
        fprintf(file_, "%" PRIu64 " %s %s\n", t, name, fields);
    else
        fprintf(file_, "%" PRIu64 " %s\n", t, name);
}

}  // namespace vpc::vs1001
