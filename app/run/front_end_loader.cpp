#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <filesystem>
#include <string>
#include "app/run/front_end.h"

namespace app {

namespace {

FrontEnd* linked = nullptr;

// Beside the running executable, links resolved, never on a search path or
// the current directory: the build tree and an installation, moved or not,
// each take their own.
std::string module_path() {
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved)) return {};
    std::string exe = resolved;
    std::string here = exe.substr(0, exe.rfind('/') + 1);
    return std::filesystem::path(here + KUVO_FRONT_END_MODULE).lexically_normal().string();
}

FrontEnd* load(std::string* error) {
    std::string path = module_path();
    if (path.empty()) {
        *error = "cannot find the running program's own path";
        return nullptr;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        *error = dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<FrontEndEntry>(dlsym(module, front_end_entry_name));
    if (!entry) {
        *error = dlerror();
        dlclose(module);
        return nullptr;
    }
    FrontEnd* front_end = entry(KUVO_VERSION);
    if (!front_end) {
        *error = path + " is not of version " KUVO_VERSION;
        dlclose(module);
    }
    return front_end;
}

}  // namespace

FrontEnd* load_front_end(std::string* error) {
    if (linked) return linked;
    // Loaded once: what it made lives till the process ends.
    static std::string failure;
    static FrontEnd* loaded = load(&failure);
    if (!loaded) *error = failure;
    return loaded;
}

void link_front_end(FrontEnd* front_end) { linked = front_end; }

}  // namespace app
