// The virtual PC's clock, port bus, latches and console output.
#include <gtest/gtest.h>
#include <time.h>
#include <iconv.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VS1001.h"
#include "runtime/pc.h"
#include "support/attached_machine.h"
#include "support/fake_port.h"
#include "support/mem_file.h"
#include "player/keys.h"
#include "vpc/machine.h"
#include "vpc/pc_ports.h"
#include "vpc/port_bus.h"

namespace {

using support::AttachedMachine;
using support::FakePort;
using support::MemFile;

vpc::MachineConfig none_port() {
    vpc::MachineConfig config;
    config.port = vpc::PortKind::None;
    return config;
}

TEST(Clock, TimersFireAtTheirOwnTimesDuringADelay) {
    vpc::Machine machine(none_port());
    struct Record {
        vpc::Clock::Timer timer;
        uint64_t period = 0;
        std::vector<uint64_t> fired;
    };
    Record once, periodic;
    periodic.period = 1000;
    auto callback = [](void* context, uint64_t now) {
        auto* r = static_cast<Record*>(context);
        r->fired.push_back(now);
        if (r->period) r->timer.arm(now + r->period);
    };
    once.timer = machine.clock().add_timer(callback, &once, 1500);
    periodic.timer = machine.clock().add_timer(callback, &periodic, 1000);

    machine.delay(5);
    EXPECT_EQ(machine.clock().now(), 5000u);
    EXPECT_EQ(once.fired, (std::vector<uint64_t>{1500}));
    EXPECT_EQ(periodic.fired, (std::vector<uint64_t>{1000, 2000, 3000, 4000, 5000}));

    // Port accesses advance the clock too, and fire what falls due.
    for (int i = 0; i < 1000; ++i) machine.out(0x378, 0);
    EXPECT_EQ(machine.clock().now(), 6000u);
    EXPECT_EQ(periodic.fired.back(), 6000u);
}

TEST(Clock, ATimerThatStopsTheRunLeavesTheClockUsable) {
    vpc::Machine machine(none_port());
    int fired = 0;
    vpc::Clock::Timer timer = machine.clock().add_timer(
        [](void* context, uint64_t) {
            ++*static_cast<int*>(context);
            throw vpc::RunStopped{};
        },
        &fired, 2000);
    EXPECT_THROW(machine.delay(10), vpc::RunStopped);
    EXPECT_EQ(machine.clock().now(), 2000u);  // stopped where the timer fired
    machine.delay(10);                         // disarmed: does not fire again
    EXPECT_EQ(fired, 1);
    timer.arm(machine.clock().now() + 1);
    EXPECT_THROW(machine.delay(1), vpc::RunStopped);
    EXPECT_EQ(fired, 2);
}

void count_firing(void* context, uint64_t) { ++*static_cast<int*>(context); }

TEST(Clock, ATimerGoesWithItsHandle) {
    vpc::Clock clock;
    int fired = 0;
    vpc::Clock::Timer first = clock.add_timer(count_firing, &fired, 1000);
    vpc::Clock::Timer moved = std::move(first);  // the timer follows its handle
    EXPECT_FALSE(first);
    EXPECT_THROW(first.arm(0), std::logic_error);
    clock.pass(1500);
    EXPECT_EQ(fired, 1);

    moved.arm(2000);
    moved = vpc::Clock::Timer();  // dropped while armed: never fires
    clock.pass(1000);
    EXPECT_EQ(fired, 1);

    moved = clock.add_timer(count_firing, &fired, 2600);
    moved = clock.add_timer(count_firing, &fired, 2700);  // the one it held goes
    clock.pass(1000);
    EXPECT_EQ(fired, 2);
}

TEST(Clock, TimerTableIsBoundedAndReusesFreedPlaces) {
    vpc::Clock clock;
    std::vector<vpc::Clock::Timer> timers;
    for (int i = 0; i < vpc::Clock::max_timers; ++i) timers.push_back(clock.add_timer(count_firing, nullptr));
    EXPECT_THROW((void)clock.add_timer(count_firing, nullptr), std::logic_error);
    int fired = 0;
    timers[2] = vpc::Clock::Timer();
    timers[2] = clock.add_timer(count_firing, &fired, 10);
    timers.pop_back();
    timers.push_back(clock.add_timer(count_firing, &fired, 20));
    clock.pass(30);
    EXPECT_EQ(fired, 2);
}

TEST(Clock, HandlesMayOutliveTheirClock) {
    auto clock = std::make_unique<vpc::Clock>();
    clock->set_realtime(true);  // its own pacing timer goes with it too
    vpc::Clock::Timer timer = clock->add_timer(count_firing, nullptr, 5);
    clock.reset();
    EXPECT_FALSE(timer);
}

TEST(Clock, RealtimeDelayStillEndsAtItsVirtualTime) {
    vpc::MachineConfig config;
    config.realtime = true;
    vpc::Machine machine(config);
    machine.delay(20);
    EXPECT_EQ(machine.clock().now(), 20000u);
}

TEST(Clock, ARealtimeRunThatFallsBehindCountsTheLag) {
    // The host stands still for 300 ms while 2 ms of virtual time pass: the
    // lag is counted once the pace gives up on it; a clock not in realtime counts none.
    for (bool realtime : {true, false}) {
        vpc::Clock clock;
        clock.set_realtime(realtime);
        timespec pause{0, 300'000'000};
        nanosleep(&pause, nullptr);
        clock.pass(2000);
        if (realtime) {
            EXPECT_GE(clock.behind_us(), 250'000u);
        } else {
            EXPECT_EQ(clock.behind_us(), 0u);
        }
    }
}

TEST(Machine, WireLogHasTimePortAndValue) {
    MemFile wire;
    vpc::MachineConfig config = none_port();
    config.wire = wire.get();
    config.io_us = 3;
    vpc::Machine machine(config);
    machine.out(0x378, 0x07);
    machine.in(0x379);
    machine.out(0x37A, 0xFE);
    machine.delay(1);
    machine.in(0x60);
    EXPECT_EQ(wire.text(), "0 W 378 07\n3 R 379 ff\n6 W 37a fe\n1009 R 60 00\n");
}

// With no timer armed a held run may be as long as the buffer: thousands of
// writes with no read between them (a prefill) all reach the board, at their
// own times, at every access cost.
TEST(Machine, ALongRunOfWritesWithNoTimerReachesTheBoard) {
    for (uint32_t io_us : {1u, 2u, 3u, 4u, 7u}) {
        std::string dumps[2];
        uint64_t ends[2];
        for (bool batched : {true, false}) {
            SCOPED_TRACE(testing::Message() << io_us << " us, " << (batched ? "batched" : "unbatched"));
            MemFile dump;
            vpc::MachineConfig config;
            config.io_us = io_us;
            config.batch_ports = batched;
            config.sdi_dump = dump.get();
            AttachedMachine machine(config);
            for (int i = 0; i < 2000; ++i) SDIWrite(0x80 | (i & 0x7F));
            ends[batched] = machine->clock().now();
            dumps[batched] = dump.text();
            EXPECT_EQ(dumps[batched].size(), 2000u);
        }
        EXPECT_TRUE(dumps[0] == dumps[1]) << io_us << " us: the bytes taken in differ";
        EXPECT_EQ(ends[1], ends[0]) << io_us;
        EXPECT_EQ(ends[1], 2000u * 18 * io_us);
    }
}

// A timer that is already due when a program starts writing (armed for now,
// or for a moment passed) fires after the first write, held or not.
TEST(Machine, ATimerAlreadyDueFiresAfterTheNextWrite) {
    struct Case {
        const char* name;
        uint32_t delay_ms;  // before the timer is armed
        uint64_t armed_at;
    };
    for (Case c : {Case{"due now", 0, 0}, Case{"due a moment ago", 1, 500}}) {
        for (bool batched : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << (batched ? "batched" : "unbatched"));
            MemFile dump;
            vpc::MachineConfig config;
            config.batch_ports = batched;
            config.sdi_dump = dump.get();
            AttachedMachine machine(config);
            if (c.delay_ms) pc::delay(uint16_t(c.delay_ms));
            uint64_t start = machine->clock().now();
            uint64_t fired_at = 0;
            auto record = [](void* at, uint64_t now_us) { *static_cast<uint64_t*>(at) = now_us; };
            vpc::Clock::Timer timer = machine->clock().add_timer(record, &fired_at, c.armed_at);
            for (int i = 0; i < 20; ++i) SDIWrite(0x41 + i);
            EXPECT_EQ(machine->clock().now(), start + 20 * 18);
            EXPECT_EQ(fired_at, start + 1);
            EXPECT_EQ(dump.text(), "ABCDEFGHIJKLMNOPQRST");
        }
    }
}

// A timer that falls due during a stream (bytes, each polled after its
// writes) fires at its own time whether the writes are held or not: the run
// opened again after a poll ends before it, reckoned from the poll's end.
TEST(Machine, ATimerDuringAStreamFiresAtItsTime) {
    for (uint32_t io_us : {1u, 4u}) {
        for (uint64_t due = 1; due < 800; due += 3) {
            uint64_t fired[2] = {};
            for (bool batched : {true, false}) {
                vpc::MachineConfig config;
                config.io_us = io_us;
                config.batch_ports = batched;
                AttachedMachine machine(config);
                auto record = [](void* at, uint64_t now_us) { *static_cast<uint64_t*>(at) = now_us; };
                vpc::Clock::Timer timer = machine->clock().add_timer(record, &fired[batched], due * io_us);
                for (int i = 0; i < 40; ++i) {
                    SDIWrite(uint8_t(0x41 + i));
                    (void)pc::inportb(LPT_STATUS);
                }
            }
            EXPECT_EQ(fired[1], fired[0]) << io_us << " us a write, due at write " << due;
        }
    }
}

// A string of writes is that many writes: the same bytes taken in, the same
// wire log, timers firing between the same two writes, whether the held run
// has room for all of it, for part of it (a timer falls inside) or is shut.
TEST(Machine, AStringOfWritesActsAsThatManyWrites) {
    // The link's levels for a few bytes, as SDIWrite makes them.
    std::vector<std::vector<uint8_t>> bytes;
    {
        MemFile wire;
        vpc::MachineConfig config;
        config.wire = wire.get();
        AttachedMachine machine(config);
        for (int b : {0x00, 0xFF, 0x5A, 0x81, 0x3C}) SDIWrite(b);
        machine->finish();
        std::vector<uint8_t> all;
        unsigned long long t;
        unsigned port, value;
        std::string text = wire.text();
        for (const char* line = text.c_str(); sscanf(line, "%llu W %x %x", &t, &port, &value) == 3;
             line = strchr(line, '\n') + 1)
            all.push_back(uint8_t(value));
        ASSERT_EQ(all.size(), 5u * 18);
        for (int i = 0; i < 5; ++i) bytes.emplace_back(all.begin() + 18 * i, all.begin() + 18 * (i + 1));
    }
    struct Outcome {
        std::string wire, dump;
        uint64_t fired = 0, end = 0;
    };
    auto run = [&](bool strings, bool logged, uint32_t io_us, uint64_t timer_at) {
        MemFile wire, dump;
        vpc::MachineConfig config;
        config.io_us = io_us;
        config.sdi_dump = dump.get();
        if (logged) config.wire = wire.get();
        AttachedMachine machine(config);
        Outcome out;
        auto record = [](void* at, uint64_t now_us) { *static_cast<uint64_t*>(at) = now_us; };
        vpc::Clock::Timer timer = machine->clock().add_timer(record, &out.fired, timer_at);
        for (int round = 0; round < 20; ++round) {
            for (const std::vector<uint8_t>& levels : bytes) {
                if (strings) {
                    pc::outportsb(LPT_DATA, levels.data(), uint16_t(levels.size()));
                } else {
                    for (uint8_t level : levels) pc::outportb(LPT_DATA, level);
                }
                if (round % 3 == 0) pc::inportb(LPT_STATUS);  // the stream's poll
            }
            static const uint8_t out_of_reset[2] = {0x01, 0x01};
            if (round == 7) pc::outportsb(LPT_CONTROL, out_of_reset, 2);  // not the data port
            if (round == 11) {  // longer than a stream byte: two at once
                std::vector<uint8_t> two(bytes[3]);
                two.insert(two.end(), bytes[4].begin(), bytes[4].end());
                if (strings) {
                    pc::outportsb(LPT_DATA, two.data(), uint16_t(two.size()));
                } else {
                    for (uint8_t level : two) pc::outportb(LPT_DATA, level);
                }
            }
        }
        out.end = machine->clock().now();
        machine->finish();
        out.wire = wire.text();
        out.dump = dump.text();
        return out;
    };
    for (bool logged : {false, true})
        for (uint32_t io_us : {1u, 3u})
            for (uint64_t at = 1; at < 300; ++at) {  // every place in a byte, a run and past one
                SCOPED_TRACE(testing::Message() << (logged ? "wire log, " : "") << io_us << " us, timer at "
                                                << at * io_us);
                Outcome one = run(false, logged, io_us, at * io_us), many = run(true, logged, io_us, at * io_us);
                EXPECT_EQ(many.dump, one.dump);
                EXPECT_EQ(many.wire, one.wire);
                EXPECT_EQ(many.fired, one.fired);
                EXPECT_EQ(many.end, one.end);
                EXPECT_EQ(one.dump.size(), 20u * 5 + 2);
            }
}

TEST(Machine, NothingOnThePortReadsAllOnes) {
    vpc::Machine machine(none_port());
    machine.out(0x378, 0x12);
    machine.out(0x37A, 0x00);
    for (uint16_t port : {0x378, 0x379, 0x37A, 0x3BC, 0x201}) EXPECT_EQ(machine.in(port), 0xFF) << port;
    EXPECT_EQ(machine.board(), nullptr);
}

TEST(Machine, VirtualBoardLatchesReadBack) {
    struct Case {
        bool cold;
        uint8_t control;
    };
    for (Case c : {Case{false, 0x01}, Case{true, 0x00}}) {
        SCOPED_TRACE(c.cold ? "cold" : "warm");
        vpc::MachineConfig config;
        config.cold_board = c.cold;
        vpc::Machine machine(config);
        ASSERT_NE(machine.board(), nullptr);
        EXPECT_EQ(machine.in(0x37A), c.control);
        uint64_t t = machine.clock().now();
        machine.out(0x378, 0x2A);
        EXPECT_EQ(machine.lpt().read_data(t), 0x2A);  // a held write is handed over first
        machine.out(0x378, 0x28);
        EXPECT_EQ(machine.in(0x378), 0x28);
        machine.out(0x37A, 0xC5);
        EXPECT_EQ(machine.in(0x37A), 0xC5);
    }
}

// The programs name their ports themselves; they are the machine's.
static_assert(LPT_DATA == vpc::port::lpt1_data && LPT_STATUS == vpc::port::lpt1_status &&
              LPT_CONTROL == vpc::port::lpt1_control && KEYBOARD_DATA == vpc::port::keyboard_data);

// A device that answers with its port's low byte plus a mark, and keeps what
// it was given.
struct Recorder {
    explicit Recorder(uint8_t m) : mark(m) {}
    uint8_t mark;
    std::vector<std::pair<uint16_t, uint64_t>> reads;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    uint8_t read(uint16_t port, uint64_t now_us) {
        reads.push_back({port, now_us});
        return uint8_t(port + mark);
    }
    void write(uint16_t port, uint8_t value, uint64_t) { writes.push_back({port, value}); }
};

TEST(PortBus, EachPortGoesToTheDeviceRegisteredForIt) {
    vpc::PortBus bus;
    Recorder pit(0x10), pic(0x20);
    bus.map({vpc::port::pit}, pit);
    bus.map({{vpc::port::pic1_command, vpc::port::pic1_command}, {vpc::port::pic1_data, vpc::port::pic1_data}}, pic);
    EXPECT_EQ(bus.read(0x40, 7), 0x50);
    EXPECT_EQ(bus.read(0x43, 8), 0x53);
    EXPECT_EQ(bus.read(0x21, 9), 0x41);
    bus.write(0x42, 0x99, 10);
    bus.write(0x20, 0x11, 11);
    // Around the ranges, and at both ends of the port space: nothing answers.
    for (uint16_t port : {0x1F, 0x22, 0x3F, 0x44, 0x0, 0xFFFF}) {
        EXPECT_EQ(bus.read(port, 12), 0xFF) << port;
        bus.write(port, 0x77, 12);
    }
    EXPECT_EQ(pit.reads, (std::vector<std::pair<uint16_t, uint64_t>>{{0x40, 7}, {0x43, 8}}));
    EXPECT_EQ(pic.reads, (std::vector<std::pair<uint16_t, uint64_t>>{{0x21, 9}}));
    EXPECT_EQ(pit.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x42, 0x99}}));
    EXPECT_EQ(pic.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x20, 0x11}}));
}

TEST(PortBus, APortTakenOrARangeBackwardsIsRefused) {
    vpc::PortBus bus;
    Recorder a(0), b(0);
    bus.map({{0x3C0, 0x3DF}}, a);
    for (vpc::port::Range r : {vpc::port::Range{0x3DF, 0x3E0}, vpc::port::Range{0x3B0, 0x3C0},
                               vpc::port::Range{0x3D0, 0x3D0}, vpc::port::Range{0x3E1, 0x3E0}}) {
        EXPECT_THROW(bus.map({{0x3E8, 0x3E8}, r}, b), std::logic_error) << r.first;
        // A refused registration takes none of its ports.
        EXPECT_EQ(bus.read(0x3E8, 0), 0xFF);
    }
    EXPECT_TRUE(b.reads.empty());
}

TEST(Machine, TheMachinesPortsAreOnItsBus) {
    // The virtual PC's devices registered themselves: the keyboard's data
    // port reads what the keyboard sent; the parallel port's three registers
    // and nothing beside them. A wire log keeps the keyboard read off its
    // quiet path, so it goes to the bus as well.
    MemFile wire;
    vpc::MachineConfig config;
    config.wire = wire.get();
    vpc::Machine machine(config);
    machine.keyboard().send(0x1C);
    EXPECT_EQ(machine.in(vpc::port::keyboard_data), 0x1C);
    machine.out(vpc::port::lpt1_control, 0xC4);
    EXPECT_EQ(machine.in(vpc::port::lpt1_control), 0xC4);
    for (uint16_t port : {vpc::port::keyboard_status, uint16_t(vpc::port::lpt1_data - 1),
                          uint16_t(vpc::port::lpt1_control + 1), vpc::port::pit_counter0})
        EXPECT_EQ(machine.in(port), 0xFF) << port;
}

// Whatever is plugged in answers; once it goes, the port has nothing on it.
TEST(ParallelPort, ADeviceThatGoesLeavesNothingConnected) {
    vpc::ParallelPort port(false);
    {
        vpc::vs1001::Board board(false, {});
        port.plug(board);
        port.write_data(0x28, 0);
        EXPECT_EQ(port.read_data(1), 0x28);  // the board leaves the latches to the port
        EXPECT_EQ(port.read_control(2), 0x01);
    }
    {
        FakePort fake;
        fake.status = 0x78;
        port.plug(fake);
        port.write_data(0x5A, 3);
        EXPECT_EQ(port.read_status(4), 0x78);
        EXPECT_EQ(fake.written(0), (std::vector<uint8_t>{0x5A}));
    }
    port.write_data(0x12, 5);
    port.write_control(0x00, 6);
    EXPECT_EQ(port.read_data(7), 0xFF);
    EXPECT_EQ(port.read_status(8), 0xFF);
    EXPECT_EQ(port.read_control(9), 0xFF);
}

// A device that takes only single accesses gets a run, and a run and its
// status read, as those accesses at their own times.
TEST(ParallelPort, RunsReachADeviceAsSingleAccessesAtTheirTimes) {
    struct Timed : vpc::LptDevice {
        std::vector<std::pair<uint64_t, int>> seen;  // (time, value written, or -1 for a status read)
        void write_data(uint8_t value, uint64_t now_us) override { seen.push_back({now_us, value}); }
        void write_control(uint8_t, uint64_t) override {}
        uint8_t read_status(uint64_t now_us) override {
            seen.push_back({now_us, -1});
            return 0x5C;
        }
    };
    Timed device;
    vpc::ParallelPort port(false);
    port.plug(device);
    const uint8_t values[3] = {0x11, 0x22, 0x33};
    port.write_data_run(values, 3, 10, 2);
    EXPECT_EQ(port.write_data_run_then_status(values, 2, 40, 3), 0x5C);
    using Seen = std::vector<std::pair<uint64_t, int>>;
    EXPECT_EQ(device.seen, (Seen{{10, 0x11}, {12, 0x22}, {14, 0x33}, {40, 0x11}, {43, 0x22}, {46, -1}}));
    EXPECT_EQ(port.read_data(50), 0x22);  // the port latched the run's last write
}

TEST(ParallelPort, ADeviceIsOnOnePortAtATime) {
    FakePort fake;
    fake.status = 0x12;
    auto first = std::make_unique<vpc::ParallelPort>(false);
    vpc::ParallelPort second(false);
    first->plug(fake);
    second.plug(fake);
    EXPECT_EQ(first->read_status(0), 0xFF);
    EXPECT_EQ(second.read_status(0), 0x12);
    first->plug(fake);
    EXPECT_EQ(second.read_status(0), 0xFF);
    first.reset();  // the port goes first: the device is free again
    second.plug(fake);
    EXPECT_EQ(second.read_status(0), 0x12);
    second.unplug();
    EXPECT_EQ(second.read_status(0), 0xFF);
}

TEST(Machine, KeyboardReadsStopTheRunFromTheGivenTime) {
    vpc::Machine machine(none_port());
    machine.keyboard().send(0x1C);
    machine.stop_at_keyboard_read(100);
    machine.delay(0);
    EXPECT_EQ(machine.in(0x60), 0x1C);  // at 0
    for (int i = 0; i < 98; ++i) machine.out(0x378, 0);
    EXPECT_EQ(machine.in(0x60), 0x1C);  // at 99
    EXPECT_THROW(machine.in(0x60), vpc::RunStopped);  // at 100
    EXPECT_EQ(machine.in(0x378), 0xFF);  // other ports go on
}

// Keyboard polls that nothing watches take the run-time's inline path; they
// must see keys sent by timers, fire timers and end the run at the same reads
// as the full path does, at any access cost and around held writes.
TEST(Machine, QuietKeyboardPollsSeeTimersAndTheEndAtTheSameReads) {
    struct Poll {
        uint64_t at;
        uint8_t value;
        bool operator==(const Poll&) const = default;
    };
    struct Keys {
        vpc::Machine* machine;
        vpc::Clock::Timer timer;
        std::vector<uint64_t> fired;
    };
    for (uint32_t io_us : {1u, 3u}) {
        std::vector<Poll> polls[2];
        std::vector<uint64_t> fired[2];
        uint64_t ended[2] = {0, 0};
        for (bool batched : {false, true}) {
            SCOPED_TRACE(testing::Message() << io_us << " us, " << (batched ? "batched" : "unbatched"));
            vpc::MachineConfig config;
            config.io_us = io_us;
            config.batch_ports = batched;
            AttachedMachine machine(config);
            Keys keys{&*machine, {}, {}};
            // A key goes down at 1500 us and up 701 us later, and again.
            auto press = [](void* context, uint64_t now) {
                auto* k = static_cast<Keys*>(context);
                k->fired.push_back(now);
                k->machine->keyboard().send(k->fired.size() % 2 ? 0x1C : 0x9C);
                if (k->fired.size() < 4) k->timer.arm(now + 701);
            };
            keys.timer = machine->clock().add_timer(press, &keys, 1500);
            machine->stop_at_keyboard_read(4000);
            // Looked at through a reference: Machine::clock() would hand held
            // writes over and so take the polls off their quiet path.
            const vpc::Clock& clock = machine->clock();
            try {
                for (int i = 0;; ++i) {
                    uint8_t value = pc::inportb(0x60);
                    uint64_t at = clock.now() - io_us;
                    if (polls[batched].empty() || polls[batched].back().value != value)
                        polls[batched].push_back({at, value});
                    if (i == 200) SDIWrite(0x55);  // a held run, then polls again
                }
            } catch (const vpc::RunStopped&) {
                ended[batched] = clock.now();
            }
            fired[batched] = keys.fired;
            ASSERT_EQ(keys.fired.size(), 4u);
            EXPECT_GE(ended[batched], 4000u);
            EXPECT_LT(ended[batched], 4000u + io_us + 18 * io_us);
        }
        EXPECT_TRUE(polls[1] == polls[0]) << io_us << " us: the polls saw other keys or times";
        EXPECT_EQ(fired[1], fired[0]) << io_us;
        EXPECT_EQ(ended[1], ended[0]) << io_us;
    }
}

// A realtime run with a long pace slice runs ahead of the wall clock; its end
// still waits for the wall clock, so it lasts as long as its virtual time.
TEST(Machine, ARealtimeRunThatRanAheadEndsOnTheWallClock) {
    vpc::MachineConfig config;
    config.realtime = true;
    config.pace_slice_us = 250'000;
    AttachedMachine machine(config);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100'000; ++i) pc::inportb(0x60);  // 100 ms of polls
    machine->finish();
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 99);
}

// Every byte of the CP866 upper half as the system's converter gives it.
std::string cp866_upper_half_by_iconv() {
    std::string in;
    for (int b = 0x80; b <= 0xFF; ++b) in += char(b);
    iconv_t cd = iconv_open("UTF-8", "CP866");
    if (cd == (iconv_t)-1) return {};
    std::string out(in.size() * 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size(), dst_left = out.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (r == size_t(-1)) return {};
    out.resize(out.size() - dst_left);
    return out;
}

TEST(Machine, ConsoleTextIsTranscodedUnlessRaw) {
    std::string all_upper;
    for (int b = 0x80; b <= 0xFF; ++b) all_upper += char(b);
    std::string expected_upper = cp866_upper_half_by_iconv();
    ASSERT_FALSE(expected_upper.empty()) << "no CP866 converter on this system";

    struct Case {
        bool raw;
        std::string bytes, expected;
    };
    const Case cases[] = {
        {false, "\x92\xA5\xE1\xE2 SCI\n", "Тест SCI\n"},
        {false, "plain ASCII \x01\x7F", "plain ASCII \x01\x7F"},
        {false, all_upper, expected_upper},
        {true, "\x92\xA5\xE1\xE2 SCI\n", "\x92\xA5\xE1\xE2 SCI\n"},
        {true, all_upper, all_upper},
    };
    for (const Case& c : cases) {
        MemFile text;
        vpc::MachineConfig config = none_port();
        config.text_out = text.get();
        config.cp866_raw = c.raw;
        vpc::Machine machine(config);
        machine.console_write(c.bytes.data(), int(c.bytes.size()));
        EXPECT_EQ(text.text(), c.expected);
    }
}

TEST(Machine, ConsoleGoesToTheScreenOnceGraphicsIsOn) {
    MemFile text;
    vpc::MachineConfig config = none_port();
    config.text_out = text.get();
    AttachedMachine machine(config);
    pc::printf("%s %d", "VOL:", 12);
    machine->vga().initgraph();
    pc::gotoxy(3, 2);
    pc::printf("%c", 'Z');
    EXPECT_EQ(text.text(), "VOL: 12");
    EXPECT_EQ(machine->vga().cell(3, 2), 'Z');
}

TEST(Machine, FinishRunsOnce) {
    struct CountingSink : vpc::AudioSink {
        int finished = 0;
        void write(const int16_t*, size_t, unsigned) override {}
        void finish() override { ++finished; }
    } sink;
    vpc::MachineConfig config;
    config.audio = &sink;
    vpc::Machine machine(config);
    machine.finish();
    machine.finish();
    EXPECT_EQ(sink.finished, 1);
}

TEST(Machine, RealPortKindsNeedAPort) {
    for (vpc::PortKind kind : {vpc::PortKind::Ppdev, vpc::PortKind::Io}) {
        vpc::MachineConfig config;
        config.port = kind;
        EXPECT_THROW(vpc::Machine machine(config), std::invalid_argument);
    }
}

}  // namespace
