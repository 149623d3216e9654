#include "app/run/run.h"
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "app/audio/audio_tap.h"
#include "app/audio/wav_sink.h"
#include "app/keys/key_script.h"
#include "app/keys/key_script_runner.h"
#include "app/outputs/capture_name.h"
#include "app/outputs/output_file.h"
#include "app/outputs/output_guard.h"
#include "app/outputs/outputs.h"
#include "app/run/end_reason.h"
#include "app/run/front_end.h"
#include "app/run/options.h"
#include "app/run/signals.h"
#include "app/run/temporary_directory.h"
#include "runtime/host/host.h"
#include "runtime/host/host_files.h"
#include "vpc/drives.h"
#include "vpc/machine.h"
#include "vpc/real_port.h"

namespace app {

namespace {

std::string seconds_text(uint64_t us) {
    char text[32];
    snprintf(text, sizeof text, "%.1f s", double(us) / 1e6);
    return text;
}

// A start-up or output error: one line, exit status 2.
struct Failure {
    std::string message;
};

// The run-time reaches the machine only while it exists.
class HostAttachment {
public:
    explicit HostAttachment(vpc::Machine& machine) { pc::host::attach(&machine); }
    ~HostAttachment() { pc::host::attach(nullptr); }
    HostAttachment(const HostAttachment&) = delete;
    HostAttachment& operator=(const HostAttachment&) = delete;
};

class Harness {
public:
    Harness(const Program& program, const Options& options, const MachineModes& modes)
        : program_(program), options_(options), modes_(modes) {}

    int go();

private:
    void check(bool ok, const std::string& error) {
        if (!ok) throw Failure{error};
    }
    void warn(const std::string& message) { fprintf(stderr, "%s: %s\n", program_.name, message.c_str()); }
    int run_entry(vpc::Machine& machine);
    // dosrun: drive C, a fresh temporary directory unless --drive-c names one.
    std::string drive_c();
    void write_final_outputs(vpc::Machine& machine);
    bool writes_to_stdout(const KeyScript& script) const;
    void fail(const std::string& error) {
        // The first failure is the one to tell; later ones often follow from it.
        if (failure_.empty()) failure_ = error;
    }

    const Program& program_;
    const Options& options_;
    const MachineModes modes_;
    // Wire log, board log, SDI dump, VCD, WAV; null when not asked for. Left
    // uncommitted when the run fails to start, so older files stay.
    std::unique_ptr<OutputFile> logs_[5];
    StopOnSignal stop_on_signal_;
    std::string failure_;
    vpc::FileIds inputs_;  // the files the run read, once it has ended
    TemporaryDirectory scratch_c_;
    bool ended_by_itself_ = false;  // the program's own exit, not a stop from outside
    bool stopped_ = false;          // stopped from outside: the window, a signal, the script's end
};

std::string Harness::drive_c() {
    std::string error;
    if (!options_.drive_c.empty()) {
        if (!vpc::Drives::usable_directory(options_.drive_c, &error)) throw Failure{"--drive-c " + error};
        return options_.drive_c;
    }
    if (!scratch_c_.make(&error)) throw Failure{"drive C: " + error};
    return scratch_c_.path();
}

int Harness::go() {
    std::string error;
    if (!vpc::Drives::usable_directory(options_.drive_d, &error)) throw Failure{"--drive-d " + error};
    std::string c;
    if (program_.run_on) {
        if (access(options_.program.c_str(), R_OK) != 0)
            throw Failure{options_.program + ": " + strerror(errno)};
        c = drive_c();
    }

    const PortChoice& port = options_.port_choice;
    std::unique_ptr<vpc::LptDevice> real_port;
    if (vpc::is_real_port(port.kind)) {
        real_port = vpc::open_real_port(port.kind, port.device, &error);
        check(real_port != nullptr, "--port: " + error);
    }

    bool has_script = !options_.keys.empty();
    KeyScript script;
    if (has_script) check(load_key_script(options_.keys, &script, &error), error);
    uint64_t end_of_script = script.end_us;
    check(run_outputs_apart(options_, script, &error), error);

    // Everything written at the end, or by the script, must be possible
    // before the run starts rather than fail after it.
    if (!options_.screenshot.empty()) check(probe_output("screenshot", options_.screenshot, &error), error);
    if (!options_.console_dump.empty())
        check(probe_output("console dump", options_.console_dump, &error), error);
    for (const KeyAction& action : script.actions) {
        if (action.kind == KeyAction::Kind::Shot) check(probe_output("screenshot", action.file, &error), error);
        if (action.kind == KeyAction::Kind::Dump) check(probe_output("console dump", action.file, &error), error);
    }

    bool windowed = program_.windowed ? !options_.headless : options_.window;
    if (windowed && !usable_capture_dir(options_.capture_dir, &error)) throw Failure{"--capture-dir " + error};

    const std::pair<const char*, const std::string*> logs[] = {{"wire log", &options_.wire},
                                                               {"board log", &options_.board_log},
                                                               {"SDI dump", &options_.sdi_dump},
                                                               {"VCD file", &options_.vcd},
                                                               {"WAV file", &options_.wav}};
    FILE* streams[5] = {};
    for (int i = 0; i < 5; ++i) {
        if (logs[i].second->empty()) continue;
        logs_[i] = std::make_unique<OutputFile>(logs[i].first, *logs[i].second);
        check(logs_[i]->open(&error), error);
        streams[i] = logs_[i]->stream();
    }
    FILE* wav_file = streams[4];

    // The window and the audio device come with the module that has them,
    // loaded only now that one of them is asked for.
    bool wants_device = !wav_file && !options_.headless;
    FrontEnd* front_end = nullptr;
    if (windowed || wants_device) {
        front_end = load_front_end(&error);
        check(front_end || !windowed, "cannot open a window: " + error + " (--headless runs without one)");
    }

    std::unique_ptr<vpc::AudioSink> audio;
    AudioDevice* device = nullptr;
    WavSink* wav = nullptr;
    if (wav_file) {
        audio = std::make_unique<WavSink>(wav_file, logs_[4]->seekable());
        wav = static_cast<WavSink*>(audio.get());
    } else if (wants_device) {
        std::unique_ptr<AudioDevice> opened = front_end ? front_end->open_audio(&error) : nullptr;
        device = opened.get();
        audio = std::move(opened);
        if (!audio) warn("no audio device (" + error + "); running without sound");
    }
    bool realtime = options_.realtime || (!options_.fast && !options_.headless);

    // The window records and measures the board's audio on its way out.
    std::unique_ptr<AudioTap> tap;
    std::unique_ptr<ProgramWindow> window;
    if (windowed) {
        tap = std::make_unique<AudioTap>(audio.get());
        WindowSetup setup;
        setup.program = program_.name;
        setup.drive_d = options_.drive_d;
        setup.capture_dir = options_.capture_dir;
        setup.program_keys = program_.keys;
        setup.no_board = port.kind == vpc::PortKind::None ? "no board" : "a real board: not seen from here";
        setup.realtime = realtime;
        setup.tap = tap.get();
        setup.device = device;
        setup.signals = &stop_on_signal_;
        window = front_end->open_window(std::move(setup), &error);
        check(window != nullptr, "cannot open a window: " + error + " (--headless runs without one)");
    }

    vpc::MachineConfig config;
    config.io_us = options_.io_us;
    config.batch_ports = modes_.batch_ports;
    config.decode_inline = modes_.decode_inline;
    config.realtime = realtime;
    // Nothing outside a run with neither window nor audio device sees its
    // pace: it may run far ahead of the wall clock and sleep seldom.
    if (!window && !device) config.pace_slice_us = 250'000;
    config.cold_board = options_.cold_board;
    config.port = port.kind;
    config.real_port = real_port.get();
    config.drive_d = options_.drive_d;
    config.drive_c = c;
    config.wire = streams[0];
    config.board_log = streams[1];
    config.sdi_dump = streams[2];
    config.vcd = streams[3];
    config.audio = tap ? static_cast<vpc::AudioSink*>(tap.get()) : audio.get();
    // An output on standard output (-) has it to itself; the program's text goes beside it.
    config.text_out = writes_to_stdout(script) ? stderr : stdout;
    config.cp866_raw = options_.cp866;

    int status;
    std::string end_line;
    {
        vpc::Machine machine(config);
        HostAttachment attached(machine);
        KeyScriptRunner runner(machine, std::move(script));
        if (window) window->attach(machine);
        // Without a window nothing else could end a program waiting for keys.
        if (!window) machine.stop_at_keyboard_read(end_of_script);
        stop_on_signal_.watch(machine);
        status = run_entry(machine);
        // As a DOS prompt starts on a new line, the shell's does.
        if (machine.text_line_open() && isatty(STDOUT_FILENO)) fputc('\n', stdout);
        write_final_outputs(machine);
        if (wav && !wav->error().empty() && failure_.empty()) failure_ = "WAV file: " + wav->error();
        // Nothing else shows a headless run's pace.
        if (!window && realtime && machine.clock().behind_us() > 0)
            warn("fell behind the wall clock by " + seconds_text(machine.clock().behind_us()) +
                 ": the host could not keep up");
        if (window) window->stop_recording();
        EndFacts facts;
        facts.status = status;
        facts.by_itself = ended_by_itself_;
        // Without a window only the key script's end stops a run from outside, but for a signal.
        facts.script_ended = stopped_ && !window && !stop_on_signal_.caught();
        facts.had_script = has_script;
        facts.console_tail = machine.console_tail();
        facts.key_port = machine.keyboard().read_data();
        facts.file_open = !pc::host::open_machine_streams().empty();
        if (facts.by_itself || facts.script_ended) {
            EndReason reason = end_reason(facts, program_.ends);
            // A screen program's end is said in every mode; a bench program's text is its report.
            // Without a window, once its outputs are known to be whole: a failure is said instead.
            if (window || program_.windowed) end_line = reason.line(program_.name);
            if (window) {
                fprintf(stderr, "%s\n", end_line.c_str());
                end_line.clear();
                window->ended(reason);
                if (!options_.exit_on_end) window->linger();
            }
        }
    }
    fflush(stdout);
    if (device && device->dropouts())
        warn("the host's audio ran dry " + std::to_string(device->dropouts()) + " time" +
             (device->dropouts() == 1 ? "" : "s") + ": the host fell behind");
    if (!failure_.empty()) {
        warn(failure_);
        status = 2;
    }
    window.reset();
    tap.reset();
    audio.reset();
    int signal = stop_on_signal_.caught();
    if (front_end && front_end->display_lost()) warn("lost the connection to the display; the run ended there");
    bool lost = false;
    for (auto& log : logs_) {
        std::string moved;
        if (!log) continue;
        // The reader of a pipe that left asked for nothing more: no loss to tell.
        bool reader_left = signal == SIGPIPE;
        if (!log->commit(&error, &moved, &inputs_)) {
            if (!(reader_left && log->write_error() == EPIPE)) warn(error);
            lost = true;
        } else if (!moved.empty()) {
            warn(log->what() + " " + log->path() + " is at " + moved + ": its directory moved during the run");
        }
    }
    if (!lost && failure_.empty() && !end_line.empty()) fprintf(stderr, "%s\n", end_line.c_str());
    // A run a signal ended says so, whatever it could not finish.
    if (signal) return StopOnSignal::exit_status(signal);
    return lost ? 2 : status;
}

int Harness::run_entry(vpc::Machine& machine) {
    try {
        int status = program_.run_on ? program_.run_on(machine, options_) : program_.entry();
        ended_by_itself_ = true;
        return status;
    } catch (const pc::host::ProgramExit& e) {
        ended_by_itself_ = true;
        return e.status;
    } catch (const vpc::RunStopped&) {
        stopped_ = true;
        return 0;
    } catch (const RunFailure& e) {
        // The run ends here, but what it logged so far is still written out.
        fail(e.message);
        return 2;
    }
}

void Harness::write_final_outputs(vpc::Machine& machine) {
    // A signal ends the run now, not once the wall clock has caught up.
    if (stop_on_signal_.caught()) machine.clock().set_realtime(false);
    machine.finish();
    std::string error;
    // What the run read may be reached from outside drive D too (through a link).
    inputs_ = machine.drives().opened_files();
    if (!options_.screenshot.empty() && !write_screenshot(machine.vga(), options_.screenshot, &error, &inputs_))
        fail(error);
    if (!options_.console_dump.empty() && !write_console_dump(machine.vga(), options_.console_dump, &error, &inputs_))
        fail(error);
}

bool Harness::writes_to_stdout(const KeyScript& script) const {
    for (const std::string* path : {&options_.wire, &options_.board_log, &options_.sdi_dump, &options_.vcd,
                                    &options_.wav, &options_.screenshot, &options_.console_dump})
        if (!path->empty() && named_descriptor(*path) == 1) return true;
    for (const KeyAction& action : script.actions)
        if ((action.kind == KeyAction::Kind::Shot || action.kind == KeyAction::Kind::Dump) &&
            named_descriptor(action.file) == 1)
            return true;
    return false;
}

}  // namespace

int run(const Program& program, int argc, char** argv, const MachineModes& modes) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    ParseResult parsed = parse_options(program.name, args, &options, program.keys);
    if (!parsed.out.empty()) fputs(parsed.out.c_str(), stdout);
    if (!parsed.run) {
        if (!parsed.err.empty()) fprintf(stderr, "%s: %s\n", program.name, parsed.err.c_str());
        return parsed.status;
    }
    try {
        Harness harness(program, options, modes);
        return harness.go();
    } catch (const Failure& e) {
        fprintf(stderr, "%s: %s\n", program.name, e.message.c_str());
        // Stopped while waiting at the start (a FIFO's reader): ended as the signal ends a run.
        if (stop_requested()) return StopOnSignal::exit_status(stop_requested());
    } catch (const std::exception& e) {
        fprintf(stderr, "%s: %s\n", program.name, e.what());
    }
    return 2;
}

}  // namespace app
