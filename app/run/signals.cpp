#include "app/run/signals.h"
#include <stdint.h>
#include <atomic>
#include "vpc/machine.h"

namespace app {

namespace {

// Virtual time between two looks at the flag: in realtime as quick as a key
// press is felt, and a few callbacks a second of host time in a fast run.
constexpr uint64_t check_period_us = 10'000;

// Read by the WAV writer's thread too.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void on_signal(int number) {
    int none = 0;
    caught_signal.compare_exchange_strong(none, number);
}

void install(int number, struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Writes and sleeps go on after the handler; the first signal only asks.
    // Nothing waits in a blocking open meanwhile (a FIFO is opened without
    // blocking), so restarting cannot hold the end up.
    action.sa_flags = SA_RESTART | (number == SIGPIPE ? 0 : SA_RESETHAND);
    sigaction(number, &action, old);
}

}  // namespace

StopOnSignal::StopOnSignal() {
    caught_signal = 0;
    for (size_t i = 0; i < 4; ++i) install(stopping_signals[i], &old_[i]);
}

StopOnSignal::~StopOnSignal() {
    for (size_t i = 0; i < 4; ++i) sigaction(stopping_signals[i], &old_[i], nullptr);
}

int StopOnSignal::caught() const { return caught_signal; }

int stop_requested() { return caught_signal; }

void request_stop(int signal) { on_signal(signal); }

void StopOnSignal::watch(vpc::Machine& machine) {
    timer_ = machine.clock().add_timer(&StopOnSignal::check, this, machine.clock().now() + check_period_us);
}

void StopOnSignal::check(void* context, uint64_t now_us) {
    auto* self = static_cast<StopOnSignal*>(context);
    if (caught_signal) throw vpc::RunStopped{};
    self->timer_.arm(now_us + check_period_us);
}

}  // namespace app
