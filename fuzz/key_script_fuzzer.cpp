// The key-script parser: any text gives a script or one line of error. A
// script's actions are in time order, within its end, each press released
// no earlier than pressed, and parsing is the same every time.
#include <string>
#include <string_view>

#include "app/keys/key_script.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::KeyScript script;
    std::string error;
    bool ok = app::parse_key_script(text, &script, &error);
    if (!ok) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos,
                   "a refused script needs one line of error, got \"%s\"", error.c_str());
        return 0;
    }
    uint64_t last = 0;
    for (const app::KeyAction& a : script.actions) {
        FUZZ_CHECK(a.at_us >= last, "actions out of order: %llu after %llu", (unsigned long long)a.at_us,
                   (unsigned long long)last);
        last = a.at_us;
        FUZZ_CHECK(a.at_us <= script.end_us, "an action at %llu after the end %llu",
                   (unsigned long long)a.at_us, (unsigned long long)script.end_us);
        bool file = a.kind == app::KeyAction::Kind::Shot || a.kind == app::KeyAction::Kind::Dump;
        FUZZ_CHECK(file != a.file.empty(), "a %s action with file \"%s\"", file ? "file" : "key",
                   a.file.c_str());
        if (!file) FUZZ_CHECK(a.key.make != 0 && a.key.make < 0x80, "key make code %02x", a.key.make);
    }
    app::KeyScript again;
    std::string error2;
    FUZZ_CHECK(app::parse_key_script(text, &again, &error2), "a script parsed once, refused the next time");
    FUZZ_CHECK(again.end_us == script.end_us && again.actions.size() == script.actions.size(),
               "the same script parsed twice differs");
    // Inline text (no leading @) loads as it parses.
    if (!text.empty() && text[0] != '@') {
        app::KeyScript loaded;
        FUZZ_CHECK(app::load_key_script(std::string(text), &loaded, &error2), "inline script refused by load");
        FUZZ_CHECK(loaded.actions.size() == script.actions.size(), "inline script loads differently");
    }
    return 0;
}
