// LPT1 at 0x378: the data and control latches of the PC's port, and whatever
// hangs on it: the virtual decoder board, nothing (every register reads 0xFF),
// or a real port.
#pragma once
#include <stdint.h>
#include "vpc/external_port.h"
#include "vpc/vs1001/board.h"

namespace vpc {

enum class PortKind { Virtual, None, External };

class ParallelPort {
public:
    ParallelPort(PortKind kind, vs1001::Board* board, ExternalPort* external, bool cold);

    uint8_t read_data() const {
        if (kind_ == PortKind::Virtual) return data_;
        if (kind_ == PortKind::None) return 0xFF;
        return external_->read(0);
    }
    uint8_t read_status(uint64_t now_us) {
        if (kind_ == PortKind::Virtual) return board_->read_status(now_us);
        if (kind_ == PortKind::None) return 0xFF;
        return external_->read(1);
    }
    uint8_t read_control() const {
        if (kind_ == PortKind::Virtual) return control_;
        if (kind_ == PortKind::None) return 0xFF;
        return external_->read(2);
    }
    void write_data(uint8_t value, uint64_t now_us) {
        data_ = value;
        if (kind_ == PortKind::Virtual) board_->write_data(value, now_us);
        else if (kind_ == PortKind::External) external_->write(0, value);
    }
    // Data writes one after another, `step_us` apart.
    void write_data_run(const uint16_t* values, int count, uint64_t now_us, uint64_t step_us) {
        data_ = uint8_t(values[count - 1]);
        if (kind_ == PortKind::Virtual) {
            board_->write_data_run(values, count, now_us, step_us);
        } else if (kind_ == PortKind::External) {
            for (int i = 0; i < count; ++i) external_->write(0, uint8_t(values[i]));
        }
    }
    void write_control(uint8_t value, uint64_t now_us) {
        control_ = value;
        if (kind_ == PortKind::Virtual) board_->write_control(value, now_us);
        else if (kind_ == PortKind::External) external_->write(2, value);
    }

    PortKind kind() const { return kind_; }

private:
    PortKind kind_;
    vs1001::Board* board_;
    ExternalPort* external_;
    uint8_t data_ = 0;
    uint8_t control_;
};

}  // namespace vpc
