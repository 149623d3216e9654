// A real parallel port behind the virtual PC's port bus (ppdev or direct I/O).
#pragma once
#include <stdint.h>

namespace vpc {

class ExternalPort {
public:
    virtual ~ExternalPort() = default;
    virtual uint8_t read(int offset) = 0;               // 0 data, 1 status, 2 control
    virtual void write(int offset, uint8_t value) = 0;
};

}  // namespace vpc
