// Start-up check that no output of a run overwrites one of its inputs or
// another of its outputs: a dump written over the file being played, or two
// logs interleaved in one file.
#pragma once
#include <string>
#include <vector>

namespace app {

struct Options;
struct KeyScript;

struct NamedPath {
    std::string name;  // as the user wrote it: "--wav", "shot:" for a key-script step
    std::string path;
};

// False with one line naming the clash. Outputs of the same name may share a
// file (a key script that takes the same shot twice means to replace it).
// An output whose resolved path lies under drive D's resolved root is
// refused, found or not, without a walk of the drive; so is a regular file
// that standard output or error goes to. Devices and FIFOs (/dev/null) never
// clash; "-" and /dev/stdout clash with each other.
bool outputs_apart(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs,
                   const std::string& drive_d, std::string* error);

// The same for a run's own outputs, key-script shots and dumps among them.
bool run_outputs_apart(const Options& options, const KeyScript& script, std::string* error);

}  // namespace app
