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

// Set once the program has read the keyboard port: the BIOS queued those keys
// too, and they must not reach DOS after the program ends.
extern bool keyboard_read;

}  // namespace pc::dos
