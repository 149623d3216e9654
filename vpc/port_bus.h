// The machine's I/O port map: each device registers the ports it answers, and
// an access goes to its device through one table look-up. A port nothing
// answers reads 0xFF and takes writes without effect, as on an open bus.
//
// A device is a plain class with
//     uint8_t read(uint16_t port, uint64_t now_us);
//     void write(uint16_t port, uint8_t value, uint64_t now_us);
// and is registered once with all its ports: bus.map({port::pit}, pit).
#pragma once
#include <stdint.h>

#include <initializer_list>
#include <memory>

#include "vpc/pc_ports.h"

namespace vpc {

class PortBus {
public:
    PortBus();
    PortBus(const PortBus&) = delete;
    PortBus& operator=(const PortBus&) = delete;

    // Throws std::logic_error where a port is taken already or the table is full.
    template <class Device>
    void map(std::initializer_list<port::Range> ranges, Device& device) {
        add(ranges, Handler{&device, &read_thunk<Device>, &write_thunk<Device>});
    }

    uint8_t read(uint16_t port, uint64_t now_us) const {
        const Handler& h = handlers_[slots_[port]];
        return h.read(h.device, port, now_us);
    }
    void write(uint16_t port, uint8_t value, uint64_t now_us) const {
        const Handler& h = handlers_[slots_[port]];
        h.write(h.device, port, value, now_us);
    }

private:
    struct Handler {
        void* device;
        uint8_t (*read)(void* device, uint16_t port, uint64_t now_us);
        void (*write)(void* device, uint16_t port, uint8_t value, uint64_t now_us);
    };
    static constexpr int max_devices = 32;

    template <class Device>
    static uint8_t read_thunk(void* device, uint16_t port, uint64_t now_us) {
        return static_cast<Device*>(device)->read(port, now_us);
    }
    template <class Device>
    static void write_thunk(void* device, uint16_t port, uint8_t value, uint64_t now_us) {
        static_cast<Device*>(device)->write(port, value, now_us);
    }
    void add(std::initializer_list<port::Range> ranges, const Handler& handler);

    // Slot 0 is the open bus.
    std::unique_ptr<uint8_t[]> slots_;
    Handler handlers_[max_devices];
    int devices_ = 1;
};

}  // namespace vpc
