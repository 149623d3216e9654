// DOS's int 21h (and int 20h) at high level, as DOS returns each call: the
// carry flag and an error code in AX. A function that is not modelled is
// reported to the caller (false), never ignored.
#pragma once
#include <stdint.h>
#include <time.h>

#include <vector>

#include "dosvm/dos_files.h"
#include "dosvm/dos_memory.h"
#include "dosvm/guest_memory.h"
#include "dosvm/keyboard_bios.h"
#include "dosvm/service_call.h"
#include "vpc/drives.h"

namespace dosvm {

struct DosContext {
    GuestMemory memory;
    vpc::Drives* drives;
    DosFiles* files;
    DosMemory* arena;
    KeyboardBios* keyboard;
    void (*console)(void* context, const char* bytes, int count);
    void* console_context;
    time_t start_time;  // the date DOS reports; the time of day is the BIOS tick's
};

class DosServices {
public:
    explicit DosServices(const DosContext& context) : c_(context) {}

    void set_psp(uint16_t psp) {
        psp_ = psp;
        dta_segment_ = psp;
        dta_offset_ = 0x80;
    }
    uint16_t psp() const { return psp_; }

    // int 21h; false when AH names a function that is not modelled. Throws
    // ProgramExit for 00h and 4Ch.
    bool int21(ServiceCall& call);

private:
    void output(const char* bytes, int count) { c_.console(c_.console_context, bytes, count); }
    std::string path_at(ServiceCall& call, vpc::CpuReg segment, vpc::CpuReg offset, bool* ok);
    void find(ServiceCall& call, bool first);
    void answer(ServiceCall& call, uint16_t error) {
        if (error) call.fail(error);
        else call.succeed();
    }

    DosContext c_;
    uint16_t psp_ = 0;
    uint16_t dta_segment_ = 0, dta_offset_ = 0x80;
    uint8_t verify_ = 0;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(0x10000);  // a read's or write's bytes
};

}  // namespace dosvm
