#include "app/outputs.h"
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include "vpc/vga.h"

namespace app {

namespace {

std::string reason(const std::string& verb, const std::string& what, const std::string& path, int err) {
    return "cannot " + verb + " " + what + " " + path + ": " + strerror(err);
}

}  // namespace

FILE* open_output(const std::string& what, const std::string& path, std::string* error) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) *error = reason("create", what, path, errno);
    return file;
}

bool probe_output(const std::string& what, const std::string& path, std::string* error) {
    struct stat info;
    bool existed = stat(path.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        *error = reason("create", what, path, EISDIR);
        return false;
    }
    FILE* file = fopen(path.c_str(), "ab");
    if (!file) {
        *error = reason("create", what, path, errno);
        return false;
    }
    fclose(file);
    if (!existed) remove(path.c_str());
    return true;
}

bool close_output(const std::string& what, const std::string& path, FILE* file, std::string* error) {
    if (!file) return true;
    bool ok = !ferror(file);
    int err = ok ? 0 : EIO;
    if (fflush(file) != 0 && ok) { ok = false; err = errno; }
    if (fclose(file) != 0 && ok) { ok = false; err = errno; }
    if (!ok) *error = reason("write", what, path, err);
    return ok;
}

bool write_screenshot(const vpc::Vga& vga, const std::string& path, std::string* error) {
    errno = 0;
    if (vga.write_png(path)) return true;
    *error = reason("write", "screenshot", path, errno ? errno : EIO);
    return false;
}

bool write_console_dump(const vpc::Vga& vga, const std::string& path, std::string* error) {
    FILE* file = open_output("console dump", path, error);
    if (!file) return false;
    std::string text = vga.console_text();
    fwrite(text.data(), 1, text.size(), file);
    return close_output("console dump", path, file, error);
}

}  // namespace app
