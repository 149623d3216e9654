/*
 * Carries out a guest's int 21h calls: AH selects the function, its arguments come from the
 * guest's registers and memory, and the work goes to the drive, file, arena, keyboard and console
 * parts held in the context. Paths are first copied out of guest memory by one helper, and file
 * data passes through a host buffer. Between calls it keeps the PSP, which owns the blocks
 * allocated here, and the DTA address, where the directory searches leave their results and their
 * place. set_psp has to run before the program's first call: until then the DTA is 0000:0080,
 * inside the interrupt vector table.
 */
#include "dosvm/dos_services.h"

#include <string.h>

#include "dosvm/bios_setup.h"
#include "dosvm/run_error.h"

namespace dosvm {

namespace {
using Reg = vpc::CpuReg;
// The limit counts the terminating zero, so the longest accepted path has 127 characters.
constexpr int max_dos_path = 128;
}  // namespace

// Copies the ASCIZ path at segment:offset out of guest memory. When no zero comes within the
// limit, *ok is false and the returned string holds the cut-off text, so callers test ok before
// they use it.
std::string DosServices::path_at(ServiceCall& call, Reg segment, Reg offset, bool* ok) {
    std::string path;
    *ok = call.memory().string(call.get(segment), call.get(offset), &path, max_dos_path);
    return path;
}

// Serves 4Eh (first) and 4Fh (next). The search handle is kept in the guest's DTA, not in this
// object, so searches with separate DTAs each keep their own handle. A failed call returns before
// anything is written to the DTA.
void DosServices::find(ServiceCall& call, bool first) {
    uint32_t dta = GuestMemory::linear(dta_segment_, dta_offset_);
    const GuestMemory& m = call.memory();
    vpc::DosEntry entry{};
    int found;
    uint32_t handle = 0;
    if (first) {
        bool ok;
        std::string pattern = path_at(call, Reg::ds, Reg::dx, &ok);
        if (!ok) return call.fail(error_path_not_found);
        uint16_t attributes = call.cx();
        // Only a volume label asked for: drives here have none.
        if ((attributes & 0x08) && !(attributes & 0x10)) return call.fail(error_no_more_files);
        found = c_.drives->findfirst(pattern.c_str(), attributes, &handle, &entry);
        if (found != 0) {
            // No match in a directory that exists, or no such directory.
            size_t cut = pattern.find_last_of("\\/:");
            // Keeps the separator, so "C:\MUSIC\*.MP3" gives "C:\MUSIC\" and then "C:\MUSIC\." on
            // the next line; a bare "*.MP3" looks in ".".
            std::string directory = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
            if (directory.back() == '\\' || directory.back() == '/') directory += ".";
            if (directory.size() == 3 && directory[1] == ':') directory += "";
            vpc::Drives::Resolved r;
            bool exists = c_.drives->resolve(directory.c_str(), &r) && r.exists && r.directory;
            return call.fail(exists ? error_no_more_files : error_path_not_found);
        }
        // 4Fh reads this handle back from the same four bytes, so the program must leave them
        // alone between the two calls.
        m.write32(dta, handle);
        m.write8(dta + 4, uint8_t(attributes));
    } else {
        handle = m.read32(dta);
        found = c_.drives->findnext(handle, &entry);
        if (found != 0) return call.fail(error_no_more_files);
    }
    m.write8(dta + 0x15, entry.attrib);
    m.write16(dta + 0x16, entry.time);
    m.write16(dta + 0x18, entry.date);
    m.write32(dta + 0x1A, entry.size);
    // All 13 bytes are cleared and at most 12 copied, so the name always ends in a zero and no
    // tail of a longer earlier name remains.
    memset(m.bytes + dta + 0x1E, 0, 13);
    memcpy(m.bytes + dta + 0x1E, entry.name, strnlen(entry.name, 12));
    call.succeed();
}

// True means the call was handled, even when DOS answers it with an error; false is kept for
// functions and subfunctions not modelled, and leaves the guest's registers as they were.
bool DosServices::int21(ServiceCall& call) {
    const GuestMemory& m = call.memory();
    bool ok = true;
    switch (call.ah()) {
    case 0x00:
        throw ProgramExit{0};
    case 0x02: {
        char ch = char(call.dl());
        output(&ch, 1);
        call.set_al(uint8_t(ch));
        return true;
    }
    case 0x06: {
        // DL = FFh asks for a key instead of printing, so this function cannot print character
        // FFh.
        if (call.dl() != 0xFF) {
            char ch = char(call.dl());
            output(&ch, 1);
            call.set_al(uint8_t(ch));
            return true;
        }
        uint16_t key;
        bool any = c_.keyboard->take(&key);
        // The poll does not wait: the zero flag tells "no key" apart from a key whose low byte is
        // 0.
        call.set_flag(vpc::RealModeCpu::zero, !any);
        call.set_al(any ? uint8_t(key) : 0);
        return true;
    }
    case 0x09: {
        std::string text;
        uint16_t seg = call.get(Reg::ds), off = call.dx();
        // The offset wraps within the segment, and the bound ends the text after 64 KB when there
        // is no '$'.
        for (uint32_t i = 0; i < 0x10000; ++i) {
            char ch = char(m.read8(GuestMemory::linear(seg, uint16_t(off + i))));
            if (ch == '$') break;
            text.push_back(ch);
        }
        output(text.data(), int(text.size()));
        call.set_al('$');
        return true;
    }
    case 0x0E:
        call.set_al(uint8_t(c_.drives->setdisk(call.dl())));
        return true;
    case 0x19:
        call.set_al(uint8_t(c_.drives->current_drive()));
        return true;
    case 0x1A:
        dta_segment_ = call.get(Reg::ds);
        dta_offset_ = call.dx();
        return true;
    case 0x25:
        // A vector takes four bytes from address 0, offset first and then segment: int 08h lies at
        // 20h and 22h.
        m.write16(uint32_t(call.al()) * 4, call.dx());
        m.write16(uint32_t(call.al()) * 4 + 2, call.get(Reg::ds));
        return true;
    case 0x2A: {
        struct tm t {};
        localtime_r(&c_.start_time, &t);
        call.set(Reg::cx, uint16_t(t.tm_year + 1900));
        // tm_mon counts from 0, so 5 March gives DX = 0305h, month in DH and day in DL.
        call.set(Reg::dx, uint16_t((t.tm_mon + 1) << 8 | t.tm_mday));
        call.set_al(uint8_t(t.tm_wday));
        return true;
    }
    case 0x2C: {
        // From the BIOS tick, as DOS keeps its clock: 1573040 ticks a day.
        uint32_t ticks = m.read32(GuestMemory::linear(bda_segment, bda_ticks));
        // The product needs 64 bits, as it passes 32 bits from tick 498 on. Half a day, 786520
        // ticks, gives 4320000 hundredths, which is 12:00:00.00 and CX = 0C00h.
        uint64_t cs = uint64_t(ticks) * 8640000 / 1573040;  // hundredths since midnight
        call.set(Reg::cx, uint16_t((cs / 360000) << 8 | (cs / 6000 % 60)));
        call.set(Reg::dx, uint16_t((cs / 100 % 60) << 8 | (cs % 100)));
        return true;
    }
    case 0x2F:
        call.set(Reg::es, dta_segment_);
        call.set(Reg::bx, dta_offset_);
        return true;
    case 0x30:
        call.set(Reg::ax, 0x0005);  // 5.0
        call.set(Reg::bx, 0);
        call.set(Reg::cx, 0);
        return true;
    case 0x35: {
        uint32_t at = uint32_t(call.al()) * 4;
        call.set(Reg::bx, m.read16(at));
        call.set(Reg::es, m.read16(at + 2));
        return true;
    }
    case 0x3B: {
        std::string path = path_at(call, Reg::ds, Reg::dx, &ok);
        // The comma runs fail() and then returns true: the call was served, and its answer is an
        // error.
        if (!ok || c_.drives->chdir(path.c_str()) != 0) return call.fail(error_path_not_found), true;
        call.succeed();
        return true;
    }
    case 0x3C:
    case 0x3D: {
        std::string path = path_at(call, Reg::ds, Reg::dx, &ok);
        uint16_t handle = 0;
        // The path is tested first, so a cut-off name never creates or opens a file. CX holds
        // attributes for 3Ch, AL the access mode for 3Dh.
        uint16_t error = !ok                 ? uint16_t(error_path_not_found)
                         : call.ah() == 0x3C ? c_.files->create(path, call.cx(), &handle)
                                             : c_.files->open(path, call.al(), &handle);
        if (error) return call.fail(error), true;
        call.set(Reg::ax, handle);
        call.succeed();
        return true;
    }
    case 0x3E:
        answer(call, c_.files->close(call.bx()));
        return true;
    case 0x3F:
    case 0x40: {
        // A 16-bit count is at most FFFFh, so it always fits the 64 KB buffer.
        uint16_t count = call.cx(), done = 0, seg = call.get(Reg::ds), off = call.dx();
        uint8_t* buffer = buffer_.data();
        uint16_t error;
        if (call.ah() == 0x3F) {
            error = c_.files->read(call.bx(), buffer, count, &done);
            // Only the bytes really read are copied, so a short read leaves the rest of the
            // guest's buffer unchanged, and a failed one all of it.
            if (!error) m.copy_out(seg, off, buffer, done);
        } else {
            m.copy_in(seg, off, buffer, count);
            error = c_.files->write(call.bx(), buffer, count, &done);
        }
        if (error) return call.fail(error), true;
        call.set(Reg::ax, done);
        call.succeed();
        return true;
    }
    case 0x41: {
        std::string path = path_at(call, Reg::ds, Reg::dx, &ok);
        answer(call, ok ? c_.files->remove(path) : uint16_t(error_path_not_found));
        return true;
    }
    case 0x42: {
        uint32_t position = 0;
        // CX:DX is one signed distance: FFFFh:FFF0h is -16, a move backwards.
        int32_t offset = int32_t(uint32_t(call.cx()) << 16 | call.dx());
        uint16_t error = c_.files->seek(call.bx(), call.al(), offset, &position);
        if (error) return call.fail(error), true;
        call.set(Reg::ax, uint16_t(position));
        call.set(Reg::dx, uint16_t(position >> 16));
        call.succeed();
        return true;
    }
    case 0x43: {
        if (call.al() > 1) return false;
        std::string path = path_at(call, Reg::ds, Reg::dx, &ok);
        uint16_t attributes = call.cx();
        // The variable goes both ways: it brings in CX when AL is 1 and takes the answer when AL
        // is 0.
        uint16_t error = ok ? c_.files->attributes(path, call.al() == 1, &attributes) : uint16_t(error_path_not_found);
        if (error) return call.fail(error), true;
        if (call.al() == 0) call.set(Reg::cx, attributes);
        call.succeed();
        return true;
    }
    case 0x44: {
        if (call.al() != 0x00) return false;
        uint16_t info = 0;
        uint16_t error = c_.files->device_info(call.bx(), &info);
        if (error) return call.fail(error), true;
        call.set(Reg::dx, info);
        call.succeed();
        return true;
    }
    case 0x47: {
        // DL counts from 1 with 0 for the current drive, while the drive table counts from 0: DL =
        // 3 becomes 2, drive C.
        int drive = call.dl() == 0 ? c_.drives->current_drive() : call.dl() - 1;
        char cwd[vpc::Drives::max_path + 1];
        if (!c_.drives->getcwd_of(drive, cwd, sizeof cwd)) return call.fail(error_drive), true;
        // Without the drive and the root's backslash: "MUSIC\ROCK".
        const char* rest = strlen(cwd) > 3 ? cwd + 3 : "";
        // The extra byte is the terminator; in a root directory it is all that is written.
        m.copy_out(call.get(Reg::ds), call.get(Reg::si), rest, strlen(rest) + 1);
        call.set(Reg::ax, 0x0100);
        call.succeed();
        return true;
    }
    case 0x48: {
        uint16_t error = 0, largest = 0;
        // Segment 0 signals failure. BX then gets the largest free size, so a program can ask for
        // FFFFh paragraphs to learn what it may have.
        uint16_t segment = c_.arena->allocate(call.bx(), psp_, &error, &largest);
        if (!segment) {
            call.set(Reg::bx, largest);
            return call.fail(error), true;
        }
        call.set(Reg::ax, segment);
        call.succeed();
        return true;
    }
    case 0x49: {
        uint16_t error = 0;
        if (!c_.arena->free(call.get(Reg::es), &error)) return call.fail(error), true;
        call.succeed();
        return true;
    }
    case 0x4A: {
        uint16_t error = 0, largest = 0;
        if (!c_.arena->resize(call.get(Reg::es), call.bx(), &error, &largest)) {
            // BX changes only when memory is short; after other errors the size asked for stays in
            // it.
            if (error == DosMemory::error_memory) call.set(Reg::bx, largest);
            return call.fail(error), true;
        }
        call.succeed();
        return true;
    }
    case 0x4C:
        // The exception carries AL out as the exit status, so control does not come back to the
        // guest after this call.
        throw ProgramExit{call.al()};
    case 0x4E:
    case 0x4F:
        find(call, call.ah() == 0x4E);
        return true;
    case 0x54:
        call.set_al(verify_);
        return true;
    case 0x56: {
        std::string from = path_at(call, Reg::ds, Reg::dx, &ok);
        // A second flag is needed because path_at overwrites the one it is given, and a bad old
        // name would be forgotten.
        bool ok_to;
        std::string to = path_at(call, Reg::es, Reg::di, &ok_to);
        answer(call, ok && ok_to ? c_.files->rename(from, to) : uint16_t(error_path_not_found));
        return true;
    }
    case 0x57: {
        if (call.al() > 1) return false;
        // Loaded before the call because setting (AL = 1) takes them as input; getting replaces
        // them, and only then are CX and DX written back.
        uint16_t time = call.cx(), date = call.dx();
        uint16_t error = c_.files->file_time(call.bx(), call.al() == 1, &time, &date);
        if (error) return call.fail(error), true;
        if (call.al() == 0) {
            call.set(Reg::cx, time);
            call.set(Reg::dx, date);
        }
        call.succeed();
        return true;
    }
    case 0x62:
        call.set(Reg::bx, psp_);
        return true;
    default:
        return false;
    }
}

}  // namespace dosvm
