/*
 * Builds a ready-to-run program in guest memory from two arena blocks: one for the environment,
 * one for the PSP with the image 0x100 bytes above it. load_program() checks the argument and path
 * lengths first, since write_psp() and write_environment() copy them into fixed spaces. Both
 * blocks are allocated before either is filled, because the environment is owned by the PSP and
 * the PSP points to the environment. An MZ or ZM signature selects the .EXE path; other images
 * load as .COM. The start registers go back through `out`.
 */
#include "dosvm/program_loader.h"

#include <string.h>

namespace dosvm {

namespace {

constexpr uint16_t environment_paragraphs = 0x20;
// The count byte at 0x80, 126 characters from 0x81 and the 0x0D at 0xFF just fill the 256-byte
// PSP.
constexpr size_t max_tail = 126;

// Little-endian, and the caller must already know that at + 1 lies inside the file.
uint16_t word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

void write_psp(const GuestMemory& m, uint16_t psp, uint16_t end, uint16_t environment, const std::string& tail) {
    uint32_t p = GuestMemory::linear(psp, 0);
    memset(m.bytes + p, 0, 0x100);
    m.write16(p, 0x20CD);  // int 20h
    m.write16(p + 2, end);
    // int 22h-24h as they were, the parent (none: itself), the handle table.
    for (int v = 0; v < 3; ++v) m.write32(p + 0x0A + uint32_t(v) * 4, m.read32(uint32_t(0x22 + v) * 4));
    m.write16(p + 0x16, psp);
    // Handles 0-2 share entry 1, handle 3 uses 0 and handle 4 uses 2; 0xFF marks a closed one.
    const uint8_t handles[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    memcpy(m.bytes + p + 0x18, handles, sizeof handles);
    m.write16(p + 0x2C, environment);
    m.write16(p + 0x32, 20);
    m.write16(p + 0x34, 0x18);
    m.write16(p + 0x36, psp);
    m.write32(p + 0x38, 0xFFFFFFFF);
    m.write8(p + 0x50, 0xCD);  // int 21h; retf
    m.write8(p + 0x51, 0x21);
    m.write8(p + 0x52, 0xCB);
    memset(m.bytes + p + 0x5C, ' ', 11);  // two empty FCBs
    m.write8(p + 0x5C, 0);
    memset(m.bytes + p + 0x6C, ' ', 11);
    m.write8(p + 0x6C, 0);
    m.write8(p + 0x80, uint8_t(tail.size()));
    memcpy(m.bytes + p + 0x81, tail.data(), tail.size());
    m.write8(p + 0x81 + uint32_t(tail.size()), 0x0D);
}

void write_environment(const GuestMemory& m, uint16_t segment, const std::string& dos_path) {
    static const char variables[] = "PATH=C:\\\0COMSPEC=C:\\COMMAND.COM\0";
    uint32_t e = GuestMemory::linear(segment, 0);
    memset(m.bytes + e, 0, environment_paragraphs * 16);
    memcpy(m.bytes + e, variables, sizeof variables);  // ends in the empty string
    uint32_t at = e + sizeof variables;
    // The count of strings after the variables; the one string is the program's path, where a DOS
    // program finds its own name.
    m.write16(at, 1);
    memcpy(m.bytes + at + 2, dos_path.c_str(), dos_path.size() + 1);
}

}  // namespace

bool load_program(const GuestMemory& m, DosMemory& arena, const std::vector<uint8_t>& image,
                  const std::string& dos_path, const std::vector<std::string>& args, LoadedProgram* out,
                  std::string* error) {
    std::string tail;
    for (const std::string& a : args) tail += " " + a;
    if (tail.size() > max_tail) {
        *error = "the arguments are longer than DOS's command line (126 characters)";
        return false;
    }
    // The variables take 33 bytes, the count 2 and the path's NUL 1, so the 40 held back covers
    // the 36 needed.
    if (dos_path.size() > environment_paragraphs * 16 - 40) {
        *error = "the program's name is too long";
        return false;
    }
    uint16_t mem_error = 0, largest = 0;
    // Owned by DOS until the program's PSP is known, then by the program.
    constexpr uint16_t dos_owner = 8;
    uint16_t environment = arena.allocate(environment_paragraphs, dos_owner, &mem_error, &largest);
    uint16_t size = 0;
    uint16_t psp = environment ? arena.allocate_largest(dos_owner, &size) : 0;
    if (!psp) {
        *error = "no memory for the program";
        return false;
    }
    // The owner word is at offset 1 of the memory control block, one paragraph below the block it
    // describes.
    m.write16(GuestMemory::linear(uint16_t(environment - 1), 1), psp);
    m.write16(GuestMemory::linear(uint16_t(psp - 1), 1), psp);
    size_t slash = dos_path.find_last_of('\\');
    std::string base = dos_path.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    arena.set_name(psp, base.c_str());
    write_environment(m, environment, dos_path);

    bool exe = image.size() >= 0x1C && ((image[0] == 'M' && image[1] == 'Z') || (image[0] == 'Z' && image[1] == 'M'));
    if (!exe) {
        // 0xFF00 is a 64K segment less the PSP; the 0x200 keeps room for the stack above the
        // image.
        if (image.size() > 0xFF00 || uint32_t(size) * 16 < image.size() + 0x100 + 0x200) {
            *error = "too big for a .COM program";
            return false;
        }
        write_psp(m, psp, uint16_t(psp + size), environment, tail);
        memcpy(m.at(psp, 0x100), image.data(), image.size());
        // A block of 0x0800 paragraphs gives SP 0x7FFE; 0x1000 or more gives 0xFFFE.
        uint32_t top = uint32_t(size) * 16 > 0x10000 ? 0x10000 : uint32_t(size) * 16;
        out->psp = psp;
        out->cs = out->ss = psp;
        out->ip = 0x100;
        out->sp = uint16_t(top - 2);
        m.write16(GuestMemory::linear(psp, out->sp), 0);  // a RET goes to PSP:0000, int 20h
        return true;
    }

    uint16_t last_page = word(image, 2), pages = word(image, 4), relocations = word(image, 6);
    uint16_t header = word(image, 8), min_alloc = word(image, 10), max_alloc = word(image, 12);
    // A last_page of 0 means a full page; 3 pages with 0x20 bytes in the last make 1536 - 480 =
    // 1056.
    uint32_t file_size = uint32_t(pages) * 512 - (last_page ? 512 - last_page : 0);
    uint32_t header_bytes = uint32_t(header) * 16;
    uint16_t table = word(image, 0x18);
    if (pages == 0 || last_page >= 512 || file_size > image.size() || header_bytes > file_size ||
        size_t(table) + size_t(relocations) * 4 > image.size()) {
        *error = "a broken .EXE header";
        return false;
    }
    uint32_t module = file_size - header_bytes;
    uint32_t module_paragraphs = (module + 15) / 16;
    uint32_t needed = 0x10 + module_paragraphs + min_alloc;
    if (needed > size) {
        *error = "not enough memory for the program";
        return false;
    }
    // A max_alloc of 0xFFFF exceeds any 16-bit size, so the program keeps the whole block; a small
    // one gives the rest back.
    uint32_t wanted = 0x10 + module_paragraphs + uint32_t(max_alloc);
    uint16_t keep = uint16_t(wanted < size ? wanted : size);
    arena.resize(psp, keep, &mem_error, &largest);
    uint16_t load = uint16_t(psp + 0x10);
    write_psp(m, psp, uint16_t(psp + keep), environment, tail);
    memcpy(m.at(load, 0), image.data() + header_bytes, module);
    for (uint16_t i = 0; i < relocations; ++i) {
        uint16_t offset = word(image, table + i * 4u), segment = word(image, table + i * 4u + 2);
        uint32_t at = GuestMemory::linear(uint16_t(load + segment), offset);
        if (at + 1 >= GuestMemory::size) {
            *error = "a relocation outside the program";
            return false;
        }
        // The word held a segment counted from the image's start: with load at 0x1010, 0x0020
        // becomes 0x1030.
        m.write16(at, uint16_t(m.read16(at) + load));
    }
    out->psp = psp;
    // The header's SS and CS also count from the image, so they are based on load, not on the PSP.
    out->ss = uint16_t(load + word(image, 0x0E));
    out->sp = word(image, 0x10);
    out->cs = uint16_t(load + word(image, 0x16));
    out->ip = word(image, 0x14);
    return true;
}

}  // namespace dosvm
