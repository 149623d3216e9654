// The run-time interface: every DOS service, PC port and graphics call the
// programs make goes through here. Program code includes only this header,
// VS1001.h, its own headers and <stdint.h>, so it builds freestanding for DOS
// (runtime/dos/) and on Linux against the virtual PC (runtime/host/).
#pragma once
#include <stdint.h>

namespace pc {

// ---- PC ports and time -----------------------------------------------------
// On Linux these are inline (runtime/host/port_access.h): a stream byte is
// eighteen data-port writes, an idle browser pass one keyboard poll.
// outportsb writes count values to one port in order, as that many outportb.
#if __STDC_HOSTED__
inline uint8_t inportb(uint16_t port);
inline void outportb(uint16_t port, uint8_t value);
inline void outportsb(uint16_t port, const uint8_t* values, uint16_t count);
#else
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);
void outportsb(uint16_t port, const uint8_t* values, uint16_t count);
#endif
void delay(uint16_t ms);
[[noreturn]] void exit(int status);

// ---- console (text cells; on DOS in text mode, DOS standard output) --------
// Formats: %c %s %d %u %x, optional width and '0' flag, %%.
int printf(const char* format, ...);
void gotoxy(int col, int row);  // 1-based
char* itoa(int value, char* buffer, int radix);
// A remark for the person running the program, beside its screen: on Linux
// a line on standard error, each remark once a run. DOS has nowhere to put
// one, so there a program need not work one out: notes_heard() is false.
void note(const char* text);
#if __STDC_HOSTED__
inline bool notes_heard() { return true; }
#else
inline bool notes_heard() { return false; }
#endif

// ---- graphics, the subset of the BGI the player uses -----------------------
enum { DETECT = 0 };
enum { BLACK = 0, DARKGRAY = 8, LIGHTGRAY = 7, WHITE = 15 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DEFAULT_FONT = 0, HORIZ_DIR = 0 };
void initgraph(int* driver, int* mode, const char* driver_path);
void setcolor(int color);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);  // inclusive, no outline
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void outtextxy(int x, int y, const char* text);  // glyph pixels only
void settextstyle(int font, int direction, int charsize);

// ---- drives and directories ------------------------------------------------
enum { FA_DIREC = 0x10, FA_ARCH = 0x20 };
struct ffblk {
    char ff_reserved[21];  // search state, owned by the run-time
    uint8_t ff_attrib;
    uint16_t ff_ftime;
    uint16_t ff_fdate;
    uint32_t ff_fsize;
    char ff_name[13];
};
int setdisk(int drive);  // 0 = A:, 2 = C:, 3 = D:
int chdir(const char* path);                 // 0 on success, -1 on failure
char* getcwd(char* buffer, int length);      // "D:\MUSIC\ROCK", "D:\" for a root
int findfirst(const char* pattern, ffblk* ff, int attrib);  // 0 when found
int findnext(ffblk* ff);

// ---- files (read-only, buffered) --------------------------------------------
struct FILE;
enum { END_OF_FILE = -1 };
enum { FROM_START = 0, FROM_HERE = 1, FROM_END = 2 };
FILE* fopen(const char* name, const char* mode);  // null when it cannot be opened
int fclose(FILE* file);
#if __STDC_HOSTED__
inline int fgetc(FILE* file);                     // inline on Linux (runtime/host/file_access.h)
#else
int fgetc(FILE* file);                            // 0..255, or END_OF_FILE
#endif
int fseek(FILE* file, int32_t offset, int whence);  // 0 on success
int32_t ftell(FILE* file);
void rewind(FILE* file);                          // also clears end-of-file and error
int feof(FILE* file);
int ferror(FILE* file);

}  // namespace pc

#if __STDC_HOSTED__
#include "runtime/host/file_access.h"
#include "runtime/host/port_access.h"
#endif
