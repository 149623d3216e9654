/*
 * Checks that outputs can be created and writes the screenshot and the console dump. Both writers
 * go through OutputFile and end in commit, so a failure on the way leaves the older file.
 */
#include "app/outputs.h"
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include "app/output_file.h"
#include "vpc/vga.h"

namespace app {

bool probe_output(const std::string& what, const std::string& path, std::string* error) {
    struct stat info;
    bool existed = stat(path.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        *error = output_error("create", what, path, EISDIR);
        return false;
    }
    // Append mode creates a missing file but does not truncate an existing one.
    FILE* file = fopen(path.c_str(), "ab");
    if (!file) {
        *error = output_error("create", what, path, errno);
        return false;
    }
    fclose(file);
    if (!existed) remove(path.c_str());
    return true;
}

bool write_screenshot(const vpc::Vga& vga, const std::string& path, std::string* error) {
    OutputFile file("screenshot", path);
    if (!file.open(error)) return false;
    // write_png returns only a bool, so errno is cleared first; a stale value would give a false
    // reason. EIO stands in when none was set.
    errno = 0;
    if (!vga.write_png(file.writing_path())) {
        *error = output_error("write", "screenshot", path, errno ? errno : EIO);
        return false;
    }
    return file.commit(error);
}

bool write_console_dump(const vpc::Vga& vga, const std::string& path, std::string* error) {
    OutputFile file("console dump", path);
    if (!file.open(error)) return false;
    std::string text = vga.console_text();
    if (FILE* stream = file.stream()) fwrite(text.data(), 1, text.size(), stream);
    return file.commit(error);
}

}  // namespace app
