/*
 * Drives a parallel port's three registers directly through x86 port instructions. Opening asks
 * the system for access to them, each register call then maps to one in or out at a fixed offset,
 * and destruction withdraws the access.
 */
#include "vpc/io_port.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KUVO_HAVE_IOPERM 1
#endif

namespace vpc {
namespace {

#ifdef KUVO_HAVE_IOPERM
IoPort::Ioperm system_ioperm() { return &::ioperm; }
#else
int no_ioperm(unsigned long, unsigned long, int) {
    errno = ENOSYS;
    return -1;
}
IoPort::Ioperm system_ioperm() { return &no_ioperm; }
#endif

}  // namespace

std::unique_ptr<IoPort> IoPort::open(uint16_t base, std::string* error, Ioperm ioperm) {
    if (!ioperm) ioperm = system_ioperm();
    if (ioperm(base, 3, 1) != 0) {
        // Saved at once, since the calls that build the message may change errno.
        int reason = errno;
        char ports[32];
        snprintf(ports, sizeof ports, "I/O ports 0x%x-0x%x", unsigned(base), unsigned(base + 2));
        *error = std::string(ports) + ": ioperm: " + strerror(reason);
        if (reason == EPERM) *error += " (needs root)";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<IoPort>(new IoPort(base, ioperm));
}

IoPort::~IoPort() { ioperm_(base_, 3, 0); }

void IoPort::write_data(uint8_t value, uint64_t) { out(0, value); }
void IoPort::write_control(uint8_t value, uint64_t) { out(2, value); }
uint8_t IoPort::read_status(uint64_t) { return in(1); }
// The latch is ignored: the port itself tells what is on its lines.
uint8_t IoPort::read_data(uint8_t, uint64_t) { return in(0); }
uint8_t IoPort::read_control(uint8_t, uint64_t) { return in(2); }

uint8_t IoPort::in(int offset) {
#ifdef KUVO_HAVE_IOPERM
    return inb(uint16_t(base_ + offset));
#else
    (void)offset;
    return 0xFF;
#endif
}

void IoPort::out(int offset, uint8_t value) {
#ifdef KUVO_HAVE_IOPERM
    outb(value, uint16_t(base_ + offset));
#else
    (void)offset;
    (void)value;
#endif
}

}  // namespace vpc
