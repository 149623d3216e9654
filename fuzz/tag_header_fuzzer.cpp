// The tag and header report: the input as a file, its first three bytes read
// as the stream header and its last 128 as an ID3v1 tag, both shown on the
// player's screen. Whatever the bytes, the report stays in its rows at the
// top left: the browser below and the labels on the right keep every pixel.
#include <string.h>

#include <memory>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/player_run.h"
#include "player/header_report.h"
#include "player/kuvo.h"
#include "player/screen.h"
#include "player/tag.h"
#include "runtime/pc.h"

namespace {

const fuzz::ScratchDrive drive;

// The report's rows end above this line, its text left of this column.
constexpr int report_bottom = 9 * 16, report_right = 400;

fuzz::PlayerRun& Run() {
    static std::unique_ptr<fuzz::PlayerRun> run = [] {
        drive.file("T.MP3", "");
        auto r = std::make_unique<fuzz::PlayerRun>(drive.root());
        Player* s = &r->state();
        if (r->call([&] { StartPlayer(s); }, UINT64_MAX / 2) != fuzz::PlayerRun::End::Returned) abort();
        return r;
    }();
    return *run;
}

// The pixels the report must leave alone, into `out` (kept between inputs:
// a fresh screen-sized buffer per input costs more than the report).
void Outside(const vpc::Vga& vga, std::vector<uint8_t>* out) {
    out->clear();
    const uint8_t* p = vga.pixels();
    for (int y = 0; y < report_bottom; y++)
        out->insert(out->end(), p + y * vpc::Vga::width + report_right, p + (y + 1) * vpc::Vga::width);
    out->insert(out->end(), p + report_bottom * vpc::Vga::width, p + vpc::Vga::width * vpc::Vga::height);
}

bool Unchanged(const vpc::Vga& vga, const std::vector<uint8_t>& before) {
    static std::vector<uint8_t> now;
    Outside(vga, &now);
    return now == before;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PlayerRun& run = Run();
    Player& s = run.state();
    drive.file("T.MP3", std::string_view(reinterpret_cast<const char*>(data), size));
    s.fp = pc::fopen("T.MP3", "rb");
    if (!s.fp) abort();
    static std::vector<uint8_t> before;
    Outside(run.machine().vga(), &before);

    run.call(
        [&] {
            ClearReport();
            for (int i = 0; i < 3; i++) s.a[i] = (int16_t)pc::fgetc(s.fp);
            OutHeader(&s);
        },
        UINT64_MAX / 2);
    FUZZ_CHECK(Unchanged(run.machine().vga(), before), "the header report drew outside its rows");
    run.call(
        [&] {
            ClearReport();
            OutTag(&s);
        },
        UINT64_MAX / 2);
    FUZZ_CHECK(Unchanged(run.machine().vga(), before), "the tag report drew outside its rows");

    pc::fclose(s.fp);
    s.fp = nullptr;
    return 0;
}
