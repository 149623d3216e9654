// The host side of the run-time: every pc:: call goes to the virtual PC the
// front end attached. Not for program code.
#pragma once

namespace vpc {
class Machine;
}

namespace pc::host {

void attach(vpc::Machine* machine);
vpc::Machine& machine();

// Thrown by pc::exit; the front end catches it and ends with `status`.
struct ProgramExit {
    int status;
};

}  // namespace pc::host
