/*
 * Turns a program's arguments into an Options and a ParseResult, with a CLI11 parser built afresh
 * for each call. The program's name decides what is offered: dosrun gets a PROGRAM and CPU
 * options, while the bench programs lose --drive-d and gain --window. The help text is joined from
 * the sections defined first, some of them generated from the key and hotkey tables. After the
 * parse come the checks that span several options; run is set when all have passed, while help,
 * version and errors return earlier with their text in out or err.
 */
#include "app/run/options.h"
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <CLI/CLI.hpp>
#include "app/keys/hotkeys.h"
#include "app/run/bundled_samples.h"
#include "vpc/keyboard.h"

#ifndef KUVO_VERSION
#define KUVO_VERSION "unknown"
#endif

namespace app {

namespace {

// What each program is, first in its --help.
std::string description(const std::string& program) {
    // A name not listed leaves this null, and the general sentence below then drops its middle
    // clause.
    const char* what = program == "kuvo"       ? "the MP3 player for a VS1001 decoder board on the parallel port"
                       : program == "tonprobe" ? "the decoder's sine test (a 1 kHz tone for five seconds)"
                       : program == "RegPeek"  ? "which writes the decoder's volume register, reads it back and "
                                                 "reports pass or fail"
                       : program == "regblink" ? "which toggles the decoder's volume register five times"
                                               : nullptr;
    if (program == "dosrun")
        return "Runs a DOS program (.COM or MZ .EXE) on a virtual PC with a real-mode CPU, DOS and BIOS "
               "services, a VGA and a virtual decoder board on LPT1 that really decodes and plays.";
    std::string text = "Runs " + program + (what ? ", " + std::string(what) + "," : "");
    return text + " on a virtual PC whose virtual decoder board really decodes and plays.";
}

// Sections for the end of --help; a line ending in ':' heads a section (and
// becomes one in the man pages made from this text).
std::string player_keys_section(const std::vector<std::string>& keys) {
    if (keys.empty()) return "";
    std::string text = "Player keys:\n";
    for (const std::string& line : keys) text += "  " + line + "\n";
    return text +
           "  Browser keys act only every 49001 passes of the player's loop (about 49 ms\n"
           "  of virtual time), so leave 100 ms or more between them in a key script.\n"
           "\n";
}

// The window's own keys, which the program never sees.
std::string window_keys_section(bool bench) {
    std::string text = bench ? "Window keys (with --window):\n" : "Window keys:\n";
    for (const HotkeyHelp& h : hotkey_help()) {
        std::string keys = h.keys;
        // resize cuts as well as pads, so a key text must fit in 12 characters to be shown whole.
        keys.resize(12, ' ');
        text += "  " + keys + h.action + "\n";
    }
    return text +
           "  Each prints one line on stdout when it acts. When the program ends by itself\n"
           "  the window keeps its last screen, with how and why it ended over it, until\n"
           "  closed, unless --exit-on-end. The same line goes to stderr in every mode.\n"
           "\n";
}

// Each help section but the last ends in an empty line, so that parse_options can join them
// without adding separators.
const char* const key_script =
    "Key script:\n"
    "  Steps separated by white space, in virtual time from the start:\n"
    "    250ms, 2s, 1.5s  let that much virtual time pass\n"
    "    KEY              a tap: press, hold 30 ms, release\n"
    "    +KEY, -KEY       press, release\n"
    "    shot:FILE        the screen as a PNG now\n"
    "    dump:FILE        the console's text now\n"
    "    # ...            a comment to the end of the line (a # that starts a step)\n"
    "  Give a script that starts with '-' as --keys=SCRIPT.\n"
    "\n";

// Split in three because the bench programs leave out the samples line; the pieces form one list,
// so no empty line stands between them.
const char* const files_head =
    "Files:\n"
    "  Under the installation's prefix (/usr for the Debian package):\n";
const char* const files_samples = "    share/kuvo/samples  the bundled sample library, drive D unless --drive-d\n";
const char* const files_dos =
    "    share/kuvo/dos      the DOS programs: KUVO.COM, TONPROBE.COM, REGPEEK.COM and\n"
    "                        REGBLINK.COM, for a PC with the board on LPT1";

const char* const licence =
    "Copyright (C) 2026-2027 the kuvo developers\n"
    "License GPL-2.0-or-later: GNU GPL version 2 or later\n"
    "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

const char* const exit_status =
    "Exit status:\n"
    "  The program's own; 0 when a headless run reaches the end of its key script\n"
    "  or the window is closed; 2 for a usage or start-up error or a lost output;\n"
    "  128 + the signal when SIGINT, SIGTERM, SIGHUP or SIGPIPE ended the run (130,\n"
    "  143, 129, 141; its outputs are still finished).\n"
    "\n"
    "Outputs:\n"
    "  Each FILE is written to a hidden temporary beside it and put in place at the\n"
    "  end. - is standard output for every output option; /dev/stdout, /dev/fd/N,\n"
    "  a FIFO or a device are written in place. No output may lie on drive D.\n"
    "\n";

const char* const dos_machine =
    "The DOS machine:\n"
    "  PROGRAM [ARGS...]: everything after the program is its command tail. A\n"
    "  real-mode CPU with 1 MB, the BIOS data area, PIT, PIC, keyboard controller,\n"
    "  VGA (modes 03h and 12h) and LPT1 with the board; drive C writable (--drive-c),\n"
    "  drive D read only. The same program, files, options and key script give the\n"
    "  same bytes out every run, fast or realtime. A DOS or BIOS service that is not\n"
    "  modelled ends the run with one line naming it and CS:IP, exit status 2; the\n"
    "  program's own exit status (int 21h 4Ch) is dosrun's.\n"
    "\n";

// The key names a script may use, a key's other names after a '/', wrapped
// to fit 80 columns.
std::string key_names_section() {
    // A name is joined only to the one just before it, so a key's names must stand next to each
    // other in key_names().
    std::vector<std::string> words;
    vpc::KeyCode previous{};
    for (const vpc::KeyName& k : vpc::key_names()) {
        // The test for an empty list keeps the zeroed previous from being compared with the first
        // key.
        bool same = !words.empty() && k.key.make == previous.make && k.key.extended == previous.extended;
        if (same) {
            words.back() += "/" + std::string(k.name);
        } else {
            words.emplace_back(k.name);
        }
        previous = k.key;
    }
    std::string text = "Key names (any case):\n", line;
    for (const std::string& word : words) {
        // Each word brings a space and the line gets one more in front, so 78 here is 79 columns
        // printed: after 70 characters a word of 7 still fits and one of 8 wraps. A word too long
        // for any line gets one to itself.
        if (!line.empty() && line.size() + 1 + word.size() > 78) {
            text += " " + line + "\n";
            line.clear();
        }
        line += " " + word;
    }
    return text + " " + line + "\n\n";
}

// --io-us: a whole number of microseconds, said plainly when it is not one.
std::string check_microseconds(const std::string& text) {
    // strtoll skips leading white space, so " 5" has to be caught separately.
    bool leading_space = !text.empty() && isspace((unsigned char)text[0]);
    char* end = nullptr;
    errno = 0;
    long long value = strtoll(text.c_str(), &end, 10);
    if (text.empty() || leading_space || *end != '\0') {
        // strtod only picks the wording: it reads all of 1.5, which is "not a whole number", but
        // stops at the start of abc, which is "not a number".
        strtod(text.c_str(), &end);
        bool numeric = !text.empty() && !leading_space && *end == '\0';
        return "\"" + text + "\" is not " + (numeric ? "a whole number" : "a number");
    }
    // A number too big for long long sets ERANGE, and errno is still strtoll's here because the
    // strtod branch has returned. Signs are accepted above, so -3 is answered with the range.
    if (errno == ERANGE || value < 1 || value > 1000000) return text + " is out of range (1 to 1000000)";
    return "";
}

// Trailing spaces go too, so a message that ended in a newline leaves no gap before what the
// caller appends.
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

bool dos_program_runner(const std::string& program) { return program == "dosrun"; }

// --cycles: instructions per millisecond of virtual time, or "max".
std::string check_cycles(const std::string& text) {
    if (text == "max") return "";
    char* end = nullptr;
    errno = 0;
    long long value = strtoll(text.c_str(), &end, 10);
    // The first character must be a digit because strtoll would also take " 500" or "+500"; 2e6
    // fails since reading stops at the 'e'.
    if (text.empty() || !isdigit((unsigned char)text[0]) || *end != '\0') return "\"" + text + "\" is neither a whole number nor max";
    // The upper bound also keeps the number within the uint32_t that parse_options converts it to.
    if (errno == ERANGE || value < 100 || value > 10000000) return text + " is out of range (100 to 10000000, or max)";
    return "";
}

// The names must match exactly, case included. These programs get no --drive-d and have a --window
// option instead.
bool bench_program(const std::string& program) {
    return program == "tonprobe" || program == "RegPeek" || program == "regblink";
}

// The values already in *options serve as defaults, and the parse writes into them directly, so
// some may have changed even when the result is an error. options must not be null.
ParseResult parse_options(const std::string& program, const std::vector<std::string>& args,
                          Options* options, const std::vector<std::string>& program_keys) {
    Options& o = *options;
    // Set before the parse so that a given --drive-d replaces it; a bench program, which lacks
    // that option, keeps it.
    o.drive_d = bundled_samples_dir();
    bool bench = bench_program(program);

    CLI::App cli{description(program), program};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    cli.footer((program == "dosrun" ? dos_machine : "") + player_keys_section(program_keys) +
               (program == "kuvo" || program == "dosrun" || bench ? window_keys_section(bench) : "") +
               key_script + key_names_section() + exit_status + files_head + (bench ? "" : files_samples) +
               files_dos);
    bool version = false;
    bool dos = dos_program_runner(program);
    // Held as text because max is not a number; the parser refers to this variable, and the value
    // is converted after the parse.
    std::string cycles = std::to_string(o.cycles);
    if (dos) {
        cli.add_option("--drive-c", o.drive_c,
                       "Writable host directory shown as drive C (default: a fresh temporary one, removed at the end)")
            ->type_name("DIR");
        cli.add_option("--cycles", cycles,
                       "CPU speed in instructions per millisecond, or max: instructions take no time (default: 80000, "
                       "a Pentium-class PC)")
            ->type_name("N|max")
            ->check(CLI::Validator(check_cycles, ""));
        cli.add_flag("--every-instruction", o.every_instruction,
                     "Run every pass of a program's idle keyboard polling; by default the passes that change "
                     "nothing are counted instead of run (the outputs are the same)");
        cli.add_option("program", o.program, "The DOS program, a .COM or .EXE file")->type_name("PROGRAM");
        // Everything after the program is its own command line.
        cli.prefix_command(true);
    }
    // A bench program reads no files: drive D is not its business.
    if (!bench)
        cli.add_option("--drive-d", o.drive_d, "Host directory shown as drive D (default: the bundled samples)")
            ->type_name("DIR");
    if (bench)
        cli.add_flag("--window", o.window,
                     "The DOS text screen it runs on in a window, with the hotkeys and the board monitor");
    cli.add_flag("--headless", o.headless,
                 bench ? "No audio device; fast clock unless --realtime"
                       : "No window, no audio device; fast clock unless --realtime");
    cli.add_flag("--realtime", o.realtime, "Pace virtual time to the wall clock");
    cli.add_flag("--fast", o.fast, "Run virtual time as fast as the host can");
    cli.add_option("--keys", o.keys, "Key script, inline or @FILE")->type_name("SCRIPT");
    cli.add_option("--screenshot", o.screenshot, "The screen as a 640x480 PNG when the run ends")
        ->type_name("FILE");
    cli.add_option("--console-dump", o.console_dump, "The console's text (UTF-8) when the run ends")
        ->type_name("FILE");
    cli.add_option("--wav", o.wav, "The board's audio output as 16-bit stereo PCM")->type_name("FILE");
    cli.add_option("--board-log", o.board_log, "The board's events, one a line")->type_name("FILE");
    cli.add_option("--sdi-dump", o.sdi_dump, "Every byte the board took in on SDI")->type_name("FILE");
    cli.add_option("--wire", o.wire, "Every port access")->type_name("FILE");
    cli.add_option("--vcd", o.vcd, "The board's lines as a VCD waveform")->type_name("FILE");
    // Taken as plain text and judged by parse_port later. default_str sets only what the help
    // shows; the default itself is what Options holds.
    cli.add_option("--port", o.port, "virtual, none, ppdev:/dev/parportN or io")
        ->type_name("KIND")
        ->default_str("virtual");
    cli.add_flag("--cold-board", o.cold_board, "The board starts held in reset at power-on values");
    // The validator sees the text before CLI11 converts it, so a bad value is reported in
    // check_microseconds' words.
    cli.add_option("--io-us", o.io_us, "Cost of one port access in virtual microseconds")
        ->type_name("N")
        ->check(CLI::Validator(check_microseconds, ""))
        ->default_str("1");
    cli.add_flag("--cp866", o.cp866, "Console bytes to stdout unchanged (default: CP866 as UTF-8)");
    cli.add_option("--capture-dir", o.capture_dir,
                   bench ? "With --window: where its screenshots and recordings go"
                         : "Where the window's screenshots and recordings go")
        ->type_name("DIR")
        ->default_str(".");
    cli.add_flag("--exit-on-end", o.exit_on_end,
                 bench ? "With --window: close it as soon as the program ends"
                       : "Close the window as soon as the program ends");
    cli.add_flag("--version", version, "Print the version and exit");

    // Left over arguments are said as GNU tools say them, one at a time.
    cli.allow_extras();

    ParseResult result;
    // CLI11 wants the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError in CLI11, so it must be caught first; otherwise
        // --help would end as a usage error with status 2.
        result.out = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.status = 2;
        result.err = one_line(e.what()) + " (see --help)";
        return result;
    }
    // dosrun: what follows the program is the program's own command line.
    std::vector<std::string> extra = cli.remaining();
    // allow_extras let these through the parse for every program; dosrun hands them on, the others
    // refuse them below, naming just one.
    if (dos) o.program_args = extra;
    if (!extra.empty() && !dos) {
        const std::string& first = extra.front();
        // A lone "-" counts as an argument: -x gives "unrecognised option '-x'", but - gives
        // "unexpected argument '-'".
        bool option = first.size() > 1 && first[0] == '-';
        result.status = 2;
        result.err = one_line((option ? "unrecognised option '" : "unexpected argument '") + first + "'") +
                     " (see --help)";
        return result;
    }
    // Comes after the leftovers, so --version beside an unknown option is still an error for the
    // other programs, and before the test for a program, so dosrun --version needs none.
    if (version) {
        result.out = program + " " KUVO_VERSION "\n" + licence;
        return result;
    }
    if (dos && o.program.empty()) {
        result.status = 2;
        result.err = "no DOS program given (see --help)";
        return result;
    }
    if (dos) {
        // 0 stands for max and cannot be mistaken for a number the user gave, as check_cycles
        // accepts none below 100.
        o.cycles = cycles == "max" ? 0 : uint32_t(strtoul(cycles.c_str(), nullptr, 10));
    }
    if (o.realtime && o.fast) {
        result.status = 2;
        result.err = "--realtime and --fast exclude each other";
        return result;
    }
    if (o.window && o.headless) {
        result.status = 2;
        result.err = "--window and --headless exclude each other";
        return result;
    }
    std::string why;
    if (!parse_port(o.port, &o.port_choice, &why)) {
        result.status = 2;
        // The message quotes the kind given, line breaks and all.
        result.err = one_line(why);
        return result;
    }
    result.run = true;
    return result;
}

// Matches the kinds exactly, case included, and looks only at the text: whether the device exists
// shows when the port is opened.
bool parse_port(const std::string& text, PortChoice* out, std::string* error) {
    // Filled here first, so that *out keeps its old value when the text is refused.
    PortChoice choice;
    if (text == "virtual") {
        choice.kind = vpc::PortKind::Virtual;
    } else if (text == "none") {
        choice.kind = vpc::PortKind::None;
    } else if (text == "io") {
        choice.kind = vpc::PortKind::Io;
    } else if (text.rfind("ppdev:", 0) == 0 && text.size() > 6) {
        choice.kind = vpc::PortKind::Ppdev;
        // "ppdev:" is six characters long: ppdev:/dev/parport0 gives the device /dev/parport0,
        // while a bare ppdev: falls through to the error.
        choice.device = text.substr(6);
    } else {
        *error = "--port: unknown port kind \"" + text +
                 "\" (virtual, none, ppdev:/dev/parportN or io)";
        return false;
    }
    *out = choice;
    return true;
}

}  // namespace app
