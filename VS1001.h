// The decoder link: a VS1001 on the parallel port at 0x378, every line driven
// bit by bit, and the register-level sequences built on it. Shared unchanged by
// all four programs.
//
// Port wiring (the board inverts every serial data line, both ways):
//   data    bit 0 SCI data (complemented), 1 SCI clock, 2 SCI select,
//           3 SDI data (complemented), 4 SDI clock, 5 SDI byte marker
//   status  bit 6 SCI data back (complemented), bit 7 data request
//   control bit 0 decoder reset, 0 holds it in reset
#pragma once
#include <stdint.h>
#include "runtime/pc.h"

enum {
    LPT_DATA = 0x378,
    LPT_STATUS = 0x379,
    LPT_CONTROL = 0x37A,
};

enum {
    REG_MODE = 0,
    REG_CLOCKF = 3,
    REG_DECODE_TIME = 4,
    REG_VOL = 11,
};

enum {
    MODE_ENHANCER = 0x80,
    MODE_RESET = 0x04,
    MODE_SURROUND = 0x01,
};

// 7159 x 2 kHz = the board's 14.318 MHz crystal, with the clock doubler on.
const uint16_t CLOCK_WORD = 0x9BF7;

// The player's copy of the effect bits last written; never read back.
inline int16_t mode = 0;

// Attenuation per volume step, step 0 the loudest.
inline const int16_t vvol[12] = {1, 2, 3, 5, 8, 12, 20, 33, 55, 90, 148, 254};

// One SCI bit as a clock pair: select 1, data line 1 - b, clock 1 then 0.
inline void SCIBit(uint8_t base, int bit) {
    pc::outportb(LPT_DATA, (uint8_t)(base + 7 - bit));
    pc::outportb(LPT_DATA, (uint8_t)(base + 5 - bit));
}

inline void SCIByte(uint8_t base, uint8_t value) {
    int adr[8];
    for (int i = 0; i < 8; i++) adr[i] = (value >> (7 - i)) & 1;
    for (int i = 0; i < 8; i++) SCIBit(base, adr[i]);
}

inline void SCIWrite(int address, uint16_t data) {
    uint8_t base = pc::inportb(LPT_DATA) & 0xF8;
    pc::outportb(LPT_DATA, base | 0x03);
    SCIByte(base, 0x02);
    SCIByte(base, (uint8_t)address);
    int dat[16];
    for (int i = 0; i < 16; i++) dat[i] = (data >> (15 - i)) & 1;
    for (int i = 0; i < 16; i++) SCIBit(base, dat[i]);
    pc::outportb(LPT_DATA, base | 0x07);
    pc::outportb(LPT_DATA, base | 0x03);
}

inline int16_t RegPeek(int address) {
    uint8_t base = pc::inportb(LPT_DATA) & 0xF8;
    pc::outportb(LPT_DATA, base | 0x03);
    SCIByte(base, 0x03);
    SCIByte(base, (uint8_t)address);
    pc::outportb(LPT_DATA, base | 0x07);
    uint16_t value = 0;
    for (int i = 0; i < 16; i++) {
        pc::outportb(LPT_DATA, base | 0x05);
        int bit = (pc::inportb(LPT_STATUS) & 0x40) ? 0 : 1;
        pc::outportb(LPT_DATA, base | 0x07);
        value = (uint16_t)((value << 1) | bit);
    }
    pc::outportb(LPT_DATA, base | 0x07);
    pc::outportb(LPT_DATA, base | 0x03);
    return (int16_t)value;
}

// 18 writes, no read: every write sets all eight data bits.
inline void SDIWrite(int data) {
    int dat[8];
    uint8_t levels[18];
    for (int i = 0; i < 8; i++) dat[i] = (data >> (7 - i)) & 1;
    for (int i = 0; i < 8; i++) {
        uint8_t low = (uint8_t)((dat[i] ^ 1) << 3);  // the data line, complemented
        levels[2 * i] = (uint8_t)(low + 0x10);
        levels[2 * i + 1] = low;
    }
    // A ninth clock with the byte marker raised; it stays raised until the next byte.
    levels[16] = (uint8_t)(0x38 - 8 * dat[7]);
    levels[17] = (uint8_t)(0x28 - 8 * dat[7]);
    pc::outportsb(LPT_DATA, levels, 18);
}

inline void xReset() {
    uint8_t d = pc::inportb(LPT_CONTROL);
    pc::outportb(LPT_CONTROL, d & 0xFE);
    pc::outportb(LPT_CONTROL, (d & 0xFE) | 0x01);
    pc::delay(1);
}

// 0 while the decoder asks for data.
inline int DREQ() {
    return 1 - ((pc::inportb(LPT_STATUS) >> 7) & 1);
}

inline void SoftReset() {
    SCIWrite(REG_MODE, MODE_RESET);
    pc::delay(100);
    SCIWrite(REG_CLOCKF, CLOCK_WORD);
    pc::delay(10);
    SDIWrite(0);
    SDIWrite(0);
}

inline void InitDecoder() {
    xReset();
    SoftReset();
}

inline void SetModeBits(int bits) {
    mode = (int16_t)(mode | bits);
    SCIWrite(REG_MODE, (uint16_t)mode);
}

inline void ClearModeBits(int bits) {
    mode = (int16_t)(mode - (mode & bits));
    SCIWrite(REG_MODE, (uint16_t)mode);
}

inline void SetVolume(int step) {
    SCIWrite(REG_VOL, (uint16_t)(vvol[step] * 256 + vvol[step]));
}

inline int16_t ReadDecodeTime() {
    return RegPeek(REG_DECODE_TIME);
}
