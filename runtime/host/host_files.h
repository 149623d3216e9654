// The host run-time's file streams, for the front end and tests.
#pragma once
#include <stdio.h>
#include <string>
#include <vector>
#include "runtime/pc.h"

namespace pc::host {

// A run-time stream over an open host file, which it owns from now on.
pc::FILE* adopt_file(::FILE* host);

// Closes every stream the program opened on the drives and left open; called
// when a machine is attached or taken away.
void close_machine_streams();

// The streams the program has open on the drives now, for a front end that
// shows what is being read.
struct OpenStream {
    std::string host_path;
    long position;
};
std::vector<OpenStream> open_machine_streams();

}  // namespace pc::host
