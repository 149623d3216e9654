/*
 * Makes a uniquely named directory on request and deletes its whole tree on destruction.
 */
#include "app/run/temporary_directory.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

bool TemporaryDirectory::make(std::string* error) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dosrun-c-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        *error = pattern + ": " + strerror(errno);
        return false;
    }
    path_ = name.data();
    return true;
}

TemporaryDirectory::~TemporaryDirectory() {
    // Empty unless make() succeeded, so a failed make() leaves nothing to delete.
    if (path_.empty()) return;
    // Links inside are removed, never followed.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace app
