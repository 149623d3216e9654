// Opens the real parallel port the host programs drive instead of the
// virtual board: ppdev (a /dev/parportN device) or direct I/O at 0x378.
#pragma once
#include <memory>
#include <string>
#include "vpc/lpt_device.h"
#include "vpc/port_kind.h"

namespace vpc {

// `kind` is a real port (is_real_port); `device` is for ppdev only. Null,
// with a one-line `error` naming the device (or the ports) and the reason,
// when the port cannot be used.
std::unique_ptr<LptDevice> open_real_port(PortKind kind, const std::string& device, std::string* error);

}  // namespace vpc
