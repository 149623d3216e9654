/*
 * Decides whether a run's output names can be used together without two of them sharing a file or
 * one replacing a file the run reads. run_outputs_apart collects the names from the options and
 * the key script and hands them to outputs_apart. There each name becomes an Identity, which is
 * compared with the other outputs, then with the inputs, and last with the files in the drive D
 * tree. The first clash ends the check, with both names in *error.
 */
#include "app/output_guard.h"
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <set>
#include <utility>
#include "app/key_script.h"
#include "app/options.h"
#include "app/output_file.h"
#include "vpc/drives.h"
#include "vpc/host_listing.h"

namespace app {

namespace {

// A directory deeper than this cannot be a DOS current directory ("D:\A\B\...").
constexpr int max_depth = vpc::Drives::max_path / 2;

// Which file a name stands for: device and inode where it exists, the
// resolved path where it is yet to be made; nothing for a device or FIFO.
struct Identity {
    enum class Kind { None, Inode, Path } kind = Kind::None;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string path;
    // Kind::None equals nothing, not even another None, so two outputs may both go to /dev/null.
    // Comparing device and inode also catches two hard links to one file.
    bool operator==(const Identity& o) const {
        if (kind != o.kind || kind == Kind::None) return false;
        return kind == Kind::Inode ? dev == o.dev && ino == o.ino : path == o.path;
    }
};

Identity identity_of(const std::string& given) {
    Identity id;
    std::string path = output_target(given);
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            id.kind = Identity::Kind::Inode;
            id.dev = info.st_dev;
            id.ino = info.st_ino;
        }
        return id;
    }
    // The file does not exist yet, so its directory is resolved and the last part put back. In
    // directory /w, "a.wav" and "./a.wav" both become "/w/a.wav" and compare equal. For "/a.wav"
    // the slash is at 0, and one character is kept so that the directory is "/" and not an empty
    // string.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    id.kind = Identity::Kind::Path;
    // When the directory cannot be resolved the name itself stands in, so such names match only if
    // spelled alike.
    id.path = realpath(dir.c_str(), resolved) ? std::string(resolved) + "/" + base : path;
    return id;
}

// The first file of the tree that is one of `wanted`; its host path in *found.
bool find_in_tree(const std::string& dir, int depth, const std::vector<Identity>& wanted,
                  std::set<std::pair<dev_t, ino_t>>* seen, size_t* which, std::string* found) {
    std::vector<vpc::HostEntry> entries;
    // A directory that cannot be listed counts as holding no match; the search goes on with its
    // siblings.
    if (depth > max_depth || !vpc::list_host_directory(dir, false, &entries)) return false;
    for (const vpc::HostEntry& entry : entries) {
        std::string path = dir + "/" + entry.host_name;
        struct stat info;
        // stat follows links, so a link inside the tree to a wanted file is a match too, and a
        // dangling link is passed over.
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // Links can lead back up the tree.
            if (seen->insert({info.st_dev, info.st_ino}).second &&
                find_in_tree(path, depth + 1, wanted, seen, which, found))
                return true;
            continue;
        }
        // The index is handed back in *which, so `wanted` must be in the order of the caller's
        // outputs.
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i].kind == Identity::Kind::Inode && wanted[i].dev == info.st_dev &&
                wanted[i].ino == info.st_ino) {
                *which = i;
                *found = path;
                return true;
            }
        }
    }
    return false;
}

// A name ending in ':' or '@' runs straight into its path, as in "shot:a.png"; others get a space,
// as in "--wav a.wav". The name must not be empty, as back() needs a character.
std::string named(const NamedPath& p) {
    char last = p.name.back();
    return last == ':' || last == '@' ? p.name + p.path : p.name + " " + p.path;
}

}  // namespace

bool outputs_apart(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs,
                   const std::string& drive_d, std::string* error) {
    std::vector<Identity> ids;
    for (const NamedPath& output : outputs) ids.push_back(identity_of(output.path));
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            // Equal names are let through: two "shot:" actions may write the same file one after
            // the other, while "--wav" and "shot:" may not share one.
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
    }
    // Only a file that exists can be one of drive D's.
    bool any = false;
    for (const Identity& id : ids) any = any || id.kind == Identity::Kind::Inode;
    if (!any || drive_d.empty()) return true;
    std::set<std::pair<dev_t, ino_t>> seen;
    struct stat root;
    // The root goes in first, so a link inside the tree that leads back to it is not walked again.
    if (stat(drive_d.c_str(), &root) == 0) seen.insert({root.st_dev, root.st_ino});
    size_t which = 0;
    std::string found;
    if (find_in_tree(drive_d, 0, ids, &seen, &which, &found)) {
        *error = named(outputs[which]) + " would overwrite " + found + " on drive D";
        return false;
    }
    return true;
}

bool run_outputs_apart(const Options& options, const KeyScript& script, std::string* error) {
    std::vector<NamedPath> outputs;
    // An empty path means there is no such output. It must be left out here, before any name is
    // turned into an identity.
    for (auto [name, path] : {std::pair{"--wire", &options.wire}, {"--board-log", &options.board_log},
                              {"--sdi-dump", &options.sdi_dump}, {"--vcd", &options.vcd},
                              {"--wav", &options.wav}, {"--screenshot", &options.screenshot},
                              {"--console-dump", &options.console_dump}})
        if (!path->empty()) outputs.push_back({name, *path});
    for (const KeyAction& action : script.actions) {
        if (action.kind == KeyAction::Kind::Shot) outputs.push_back({"shot:", action.file});
        if (action.kind == KeyAction::Kind::Dump) outputs.push_back({"dump:", action.file});
    }
    std::vector<NamedPath> inputs;
    // With keys "@k.txt" the input is "k.txt"; keys without the '@' name no file.
    if (!options.keys.empty() && options.keys[0] == '@') inputs.push_back({"--keys @", options.keys.substr(1)});
    return outputs_apart(outputs, inputs, options.drive_d, error);
}

}  // namespace app
