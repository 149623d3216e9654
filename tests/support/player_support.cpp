/*
 * Provides a temporary drive tree, a rig that runs the player on a virtual PC, and screen checks
 * for the browser. The rig logs to real files and reads them back through the same streams. Screen
 * checks draw the expected picture on a second Vga and compare pixels, returning an empty string
 * on a match and a description of the first difference otherwise.
 */
#include "support/player_support.h"
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>
#include "app/key_script.h"
#include "player/kuvo.h"
#include "runtime/host/host.h"
#include "runtime/pc.h"

int kuvo_main();

namespace player_test {

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "kuvo-player-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp edits the name in place and needs the terminating null, which the copied string
    // range leaves out.
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = buffer.data();
}

TempTree::~TempTree() {
    std::error_code ignored;
    // A test may have taken permissions away; give them back so removal works.
    for (auto& entry : fs::recursive_directory_iterator(root_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // With an error_code, a failed removal is ignored instead of throwing from the destructor.
    fs::remove_all(root_, ignored);
}

void TempTree::dir(const std::string& relative) const { fs::create_directories(path(relative)); }

void TempTree::file(const std::string& relative, const std::string& bytes) const {
    fs::path p = path(relative);
    // Parent directories are made on the way, so a test can name a nested file without calling
    // dir() first.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

// Takes a file or a whole subtree; a path that does not exist is not an error.
void TempTree::remove(const std::string& relative) const { fs::remove_all(path(relative)); }

PlayerRig::PlayerRig(const std::string& drive_d, RigOptions options) : state_(new Player()) {
    vpc::MachineConfig config;
    config.port = options.port;
    config.drive_d = drive_d;
    // Opened for reading as well as writing, so ReadAll() can use the same stream. A log that is
    // switched off stays null in the configuration.
    if (options.board_log) board_log_ = fopen(files_.path("board.log").c_str(), "w+b");
    if (options.sdi_dump) sdi_dump_ = fopen(files_.path("sdi.bin").c_str(), "w+b");
    config.board_log = board_log_;
    config.sdi_dump = sdi_dump_;
    machine_ = std::make_unique<vpc::Machine>(config);
    // pc:: calls reach the machine attached here, so this must come before any player operation.
    pc::host::attach(machine_.get());
}

PlayerRig::~PlayerRig() {
    // The order matters: the machine finishes while its log files are open, the player's file is
    // closed while the machine is still attached, and the logs are closed only after the machine
    // that writes to them is gone.
    machine_->finish();
    if (state_->fp) pc::fclose(state_->fp);
    state_->fp = nullptr;
    pc::host::attach(nullptr);
    machine_.reset();
    if (board_log_) fclose(board_log_);
    if (sdi_dump_) fclose(sdi_dump_);
}

void PlayerRig::graphics() {
    int driver = 0, mode = 0;
    pc::initgraph(&driver, &mode, "");
}

void PlayerRig::start() { StartPlayer(state_.get()); }

void PlayerRig::browser_key(uint8_t byte) {
    hold(byte);
    state_->w = 49001;
    BrowserPass(state_.get());
}

ProgramEnd PlayerRig::run_program(const std::string& script) {
    app::KeyScript keys;
    std::string error;
    if (!app::parse_key_script(script, &keys, &error)) throw std::runtime_error("key script: " + error);
    // Script times count from now.
    uint64_t origin = machine_->clock().now();
    for (auto& action : keys.actions) action.at_us += origin;
    // The end time is shifted by the same origin as the actions: from 2 s on the clock, a 3 s
    // script stops the program at its first keyboard read after 5 s.
    machine_->stop_at_keyboard_read(origin + keys.end_us);
    runners_.push_back(std::make_unique<app::KeyScriptRunner>(*machine_, std::move(keys)));

    // The result depends on how kuvo_main ends: its own exit sets `exited` and the status, while a
    // return or a stop by the rig leaves the defaults.
    ProgramEnd end;
    try {
        kuvo_main();
    } catch (const pc::host::ProgramExit& exit) {
        end.exited = true;
        end.status = exit.status;
    } catch (const vpc::RunStopped&) {
    }
    // Without this, the old stop time would also end later runs and direct calls that read the
    // keyboard.
    machine_->stop_at_keyboard_read(vpc::Clock::never);
    return end;
}

namespace {

// Reads the file from its beginning without disturbing whoever writes it. A null file, a log not
// kept, gives an empty string.
std::string ReadAll(FILE* file) {
    if (file == nullptr) return {};
    fflush(file);
    // The position is saved so that the machine's next write goes on where it left off. The seek
    // back is also what C requires between reading and writing on one stream.
    long at = ftell(file);
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fseek(file, at, SEEK_SET);
    return text;
}

}  // namespace

std::string PlayerRig::board_log() { return ReadAll(board_log_); }
std::string PlayerRig::sdi_dump() { return ReadAll(sdi_dump_); }

// One byte per pixel, row by row; the right and bottom edges are included.
std::string Pixels(const vpc::Vga& vga, int left, int top, int right, int bottom) {
    std::string out;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) out.push_back((char)vga.pixel(x, y));
    return out;
}

std::string Difference(const vpc::Vga& actual, const vpc::Vga& expected, int left, int top,
                       int right, int bottom) {
    int count = 0, first_x = 0, first_y = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0) {
                first_x = x;
                first_y = y;
            }
    if (count == 0) return "";
    std::ostringstream out;
    out << count << " pixels differ, first at (" << first_x << ", " << first_y << "): "
        << (int)actual.pixel(first_x, first_y) << " instead of "
        << (int)expected.pixel(first_x, first_y);
    return out.str();
}

std::unique_ptr<vpc::Vga> ReferenceScreen() {
    auto vga = std::make_unique<vpc::Vga>();
    vga->initgraph();
    return vga;
}

// Rebuilds the expected browser screen piece by piece and compares each piece once it is drawn, so
// the message names the path line or the first wrong cell.
std::string BrowserDifference(const vpc::Vga& vga, const std::string& path,
                              const std::vector<std::string>& names, int cell,
                              Highlight highlight) {
    auto ref = ReferenceScreen();
    ref->outtextxy(10, 328, path.c_str());
    std::string diff = Difference(vga, *ref, 10, 328, 639, 336);
    if (!diff.empty()) return "path line: " + diff;
    for (int n = 0; n < 100; n++) {
        // Five columns 112 pixels apart and rows of 8 pixels: cell 7 is column 2, row 1, at (234,
        // 168).
        int left = 10 + 112 * (n % 5), top = 160 + 8 * (n / 5);
        // Cells past the end of `names` are expected to be blank, so leftovers of a longer listing
        // are caught.
        std::string name = n < (int)names.size() ? names[n] : "";
        if (n == cell && highlight != Highlight::None) {
            ref->setfillstyle(pc::SOLID_FILL, pc::WHITE);
            // The bar goes down before the name, which is then drawn in black on it; drawn the
            // other way round, the bar would cover the text.
            ref->bar(left, top, left + (highlight == Highlight::Wide ? 104 : 94), top + 7);
            ref->setcolor(pc::BLACK);
        }
        ref->outtextxy(left, top, name.c_str());
        // Back to white for the next cells, as only the highlighted one has black text.
        ref->setcolor(pc::WHITE);
        // The compared area is the full 112 by 8 cell, so stray pixels between a name and the next
        // column count too.
        diff = Difference(vga, *ref, left, top, left + 111, top + 7);
        if (!diff.empty()) return "cell " + std::to_string(n) + " (" + name + "): " + diff;
    }
    return "";
}

// Copies the first s.d names into strings, so the result stays valid when the player's state
// changes.
std::vector<std::string> Listing(const Player& s) {
    std::vector<std::string> names;
    for (int i = 0; i < s.d; i++) names.emplace_back(s.dir[i]);
    return names;
}

}  // namespace player_test
