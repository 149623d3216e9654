/*
 * Attaches a newly built virtual PC to the run-time, and detaches it before the machine itself is
 * destroyed.
 */
#include "support/attached_machine.h"

#include "runtime/host/host.h"

namespace support {

AttachedMachine::AttachedMachine(const vpc::MachineConfig& config)
    : machine_(std::make_unique<vpc::Machine>(config)) {
    pc::host::attach(machine_.get());
}

AttachedMachine::~AttachedMachine() { pc::host::attach(nullptr); }

}  // namespace support
