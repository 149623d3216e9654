#include "player/tag.h"
#include "player/genres.h"

int16_t FindTag(pc::FILE* fp) {
    // Sizing first: a seek before the start is not something to rely on.
    if (pc::fseek(fp, 0, pc::FROM_END) != 0) return 0;
    if (pc::ftell(fp) < TAG_SIZE) return 0;
    if (pc::fseek(fp, -TAG_SIZE, pc::FROM_END) != 0) return 0;
    if (pc::fgetc(fp) != 'T') return 0;
    if (pc::fgetc(fp) != 'A') return 0;
    if (pc::fgetc(fp) != 'G') return 0;
    return 1;
}

// Control bytes as spaces: a line feed or carriage return in a field would
// move the cursor and scroll the whole screen away.
static void OutField(pc::FILE* fp, int16_t width) {
    for (int16_t i = 0; i < width; i++) {
        int byte = pc::fgetc(fp);
        pc::printf("%c", byte >= 0 && byte < ' ' ? ' ' : byte);
    }
}

void OutTag(Player* s) {
    if (!FindTag(s->fp)) return;
    pc::gotoxy(1, 3);
    pc::printf("nasvanie: ");
    OutField(s->fp, TAG_FIELD);
    pc::printf("\nispolnitel: ");
    OutField(s->fp, TAG_FIELD);
    pc::printf("\nalbom: ");
    OutField(s->fp, TAG_FIELD);
    pc::printf("\ngod: ");
    OutField(s->fp, TAG_YEAR);
    pc::printf("\nkommentariy: ");
    OutField(s->fp, TAG_FIELD);
    pc::printf("\nganr: ");
    pc::printf("%s", GenreName((int16_t)pc::fgetc(s->fp)));
}
