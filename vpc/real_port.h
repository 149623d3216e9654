// The real parallel ports the host programs can drive instead of the virtual
// board: ppdev (a /dev/parportN device) or direct I/O at 0x378.
#pragma once
#include <memory>
#include <string>
#include "vpc/lpt_device.h"

namespace vpc {

enum class RealPortKind { Ppdev, Io };

// Null, with a one-line `error` naming the device (or the ports) and the
// reason, when the port cannot be used. `device` is for ppdev only.
std::unique_ptr<LptDevice> open_real_port(RealPortKind kind, const std::string& device, std::string* error);

}  // namespace vpc
