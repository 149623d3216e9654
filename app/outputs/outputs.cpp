/*
 * Puts each output through an OutputFile. The probe only tests it; the two writers open it, write
 * to its stream and commit, in that order, and return false at once when opening fails. A null
 * stream skips the writing but not the commit.
 */
#include "app/outputs/outputs.h"
#include <errno.h>
#include <stdio.h>
#include "app/outputs/output_file.h"
#include "vpc/vga.h"

namespace app {

bool probe_output(const std::string& what, const std::string& path, std::string* error) {
    OutputFile file(what, path);
    return file.probe(error);
}

bool write_screenshot(const vpc::Vga& vga, const std::string& path, std::string* error,
                      const vpc::FileIds* inputs) {
    OutputFile file("screenshot", path);
    if (!file.open(error)) return false;
    FILE* stream = file.stream();
    if (stream && !vga.write_png(stream)) {
        // Flushed first so that an error still waiting in the buffer can show in write_error();
        // EIO stands in where that gives none.
        fflush(stream);
        *error = output_error("write", "screenshot", path, file.write_error() ? file.write_error() : EIO);
        return false;
    }
    return file.commit(error, nullptr, inputs);
}

bool write_console_dump(const vpc::Vga& vga, const std::string& path, std::string* error,
                        const vpc::FileIds* inputs) {
    OutputFile file("console dump", path);
    if (!file.open(error)) return false;
    std::string text = vga.console_text();
    if (FILE* stream = file.stream()) fwrite(text.data(), 1, text.size(), stream);
    return file.commit(error, nullptr, inputs);
}

}  // namespace app
