#include "support/playback_support.h"

#include <stdio.h>

#include <sstream>
#include <stdexcept>

#include "app/key_script.h"
#include "player/kuvo.h"
#include "player/playback.h"
#include "runtime/host/host.h"
#include "runtime/pc.h"
#include "support/core_support.h"

namespace playback_test {

namespace {

FILE* Scratch() {
    FILE* f = tmpfile();
    if (f == nullptr) throw std::runtime_error("tmpfile failed");
    return f;
}

std::string ReadAll(FILE* file) {
    fflush(file);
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

struct Rig::Later {
    std::function<void()> action;
    static void Fire(void* context, uint64_t) {
        auto* later = static_cast<Later*>(context);
        auto action = std::move(later->action);
        if (action) action();
    }
};

Rig::Rig(const std::string& drive_d) : state_(new Player()) {
    log_ = Scratch();
    sdi_ = Scratch();
    vpc::MachineConfig config;
    config.drive_d = drive_d;
    config.board_log = log_;
    config.sdi_dump = sdi_;
    config.audio = &audio_;
    machine_ = std::make_unique<vpc::Machine>(config);
    pc::host::attach(machine_.get());
}

Rig::~Rig() {
    finish();
    if (state_->fp) pc::fclose(state_->fp);
    pc::host::attach(nullptr);
    machine_.reset();
    fclose(log_);
    fclose(sdi_);
}

void Rig::start() { StartPlayer(state_.get()); }

void Rig::keys(const std::string& script) {
    app::KeyScript keys;
    std::string error;
    if (!app::parse_key_script(script, &keys, &error)) throw std::runtime_error("key script: " + error);
    uint64_t origin = machine_->clock().now();
    for (auto& action : keys.actions) action.at_us += origin;
    runners_.push_back(std::make_unique<app::KeyScriptRunner>(*machine_, std::move(keys)));
}

void Rig::at(uint32_t ms, std::function<void()> action) {
    auto later = std::make_unique<Later>();
    later->action = std::move(action);
    machine_->clock().add_timer(Later::Fire, later.get(), machine_->clock().now() + 1000ull * ms);
    later_.push_back(std::move(later));
}

End Rig::call(const std::function<void()>& body) {
    End end;
    try {
        body();
    } catch (const pc::host::ProgramExit& exit) {
        end.exited = true;
        end.status = exit.status;
    }
    return end;
}

End Rig::play(const char* name) {
    return call([&] {
        StartPlayback(state_.get(), name);
        if (state_->start) LoopPass(state_.get());
    });
}

std::string Rig::log() { return ReadAll(log_); }
std::string Rig::sdi() { return ReadAll(sdi_); }

void Rig::finish() {
    if (finished_) return;
    finished_ = true;
    machine_->finish();
}

std::string Rig::row(int row) const {
    std::istringstream lines(machine_->vga().console_text());
    std::string line;
    for (int i = 1; std::getline(lines, line); i++)
        if (i == row) return line;
    return {};
}

std::vector<std::string> Segments(const std::string& board_log, const std::string& sdi) {
    std::vector<size_t> starts;
    size_t taken = 0;
    for (const core_test::BoardEvent& e : core_test::parse_board_log(board_log)) {
        if (e.event == "sdi" && !e.fields.empty()) taken += std::stoul(e.fields[0]);
        if (e.event == "softreset") starts.push_back(taken);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < starts.size(); i++) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] : sdi.size();
        out.push_back(sdi.substr(starts[i], end - starts[i]));
    }
    return out;
}

static std::string Field(const std::string& text, size_t width, char fill) {
    std::string f = text.substr(0, width);
    f.resize(width, fill);
    return f;
}

std::string Tag(const std::string& title, const std::string& artist, const std::string& album,
                const std::string& year, const std::string& comment, int genre, char fill) {
    std::string tag = "TAG" + Field(title, 30, fill) + Field(artist, 30, fill) +
                      Field(album, 30, fill) + Field(year, 4, fill) + Field(comment, 30, fill);
    tag.push_back((char)genre);
    return tag;
}

std::string Fixture(const std::string& name) {
    std::string bytes = core_test::read_file(std::string(KUVO_FIXTURES) + "/" + name);
    if (bytes.empty()) throw std::runtime_error("missing fixture " + name);
    return bytes;
}

std::string Untagged(const std::string& mp3) {
    if (mp3.size() >= 128 && mp3.compare(mp3.size() - 128, 3, "TAG") == 0)
        return mp3.substr(0, mp3.size() - 128);
    return mp3;
}

}  // namespace playback_test
