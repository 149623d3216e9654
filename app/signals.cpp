#include "app/signals.h"
#include <stdint.h>
#include "vpc/machine.h"

namespace app {

namespace {

// Virtual time between two looks at the flag: in realtime as quick as a key
// press is felt, and a few callbacks a second of host time in a fast run.
constexpr uint64_t check_period_us = 10'000;

volatile sig_atomic_t caught_signal = 0;

void on_signal(int number) { caught_signal = number; }

void install(int number, struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Writes and sleeps go on after the handler; the first signal only asks.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(number, &action, old);
}

}  // namespace

StopOnSignal::StopOnSignal() {
    caught_signal = 0;
    install(SIGINT, &old_int_);
    install(SIGTERM, &old_term_);
}

StopOnSignal::~StopOnSignal() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
}

int StopOnSignal::caught() const { return caught_signal; }

void StopOnSignal::watch(vpc::Machine& machine) {
    timer_ = machine.clock().add_timer(&StopOnSignal::check, this, machine.clock().now() + check_period_us);
}

void StopOnSignal::check(void* context, uint64_t now_us) {
    auto* self = static_cast<StopOnSignal*>(context);
    if (caught_signal) throw vpc::RunStopped{};
    self->timer_.arm(now_us + check_period_us);
}

}  // namespace app
