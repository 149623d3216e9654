// The real parallel ports behind --port ppdev:DEVICE and --port io.
#pragma once
#include <memory>
#include <string>
#include "app/options.h"
#include "vpc/lpt_device.h"

namespace app {

// Null with the reason (naming the device) when the port cannot be used.
std::unique_ptr<vpc::LptDevice> open_port(const PortChoice& choice, std::string* error);

}  // namespace app
