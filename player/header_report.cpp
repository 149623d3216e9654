/*
 * Decodes the bit fields of the stream's first bytes and prints each as soon as it is known, so a
 * refused header can leave part of its report on screen. Version and layer are stored first
 * because they pick the rows of the two rate tables.
 */
#include "player/header_report.h"

// kbit/s by index 0-14; columns MPEG 1 layers I, II, III, then MPEG 2/2.5
// layer I and layers II/III.
static const int16_t bitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Hz by version code (1, 2, 3) and index 0-2.
static const char* const sample_rates[3][3] = {
    {"44100", "48000", "32000"},
    {"22050", "24000", "16000"},
    {"11025", "12000", "8000"},
};

// Not returning is what lets the code after each check count on b and c being 1 to 3.
[[noreturn]] static void Refuse() {
    pc::printf("\nWrong format of a stream.\n");
    pc::exit(1);
}

void OutHeader(Player* s) {
    const int16_t* a = s->a;
    // Signed: a missing byte (-1) counts as below 224.
    if (a[0] == 255 && a[1] < 224) Refuse();

    switch ((a[1] & 0x18) >> 3) {
    case 0: pc::printf("mpeg 2.5 "); s->b = 3; break;
    case 2: pc::printf("mpeg 2 "); s->b = 2; break;
    case 3: pc::printf("mpeg 1 "); s->b = 1; break;
    default: Refuse();
    }

    switch ((a[1] & 0x06) >> 1) {
    case 1: pc::printf("layer III "); s->c = 3; break;
    case 2: pc::printf("layer II "); s->c = 2; break;
    case 3: pc::printf("layer I "); s->c = 1; break;
    default: Refuse();
    }

    int16_t index = (int16_t)((a[2] & 0xF0) >> 4);
    // The rows hold indexes 0 to 14, so 15 would read past their end.
    if (index == 15) Refuse();
    int16_t column;
    if (s->b == 1) column = (int16_t)(s->c - 1);
    else column = s->c == 1 ? 3 : 4;
    // Bytes 0xFB 0x90 give version 1, layer 3, column 2 and index 9: 128 kbps, then 44100 Hz.
    pc::printf("%d", bitrates[column][index]);
    pc::printf(" kbps ");

    int16_t rate = (int16_t)((a[2] & 0x0C) >> 2);
    if (rate == 3) Refuse();
    pc::printf("%s", sample_rates[s->b - 1][rate]);
    pc::printf(" Hz ");
}
