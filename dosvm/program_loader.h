// Loading a program as DOS's EXEC does: the environment block, the PSP with
// the command tail, and the image: a .COM whole at PSP:0100 with the stack at
// the top of its segment, or an MZ .EXE with its relocations applied, SS:SP
// and CS:IP from its header and the memory its header asks for.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "dosvm/dos_memory.h"
#include "dosvm/guest_memory.h"

namespace dosvm {

struct LoadedProgram {
    uint16_t psp = 0;
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
};

// `image`: the file's bytes; `dos_path` its name as the program's
// environment gives it ("C:\KUVO.COM"); `args` joined into the command tail.
// False with `error` for a file that cannot run: too big, a broken header,
// not enough memory, a tail past 126 bytes.
bool load_program(const GuestMemory& memory, DosMemory& arena, const std::vector<uint8_t>& image,
                  const std::string& dos_path, const std::vector<std::string>& args, LoadedProgram* out,
                  std::string* error);

}  // namespace dosvm
