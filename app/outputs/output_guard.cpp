/*
 * Reduces output and input names to an Identity and compares those, so that different spellings of
 * one file, or links to it, count as the same file. run_outputs_apart collects the names from the
 * options and the key script; outputs_apart tests each output against the earlier outputs, the
 * inputs, the standard streams and drive D, in that order. The first clash ends the check with its
 * line in *error.
 */
#include "app/outputs/output_guard.h"
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utility>
#include "app/keys/key_script.h"
#include "app/outputs/output_file.h"
#include "app/run/options.h"

namespace app {

namespace {

// Which file a name stands for: device and inode where it exists, the
// resolved path where it is yet to be made, the descriptor for "-" and its
// kin; nothing for a device or FIFO.
struct Identity {
    enum class Kind { None, Inode, Path, Descriptor } kind = Kind::None;
    dev_t dev = 0;
    ino_t ino = 0;
    int descriptor = -1;
    std::string path;  // resolved, where it can be: for Inode and Path
    bool operator==(const Identity& o) const {
        // None does not even equal itself, so two outputs to /dev/null pass. An existing file and
        // one yet to be made differ in kind and never match.
        if (kind != o.kind || kind == Kind::None) return false;
        if (kind == Kind::Descriptor) return descriptor == o.descriptor;
        return kind == Kind::Inode ? dev == o.dev && ino == o.ino : path == o.path;
    }
};

// path stays empty for descriptors and for anything but a regular file, which exempts them from
// the drive D test in outputs_apart.
Identity identity_of(const std::string& given) {
    Identity id;
    id.descriptor = named_descriptor(given);
    if (id.descriptor >= 0) {
        id.kind = Identity::Kind::Descriptor;
        return id;
    }
    std::string path = output_target(given);
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            id.kind = Identity::Kind::Inode;
            id.dev = info.st_dev;
            id.ino = info.st_ino;
            id.path = path;
        }
        return id;
    }
    // A file yet to be made has no inode, so its directory is resolved and the last part put back:
    // run from /home/u, out.wav and ./out.wav both become /home/u/out.wav. For /out.wav the slash
    // itself is kept as the directory.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    id.kind = Identity::Kind::Path;
    id.path = realpath(dir.c_str(), resolved) ? std::string(resolved) + "/" + base : path;
    return id;
}

// Compares whole components: with root /d, /d/x is under it, but /data/x is not, since an 'a' and
// no slash follows the matching part. Root / ends in its own slash and needs the separate test.
bool under(const std::string& path, const std::string& root) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// The regular file a standard stream goes to, if it does.
Identity standard_stream(int fd) {
    Identity id;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        id.kind = Identity::Kind::Inode;
        id.dev = info.st_dev;
        id.ino = info.st_ino;
    }
    return id;
}

// Gives shot:a.png but --wav a.wav. The name must not be empty, since back() reads its last
// character.
std::string named(const NamedPath& p) {
    char last = p.name.back();
    return last == ':' || last == '@' ? p.name + p.path : p.name + " " + p.path;
}

}  // namespace

bool outputs_apart(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs,
                   const std::string& drive_d, std::string* error) {
    std::vector<Identity> ids;
    for (const NamedPath& output : outputs) ids.push_back(identity_of(output.path));
    const std::pair<Identity, const char*> standard[] = {{standard_stream(1), "standard output"},
                                                         {standard_stream(2), "standard error"}};
    char resolved[PATH_MAX];
    // Resolved like the outputs' directories, so that links do not hide a match; an empty drive_d
    // switches the test off.
    std::string root = drive_d.empty() ? "" : realpath(drive_d.c_str(), resolved) ? resolved : drive_d;
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (ids[i] == ids[j] && outputs[i].name != outputs[j].name) {
                *error = named(outputs[i]) + " is the same file as " + named(outputs[j]);
                return false;
            }
        }
        for (const NamedPath& input : inputs) {
            if (ids[i] == identity_of(input.path)) {
                *error = named(outputs[i]) + " would overwrite " + named(input);
                return false;
            }
        }
        // Replacing it would take its earlier lines and the program's own
        // text with it; written as "-" or /dev/stdout it goes in after them.
        for (const auto& [stream, which] : standard) {
            if (ids[i] == stream) {
                *error = named(outputs[i]) + " is the same file as " + which + " (write it as -, or /dev/stderr)";
                return false;
            }
        }
        // The player only reads drive D; nothing is written into it.
        if (!root.empty() && !ids[i].path.empty() && under(ids[i].path, root)) {
            *error = named(outputs[i]) + " is on drive D (" + drive_d + ")";
            return false;
        }
    }
    return true;
}

bool run_outputs_apart(const Options& options, const KeyScript& script, std::string* error) {
    std::vector<NamedPath> outputs;
    for (auto [name, path] : {std::pair{"--wire", &options.wire}, {"--board-log", &options.board_log},
                              {"--sdi-dump", &options.sdi_dump}, {"--vcd", &options.vcd},
                              {"--wav", &options.wav}, {"--screenshot", &options.screenshot},
                              {"--console-dump", &options.console_dump}})
        if (!path->empty()) outputs.push_back({name, *path});
    for (const KeyAction& action : script.actions) {
        // Steps of one kind share a name, so two shots may go to one file, while a shot and a dump
        // may not.
        if (action.kind == KeyAction::Kind::Shot) outputs.push_back({"shot:", action.file});
        if (action.kind == KeyAction::Kind::Dump) outputs.push_back({"dump:", action.file});
    }
    std::vector<NamedPath> inputs;
    // An inline script names no file. The '@' cut off here comes back in messages through the
    // name.
    if (!options.keys.empty() && options.keys[0] == '@') inputs.push_back({"--keys @", options.keys.substr(1)});
    return outputs_apart(outputs, inputs, options.drive_d, error);
}

}  // namespace app
