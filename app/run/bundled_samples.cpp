#include "app/run/bundled_samples.h"
#include <limits.h>
#include <stdlib.h>
#include <filesystem>

namespace app {

namespace {

std::string real_path(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

std::string bundled_samples_dir() {
    // The running executable's directory, links resolved: an installation
    // moved elsewhere, or reached through a link, still finds its samples.
    std::string exe = real_path("/proc/self/exe");
    std::string here = exe.substr(0, exe.rfind('/') + 1);
    if (here.empty() || here == real_path(KUVO_BUILD_BIN_DIR) + "/") return KUVO_BUILD_SAMPLES_DIR;
    return std::filesystem::path(here + KUVO_INSTALLED_SAMPLES).lexically_normal().string();
}

}  // namespace app
