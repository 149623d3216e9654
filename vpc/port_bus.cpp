/*
 * Fills the port table behind PortBus: the constructor leaves every port at handler 0, the open
 * bus, and add() gives each device the next number.
 */
#include "vpc/port_bus.h"

#include <stdexcept>
#include <string>

namespace vpc {
namespace {

uint8_t open_bus_read(void*, uint16_t, uint64_t) { return 0xFF; }
void open_bus_write(void*, uint16_t, uint8_t, uint64_t) {}

}  // namespace

PortBus::PortBus() : slots_(std::make_unique<uint8_t[]>(65536)) {
    handlers_[0] = Handler{nullptr, &open_bus_read, &open_bus_write};
}

void PortBus::add(std::initializer_list<port::Range> ranges, const Handler& handler) {
    if (devices_ == max_devices) throw std::logic_error("vpc::PortBus: too many devices");
    for (const port::Range& r : ranges) {
        if (r.first > r.last) throw std::logic_error("vpc::PortBus: an empty range");
        // p is wider than a port number so that a range ending at 65535 ends the loop.
        for (uint32_t p = r.first; p <= r.last; ++p)
            if (slots_[p]) throw std::logic_error("vpc::PortBus: port " + std::to_string(p) + " is taken");
    }
    // Assigned only after every port has passed, so a throw leaves the map unchanged.
    for (const port::Range& r : ranges)
        for (uint32_t p = r.first; p <= r.last; ++p) slots_[p] = uint8_t(devices_);
    handlers_[devices_++] = handler;
}

}  // namespace vpc
