/*
 * Picks and claims the next numbered file name in a directory. The listing gives the highest
 * number in use, and an exclusive create then settles who owns the one after it.
 */
#include "app/outputs/capture_name.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Numbers this long still fit a long with room for the next.
constexpr size_t max_digits = 18;

// NNN of "STEM_NNN.EXT" (three digits or more), or -1.
long number_in(const char* name, const std::string& stem, const std::string& ext) {
    size_t len = strlen(name);
    // The two ones are for '_' and '.'. For stem "shot" and extension "png" this is 9, so
    // "shot_007.png", 12 long, just has the three digits required.
    size_t fixed = stem.size() + 1 + 1 + ext.size();
    if (len < fixed + 3 || len > fixed + max_digits) return -1;
    if (strncmp(name, stem.c_str(), stem.size()) != 0 || name[stem.size()] != '_') return -1;
    if (name[len - ext.size() - 1] != '.' || strcmp(name + len - ext.size(), ext.c_str()) != 0) return -1;
    long n = 0;
    for (size_t i = stem.size() + 1; i < len - ext.size() - 1; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

std::string name_for(const std::string& dir, const std::string& stem, long n, const std::string& ext) {
    char number[24];
    // Three digits is a minimum: 7 gives "007" and 1000 gives "1000".
    snprintf(number, sizeof number, "%03ld", n);
    std::string name = stem + "_" + number + "." + ext;
    return dir == "." ? name : dir + "/" + name;
}

}  // namespace

bool usable_capture_dir(const std::string& dir, std::string* why) {
    struct stat info;
    int err = 0;
    if (stat(dir.c_str(), &info) != 0) err = errno;
    else if (!S_ISDIR(info.st_mode)) err = ENOTDIR;
    else if (access(dir.c_str(), W_OK | X_OK) != 0) err = errno;
    if (err) *why = dir + ": " + strerror(err);
    return err == 0;
}

std::string claim_capture_name(const std::string& dir, const std::string& stem, const std::string& ext,
                               std::string* error) {
    long next = 0;
    DIR* listing = opendir(dir.c_str());
    if (!listing) {
        *error = "cannot list " + dir + ": " + strerror(errno);
        return {};
    }
    while (dirent* entry = readdir(listing)) {
        long n = number_in(entry->d_name, stem, ext);
        // `next` starts at 0, so the -1 of a foreign name never counts. With 003 and 007 present
        // it ends at 8; gaps are not filled.
        if (n >= next) next = n + 1;
    }
    closedir(listing);
    // Another process may take a name between the listing and the open.
    for (int tries = 0; tries < 100; ++tries, ++next) {
        std::string path = name_for(dir, stem, next, ext);
        // O_EXCL makes the create fail with EEXIST if the name is there already, so two processes
        // cannot both claim it. The loop then tries the next number.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            *error = "cannot create " + path + ": " + strerror(errno);
            return {};
        }
    }
    *error = "cannot find a free name in " + dir;
    return {};
}

}  // namespace app
