/*
 * Wraps the system's host access in two functions that fail with EACCES for listed names and pass
 * other paths on. Plain functions carry no state, so the names sit in one file-wide list.
 */
#include "support/refusing_host.h"

#include <errno.h>

namespace support {

namespace {

std::vector<std::string> refused;

bool is_refused(const char* path) {
    std::string p = path;
    for (const std::string& name : refused) {
        // The slash makes whole names match: "MUSIC" refuses "/d/MUSIC" but not "/d/OLDMUSIC".
        std::string end = "/" + name;
        if (p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0) return true;
    }
    return false;
}

int open_file(const char* path, int flags) {
    if (is_refused(path)) {
        errno = EACCES;
        return -1;
    }
    return vpc::HostAccess::system().open_file(path, flags);
}

DIR* open_directory(const char* path) {
    if (is_refused(path)) {
        errno = EACCES;
        return nullptr;
    }
    return vpc::HostAccess::system().open_directory(path);
}

}  // namespace

vpc::HostAccess refusing_host(const std::vector<std::string>& names) {
    refused = names;
    return {&open_file, &open_directory};
}

}  // namespace support
