#include "app/keys/key_script.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Far more than any script a person writes or a tool generates.
constexpr uint64_t max_script_bytes = 1u << 20;

// Longest single wait accepted: far beyond any real script, far below overflow.
constexpr uint64_t max_wait_us = 1'000'000ull * 1'000'000ull;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "250ms", "2s", "1.5s": the wait in µs. Returns false if the step is not a
// duration at all; sets *bad when it looks like one but cannot be used.
bool parse_duration(std::string_view step, uint64_t* us, bool* bad) {
    uint64_t scale;
    std::string_view number;
    if (step.size() > 2 && step.substr(step.size() - 2) == "ms") {
        scale = 1000;
        number = step.substr(0, step.size() - 2);
    } else if (step.size() > 1 && step.back() == 's') {
        scale = 1'000'000;
        number = step.substr(0, step.size() - 1);
    } else {
        return false;
    }
    if (number.empty() || !is_digit(number[0])) return false;
    size_t i = 0;
    uint64_t whole = 0;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        whole = whole * 10 + uint64_t(number[i] - '0');
        if (whole > max_wait_us) { *bad = true; return true; }
    }
    uint64_t fraction = 0, fraction_scale = 1;
    if (i < number.size() && number[i] == '.') {
        ++i;
        if (i == number.size()) return false;
        for (; i < number.size() && is_digit(number[i]); ++i) {
            // Digits below one microsecond are dropped.
            if (fraction_scale < scale) {
                fraction = fraction * 10 + uint64_t(number[i] - '0');
                fraction_scale *= 10;
            }
        }
    }
    if (i != number.size()) return false;
    uint64_t total = whole * scale + fraction * scale / fraction_scale;
    if (total > max_wait_us) { *bad = true; return true; }
    *us = total;
    return true;
}

// One step of the script; *what says why it cannot be used.
bool parse_step(std::string_view step, uint64_t* cursor, KeyScript* script, std::string* what) {
    uint64_t wait = 0;
    bool bad = false;
    if (parse_duration(step, &wait, &bad)) {
        if (bad || *cursor + wait > max_wait_us) {
            *what = "wait \"" + std::string(step) + "\" too long";
            return false;
        }
        *cursor += wait;
        return true;
    }
    for (auto [prefix, kind] : {std::pair{std::string_view("shot:"), KeyAction::Kind::Shot},
                                std::pair{std::string_view("dump:"), KeyAction::Kind::Dump}}) {
        if (step.substr(0, prefix.size()) != prefix) continue;
        if (step.size() == prefix.size()) {
            *what = "missing file name after \"" + std::string(prefix) + "\"";
            return false;
        }
        KeyAction action;
        action.at_us = *cursor;
        action.kind = kind;
        action.file = std::string(step.substr(prefix.size()));
        script->actions.push_back(std::move(action));
        return true;
    }
    char sign = step[0] == '+' || step[0] == '-' ? step[0] : 0;
    std::string_view name = sign ? step.substr(1) : step;
    if (name.empty()) {
        *what = "missing key name after \"" + std::string(1, sign) + "\"";
        return false;
    }
    KeyAction action;
    if (!vpc::key_by_name(name, &action.key)) {
        // No key's name starts with a digit and goes on: "500xs", "2", "1.s" were meant as waits.
        if (!sign && is_digit(step[0]))
            *what = "bad duration \"" + std::string(step) + "\"";
        else
            *what = "unknown key \"" + std::string(name) + "\"";
        return false;
    }
    action.at_us = *cursor;
    action.kind = sign == '-' ? KeyAction::Kind::Release : KeyAction::Kind::Press;
    script->actions.push_back(action);
    if (!sign) {
        *cursor += tap_hold_us;
        action.at_us = *cursor;
        action.kind = KeyAction::Kind::Release;
        script->actions.push_back(action);
    }
    return true;
}

// A FIFO would block the start and /dev/zero never ends: only a regular
// file of a sensible size is read.
bool read_script_file(const std::string& path, std::string* text, std::string* error) {
    const std::string too_large = path + " is larger than " + std::to_string(max_script_bytes >> 20) + " MiB";
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        *error = "cannot read " + path + ": " + strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        *error = path + " is not a regular file";
    } else if (uint64_t(info.st_size) > max_script_bytes) {
        *error = too_large;
    } else {
        // Counted again as the bytes come: the file may grow meanwhile.
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *error = "cannot read " + path + ": " + strerror(errno);
                break;
            }
            text->append(buffer, size_t(n));
            if (text->size() > max_script_bytes) {
                *error = too_large;
                break;
            }
        }
        if (n == 0) {
            close(fd);
            return true;
        }
    }
    close(fd);
    return false;
}

}  // namespace

bool parse_key_script(std::string_view text, KeyScript* out, std::string* error) {
    KeyScript script;
    uint64_t cursor = 0;
    int number = 0;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && is_space(text[pos])) ++pos;
        if (pos == text.size()) break;
        // A '#' that starts a step comments out the rest of the line; one
        // inside a step (a file name) is part of it.
        if (text[pos] == '#') {
            while (pos < text.size() && text[pos] != '\n') ++pos;
            continue;
        }
        size_t start = pos;
        while (pos < text.size() && !is_space(text[pos])) ++pos;
        ++number;
        std::string what;
        if (!parse_step(text.substr(start, pos - start), &cursor, &script, &what)) {
            *error = what + " at step " + std::to_string(number);
            return false;
        }
    }
    script.end_us = cursor;
    *out = std::move(script);
    return true;
}

bool load_key_script(const std::string& arg, KeyScript* out, std::string* error) {
    if (arg.empty() || arg[0] != '@') {
        if (parse_key_script(arg, out, error)) return true;
        *error = "--keys: " + *error;
        return false;
    }
    std::string path = arg.substr(1);
    std::string text;
    if (!read_script_file(path, &text, error)) {
        *error = "--keys: " + *error;
        return false;
    }
    if (parse_key_script(text, out, error)) return true;
    *error = "--keys " + path + ": " + *error;
    return false;
}

}  // namespace app
