// A virtual PC attached to the run-time while it lives, so pc:: calls (and so
// VS1001.h and the player) reach it.
#pragma once
#include <memory>
#include "runtime/host/host.h"
#include "vpc/machine.h"

namespace fuzz {

class AttachedMachine {
public:
    explicit AttachedMachine(const vpc::MachineConfig& config)
        : machine_(std::make_unique<vpc::Machine>(config)) {
        pc::host::attach(machine_.get());
    }
    ~AttachedMachine() { pc::host::attach(nullptr); }
    AttachedMachine(const AttachedMachine&) = delete;
    AttachedMachine& operator=(const AttachedMachine&) = delete;

    vpc::Machine& operator*() const { return *machine_; }
    vpc::Machine* operator->() const { return machine_.get(); }

private:
    std::unique_ptr<vpc::Machine> machine_;
};

}  // namespace fuzz
