/*
 * Wires a virtual PC's board outputs to buffers in memory and feeds the board a stream byte by
 * byte.
 */
#include "support/board_rig.h"

#include <stdint.h>

#include "VS1001.h"

namespace support {

namespace {

vpc::MachineConfig rig_config(bool cold, BoardRig& rig) {
    vpc::MachineConfig config;
    config.cold_board = cold;
    config.board_log = rig.log.get();
    config.sdi_dump = rig.dump.get();
    config.vcd = rig.vcd.get();
    config.audio = &rig.audio;
    config.text_out = nullptr;
    return config;
}

}  // namespace

// machine is declared last in BoardRig, so the buffers whose addresses the config takes already
// exist here and outlive the machine.
BoardRig::BoardRig(bool cold) : machine(rig_config(cold, *this)) {
    // Has the machine hand over held output before a buffer is read, so a test does not see a log
    // that lags.
    for (MemFile* file : {&log, &dump, &vcd}) file->before_read([this] { machine->flush_held(); });
}

std::vector<BoardEvent> BoardRig::events() { return parse_board_log(log.text()); }

std::vector<BoardEvent> BoardRig::events(const std::string& name) { return events_named(events(), name); }

void stream(const std::string& bytes, size_t from, size_t to) {
    for (size_t i = from; i < to && i < bytes.size(); ++i) {
        while (DREQ()) pc::delay(1);
        SDIWrite(uint8_t(bytes[i]));
    }
}

void stream(const std::string& bytes) { stream(bytes, 0, bytes.size()); }

}  // namespace support
