// The window and the audio device come from a module the programs load only
// when a run asks for one: a run without either needs neither SDL2 nor Xlib,
// and one whose module is missing says so.
#include <gtest/gtest.h>
#include <stdio.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using support::bin;
using support::run_process;
using support::TempDir;

const char* const programs[] = {"kuvo", "tonprobe", "RegPeek", "regblink", "dosrun"};
const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                                            "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy"};

std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
    return out;
}

// The names in an ELF file's dynamic symbol table: those it defines, or
// those it needs from elsewhere (not the weak ones, which may stay unresolved).
std::set<std::string> dynamic_symbols(const std::string& path, bool defined) {
    std::istringstream lines(command_output(std::string("nm -D ") + (defined ? "--defined-only " : "--undefined-only ") +
                                            "'" + path + "'"));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (!defined && line.find(" U ") == std::string::npos) continue;
        std::string name = line.substr(line.rfind(' ') + 1);
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

// The libraries the dynamic loader maps for `path` (its NEEDED entries, and theirs).
std::vector<std::string> loaded_libraries(const std::string& path) {
    std::istringstream lines(command_output("ldd '" + path + "'"));
    std::vector<std::string> libraries;
    for (std::string line; std::getline(lines, line);) {
        size_t arrow = line.find("=> /");
        if (arrow == std::string::npos) continue;
        std::string rest = line.substr(arrow + 3);
        libraries.push_back(rest.substr(0, rest.find(' ')));
    }
    return libraries;
}

TEST(FrontEndModule, ProgramsNeedNeitherSdlNorXlib) {
    for (const char* program : programs) {
        std::string needed = command_output("readelf -d '" + bin(program) + "'");
        ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << program << ": " << needed;
        EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << program << ": " << needed;
        EXPECT_EQ(needed.find("libX11"), std::string::npos) << program << ": " << needed;
    }
    std::string module = command_output(std::string("readelf -d '") + KUVO_FRONT_END + "'");
    EXPECT_NE(module.find("libSDL2"), std::string::npos) << module;
}

// What the module needs beyond its own libraries comes from the program that
// loads it: each program exports all of it, so it loads into any of them (a
// call it gains without an export fails here, not in a user's first window).
TEST(FrontEndModule, EveryProgramExportsWhatTheModuleCalls) {
    std::set<std::string> wanted = dynamic_symbols(KUVO_FRONT_END, false);
    for (const std::string& library : loaded_libraries(KUVO_FRONT_END))
        for (const std::string& name : dynamic_symbols(library, true)) wanted.erase(name);
    ASSERT_FALSE(wanted.empty()) << "the module calls nothing of the program: are nm and ldd there?";
    for (const char* program : programs) {
        std::set<std::string> exported = dynamic_symbols(bin(program), true);
        for (const std::string& name : wanted) EXPECT_TRUE(exported.count(name)) << program << " lacks " << name;
    }
    EXPECT_EQ(dynamic_symbols(KUVO_FRONT_END, true).count("kuvo_front_end"), 1u);
}

// Where the module is looked for: beside the executable's real path, as
// the build tree lays it out like an installation, so a link to a program
// finds the build's module; a copy elsewhere without one runs headless as
// ever, and a window is then a start-up error naming the file missing. A
// module in the working directory is never taken.
TEST(FrontEndModule, FoundBesideTheRealExecutableOnly) {
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.path("linked"));
    fs::create_directories(dir.path("copy/bin"));
    fs::create_directories(dir.path("copy/share/kuvo/samples"));  // its drive D
    fs::create_symlink(bin("RegPeek"), dir.path("linked/RegPeek"));
    fs::copy_file(bin("RegPeek"), dir.path("copy/bin/RegPeek"));
    fs::create_directories(dir.path("lib/kuvo"));
    fs::copy_file(KUVO_FRONT_END, dir.path("lib/kuvo/sdl_front_end.so"));
    fs::copy_file(KUVO_FRONT_END, dir.path("sdl_front_end.so"));
    const std::vector<std::string> windowed = {"--window", "--exit-on-end", "--fast"};

    auto linked = run_process(dir.path("linked/RegPeek"), windowed, dir, offscreen, 60);
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.out, "Тест чтения SCI пройден");

    auto headless = run_process(dir.path("copy/bin/RegPeek"), {"--headless"}, dir, offscreen, 60);
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.out, "Тест чтения SCI пройден");

    auto alone = run_process(dir.path("copy/bin/RegPeek"), windowed, dir, offscreen, 60);
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    fs::path relative = fs::path(KUVO_FRONT_END).lexically_relative(KUVO_BIN_DIR);
    std::string module = (fs::path(dir.path("copy/bin")) / relative).lexically_normal().string();
    EXPECT_EQ(alone.err.rfind("RegPeek: cannot open a window: " + module + ": ", 0), 0u) << alone.err;
    EXPECT_NE(alone.err.find("--headless"), std::string::npos) << alone.err;
    EXPECT_EQ(alone.err.find('\n'), alone.err.size() - 1) << "one line: " << alone.err;
}

}  // namespace
