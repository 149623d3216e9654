// The command line: the input split at NUL bytes into arguments. Any
// arguments give a run, help or version text, or status 2 with one line of
// error; a run's port parses as it did, and parsing is the same every time.
#include <string>
#include <vector>

#include "app/run/options.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 64; i++) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(char(data[i]));
    }
    app::Options options;
    app::ParseResult result = app::parse_options("kuvo", args, &options);
    if (result.run) {
        FUZZ_CHECK(result.status == 0 && result.err.empty(), "a run with status %d", result.status);
        app::PortChoice port;
        std::string why;
        FUZZ_CHECK(app::parse_port(options.port, &port, &why), "the port of a run is refused: %s", why.c_str());
        FUZZ_CHECK(port.kind == options.port_choice.kind && port.device == options.port_choice.device,
                   "the port parses differently the second time");
        FUZZ_CHECK(options.io_us >= 1, "a port access costs %u us", options.io_us);
        FUZZ_CHECK(!(options.realtime && options.fast), "both --realtime and --fast");
    } else if (result.status == 0) {
        FUZZ_CHECK(!result.out.empty() && result.err.empty(), "ended with 0 and nothing to say");
    } else {
        FUZZ_CHECK(result.status == 2, "status %d", result.status);
        FUZZ_CHECK(!result.err.empty() && result.err.find('\n') == std::string::npos,
                   "the error is not one line: \"%s\"", result.err.c_str());
    }
    app::Options again;
    app::ParseResult second = app::parse_options("kuvo", args, &again);
    FUZZ_CHECK(second.run == result.run && second.status == result.status && second.err == result.err,
               "the same arguments parse differently the second time");
    return 0;
}
