// A virtual PC made for one test and attached to the run-time while it lives,
// so pc:: calls (and so VS1001.h) reach it.
#pragma once
#include <memory>

#include "vpc/machine.h"

namespace support {

class AttachedMachine {
public:
    explicit AttachedMachine(const vpc::MachineConfig& config);
    ~AttachedMachine();
    vpc::Machine& operator*() const { return *machine_; }
    vpc::Machine* operator->() const { return machine_.get(); }

private:
    std::unique_ptr<vpc::Machine> machine_;
};

}  // namespace support
