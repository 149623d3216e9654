// The real parallel-port backends: clear errors when the device cannot be
// used, and which driver call each register access becomes.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/ppdev.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "vpc/io_port.h"
#include "vpc/ppdev_port.h"
#include "vpc/real_port.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// Counts raw directory entries, so ".", ".." and the descriptor opendir itself holds are included.
// That surplus is the same on each call, so only the difference between two counts means anything.
int open_descriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

TEST(RealPort, DevicesThatAreNoParallelPort) {
    support::TempDir tree;
    tree.file("parport0", "");
    tree.dir("parport1");
    struct Case {
        std::string device;
        std::string reason;
    } cases[] = {
        {tree.path("missing"), "No such file or directory"},
        {tree.path("parport0"), "Inappropriate ioctl for device"},  // claiming it fails
        {tree.path("parport1"), "Is a directory"},
        {"/dev/null", "Inappropriate ioctl for device"},
    };
    // Taken once the temporary tree exists, so whatever the fixture holds open is in both counts
    // and only a descriptor left by open_real_port can make them differ.
    int before = open_descriptors();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(vpc::open_real_port(vpc::PortKind::Ppdev, c.device, &error), nullptr) << c.device;
        EXPECT_THAT(error, HasSubstr(c.device));
        EXPECT_THAT(error, HasSubstr(c.reason));
        // The message has to stay on a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(open_descriptors(), before);  // nothing left open
}

// A stand-in driver: records every request with the byte it carried and
// answers reads from `registers`.
struct FakeDriver {
    // Static because the port takes a plain function pointer, which carries no object. The state
    // therefore outlives a test, and each test has to set it up afresh.
    static std::vector<std::pair<unsigned long, int>> calls;
    static unsigned char registers[3];
    static bool fail_reads;

    static int ioctl(int, unsigned long request, void* argument) {
        auto* byte = static_cast<unsigned char*>(argument);
        // Picks the slot in `registers` for the three read requests: 0 data, 1 status, 2 control.
        // Any other request gives -1 and is logged below as a write or a bare command.
        int index = request == PPRDATA ? 0 : request == PPRSTATUS ? 1 : request == PPRCONTROL ? 2 : -1;
        if (index >= 0) {
            // A read's byte is output, so -1 is logged in its place. Logging comes before the
            // failure check, so a failed read still shows up in `calls`.
            calls.emplace_back(request, -1);
            if (fail_reads) {
                errno = EIO;
                return -1;
            }
            *byte = registers[index];
            return 0;
        }
        // A write logs its byte, so PPWDATA with 0x5A becomes (PPWDATA, 0x5A); a request with a
        // null argument logs -1.
        calls.emplace_back(request, byte ? *byte : -1);
        return 0;
    }
};
std::vector<std::pair<unsigned long, int>> FakeDriver::calls;
unsigned char FakeDriver::registers[3];
bool FakeDriver::fail_reads;

TEST(PpdevPort, RegistersMapToTheirDriverCalls) {
    FakeDriver::calls.clear();
    FakeDriver::registers[0] = 0x11;
    FakeDriver::registers[1] = 0x78;
    FakeDriver::registers[2] = 0x0C;
    FakeDriver::fail_reads = false;
    std::string error;
    // /dev/null supplies a real descriptor, while the requests go to the fake, which ignores the
    // descriptor.
    auto port = vpc::PpdevPort::claim(::open("/dev/null", O_RDWR), "fake", &FakeDriver::ioctl, &error);
    ASSERT_NE(port, nullptr) << error;
    port->write_data(0x5A, 0);
    port->write_control(0x0B, 0);
    // Data and control read back from the port itself, not from the latches.
    EXPECT_EQ(port->read_data(0x5A, 0), 0x11);
    EXPECT_EQ(port->read_status(0), 0x78);
    EXPECT_EQ(port->read_control(0x0B, 0), 0x0C);
    FakeDriver::fail_reads = true;
    // The failed read must give 0xFF, not the 0x78 still in registers[1].
    EXPECT_EQ(port->read_status(0), 0xFF);
    // Destroying the port first is what puts PPRELEASE at the end of the log checked next.
    port.reset();
    EXPECT_THAT(FakeDriver::calls,
                ElementsAre(Pair(PPCLAIM, -1), Pair(PPWDATA, 0x5A), Pair(PPWCONTROL, 0x0B), Pair(PPRDATA, -1),
                            Pair(PPRSTATUS, -1), Pair(PPRCONTROL, -1), Pair(PPRSTATUS, -1), Pair(PPRELEASE, -1)));
}

// Logs each call as {from, count, on} before deciding the result; a nonzero `error` becomes errno
// and the call fails.
struct FakeIoperm {
    static std::vector<std::vector<unsigned long>> calls;
    static int error;
    static int ioperm(unsigned long from, unsigned long count, int on) {
        calls.push_back({from, count, (unsigned long)on});
        if (error) {
            errno = error;
            return -1;
        }
        return 0;
    }
};
std::vector<std::vector<unsigned long>> FakeIoperm::calls;
int FakeIoperm::error;

TEST(IoPort, RefusedAccessNamesThePortsAndTheReason) {
    FakeIoperm::calls.clear();
    FakeIoperm::error = EPERM;
    std::string error;
    EXPECT_EQ(vpc::IoPort::open(0x378, &error, &FakeIoperm::ioperm), nullptr);
    // Three ports from 0x378 end at 0x37a, so the range in the text is inclusive.
    EXPECT_EQ(error, "I/O ports 0x378-0x37a: ioperm: Operation not permitted (needs root)");
}

TEST(IoPort, TakesThreePortsAndGivesThemBack) {
    FakeIoperm::calls.clear();
    FakeIoperm::error = 0;
    std::string error;
    auto port = vpc::IoPort::open(0x378, &error, &FakeIoperm::ioperm);
    ASSERT_NE(port, nullptr);
    port.reset();
    // The last element is the on flag: 1 when the port is opened, 0 when reset() destroys it.
    EXPECT_THAT(FakeIoperm::calls, ElementsAre(ElementsAre(0x378, 3, 1), ElementsAre(0x378, 3, 0)));
}

}  // namespace
