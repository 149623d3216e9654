// Keyboard polls among timers that change the key, data-port writes held in
// runs, status reads, delays and the end of the run: the run-time's quiet
// inline poll must read the same values at the same times, fire the timers at
// the same moments and end the run at the same read as the full path, which a
// machine with the port path's shortcuts off takes for every access.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdint.h>

#include <vector>

#include "VS1001.h"
#include "fuzz/attached_machine.h"
#include "fuzz/check.h"
#include "fuzz/mem_file.h"
#include "runtime/pc.h"

namespace {

enum Op : uint8_t { Polls, SdiBytes, RawWrite, StatusRead, Delay, op_count };

struct Input {
    uint32_t io_us;
    uint64_t stop;  // never: no end of run
    struct Key {
        uint16_t after_us;
        uint8_t byte;
    };
    std::vector<Key> keys;  // each fires this long after the one before
    std::vector<uint8_t> ops;
};

Input Parse(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Input input;
    input.io_us = in.ConsumeIntegralInRange<uint32_t>(1, 4);
    uint32_t stop = in.ConsumeIntegral<uint32_t>() % 1'500'000;
    input.stop = stop == 0 ? vpc::Clock::never : stop;
    size_t keys = in.ConsumeIntegral<uint8_t>() % 16;
    for (size_t i = 0; i < keys; ++i) {
        uint16_t after = in.ConsumeIntegral<uint16_t>();
        input.keys.push_back({after, in.ConsumeIntegral<uint8_t>()});
    }
    input.ops = in.ConsumeRemainingBytes<uint8_t>();
    return input;
}

struct KeyTimer {
    vpc::Machine* machine;
    const std::vector<Input::Key>* keys;
    size_t next = 0;
    vpc::Clock::Timer timer;
    std::vector<uint64_t> fired;

    static void fire(void* context, uint64_t now) {
        auto* k = static_cast<KeyTimer*>(context);
        k->fired.push_back(now);
        k->machine->keyboard().send((*k->keys)[k->next].byte);
        if (++k->next < k->keys->size()) k->timer.arm(now + (*k->keys)[k->next].after_us);
    }
};

struct Outcome {
    std::vector<uint64_t> polls;  // value | time after the poll << 8
    std::vector<uint64_t> fired;
    std::vector<uint8_t> status;
    uint64_t ended_at = 0;  // the clock when the run was stopped, 0 if it was not
    uint64_t end = 0;
    std::string intake;
};

Outcome Play(const Input& input, bool batched) {
    fuzz::MemFile dump;
    vpc::MachineConfig config;
    config.io_us = input.io_us;
    config.batch_ports = batched;
    config.sdi_dump = dump.get();
    Outcome out;
    {
        fuzz::AttachedMachine machine(config);
        // Looked at through a reference: Machine::clock() hands held writes over,
        // which would take the next poll off its quiet path.
        const vpc::Clock& clock = machine->clock();
        KeyTimer keys{&*machine, &input.keys, 0, {}, {}};
        if (!input.keys.empty())
            keys.timer = machine->clock().add_timer(&KeyTimer::fire, &keys, input.keys[0].after_us);
        machine->stop_at_keyboard_read(input.stop);
        try {
            // Bounded by the input alone: the clock is seen late while writes are
            // held, so a budget of time would run the two paths for different lengths.
            for (size_t i = 0; i + 1 < input.ops.size(); i += 2) {
                uint8_t arg = input.ops[i + 1];
                switch (Op(input.ops[i] % op_count)) {
                case Polls:
                    for (int n = 0; n <= arg; ++n) {
                        uint8_t value = pc::inportb(0x60);
                        out.polls.push_back(value | clock.now() << 8);
                    }
                    break;
                case SdiBytes:
                    for (int n = 0; n <= arg % 32; ++n) SDIWrite(arg + n);
                    break;
                case RawWrite: pc::outportb(LPT_DATA, arg); break;
                case StatusRead: out.status.push_back(pc::inportb(LPT_STATUS)); break;
                case Delay: pc::delay(arg % 4); break;
                default: break;
                }
            }
        } catch (const vpc::RunStopped&) {
            out.ended_at = clock.now();
        }
        out.end = machine->clock().now();
        out.fired = keys.fired;
        machine->finish();
    }
    out.intake = dump.text();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input = Parse(data, size);
    Outcome quiet = Play(input, true);
    Outcome full = Play(input, false);
    FUZZ_CHECK(quiet.polls == full.polls, "keyboard polls read other values or times (%zu against %zu)",
               quiet.polls.size(), full.polls.size());
    FUZZ_CHECK(quiet.fired == full.fired, "key timers fired at other times (%zu against %zu)",
               quiet.fired.size(), full.fired.size());
    FUZZ_CHECK(quiet.ended_at == full.ended_at, "the run ended at %llu, not %llu",
               (unsigned long long)quiet.ended_at, (unsigned long long)full.ended_at);
    FUZZ_CHECK(quiet.end == full.end, "the clock ended at %llu, not %llu", (unsigned long long)quiet.end,
               (unsigned long long)full.end);
    FUZZ_CHECK(quiet.status == full.status, "status reads differ");
    FUZZ_CHECK(quiet.intake == full.intake, "SDI intake differs");
    if (input.stop != vpc::Clock::never && quiet.ended_at)
        FUZZ_CHECK(quiet.ended_at >= input.stop, "the run ended at %llu, before its end at %llu",
                   (unsigned long long)quiet.ended_at, (unsigned long long)input.stop);
    return 0;
}
