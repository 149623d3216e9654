/*
 * Writes the waveform as text while the run goes on: the constructor puts out the header and the
 * starting levels, and later changes are appended in time order.
 */
#include "vpc/vs1001/vcd_writer.h"

#include <inttypes.h>

#ifndef KUVO_VERSION
#define KUVO_VERSION "unknown"
#endif

namespace vpc::vs1001 {
namespace {
// Indexed by VcdLine, so the order must match that enum.
const char* const names[vcd_line_count] = {"xRESET", "xCS", "SCK", "SI", "SO",
                                           "DCLK", "SDATA", "BSYNC", "DREQ"};
// The nine lines get the characters '!' to ')'.
char id(int line) { return char('!' + line); }
}  // namespace

VcdWriter::VcdWriter(FILE* file, const char (&initial)[vcd_line_count]) : file_(file) {
    fprintf(file_, "$version kuvo " KUVO_VERSION " $end\n$timescale 1 us $end\n$scope module vs1001 $end\n");
    for (int i = 0; i < vcd_line_count; ++i) fprintf(file_, "$var wire 1 %c %s $end\n", id(i), names[i]);
    fprintf(file_, "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n");
    for (int i = 0; i < vcd_line_count; ++i) {
        levels_[i] = initial[i];
        fprintf(file_, "%c%c\n", levels_[i], id(i));
    }
    fprintf(file_, "$end\n");
}

void VcdWriter::change(VcdLine line, char value, uint64_t t) {
    // A change worked out late (DREQ after lazy decoding) never goes back in time.
    if (t < last_t_) t = last_t_;
    // Changes at one time share a stamp: after 120, a change for 100 is moved to 120 and adds no
    // new stamp.
    if (t != last_t_) fprintf(file_, "#%" PRIu64 "\n", t);
    last_t_ = t;
    levels_[line] = value;
    fprintf(file_, "%c%c\n", value, id(line));
}

void VcdWriter::finish(uint64_t t) {
    if (t > last_t_) fprintf(file_, "#%" PRIu64 "\n", t);
    last_t_ = t;
}

}  // namespace vpc::vs1001
