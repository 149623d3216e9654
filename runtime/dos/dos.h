// Internals of the DOS run-time shared between its files. Not for program code.
#pragma once
#include <stdint.h>

namespace pc::dos {

inline uint8_t in8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void out8(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// Bytes to DOS standard output (int 21h AH=40h), so a redirection gets them
// exactly.
void write_stdout(const char* bytes, uint16_t count);

// Where console output goes: DOS standard output until initgraph switches
// it to the screen (use_screen_console).
struct Console {
    void (*write)(const char* bytes, int count);
    void (*gotoxy)(int col, int row);
};
extern Console console;
void use_screen_console();

// Set once the program has read the keyboard port: the BIOS queued those keys
// too, and they must not reach DOS after the program ends.
extern bool keyboard_read;
void forget_bios_keys();

// The registers of a DOS call; pointers are offsets in the program's one
// segment (DS = ES = SS).
struct Regs {
    uint16_t ax, bx, cx, dx, si, di;
};

// int 21h; false when DOS reports failure (carry set), AX then the error.
inline bool int21(Regs& r) {
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %6"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), "=m"(failed)
                 :
                 : "cc", "memory");
    return !failed;
}

inline uint16_t offset_of(const void* p) {
    return (uint16_t)(uint32_t)p;
}

}  // namespace pc::dos
