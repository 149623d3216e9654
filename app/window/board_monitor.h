// The live board monitor beside the program's screen: what the virtual board
// is doing, drawn from one copy of its status a frame, in the VGA fonts.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "app/window/canvas.h"
#include "vpc/vs1001/board_status.h"

namespace app {

class BoardMonitor {
public:
    static constexpr int width = 320, height = 480;
    static constexpr int chart_columns = 304;

    // `no_board` says why there is no board to watch ("no board").
    explicit BoardMonitor(std::string no_board);

    // One frame: the board's status (null: no virtual board), the output's
    // peaks since the last frame (0 to 32768 a channel), the wall time
    // since the last frame, for the meters' fall; `advance` when virtual
    // time went on since (the strip chart moves a column), `paused` while
    // the whole PC stands still. True when the panel differs from the last
    // one drawn.
    bool update(const vpc::vs1001::BoardStatus* status, const int peaks[2], double seconds, bool advance,
                bool paused);
    // How often the host's audio ran dry; negative: no host audio to count.
    void set_host_dropouts(long count) { host_dropouts_ = count; }
    // Forget the strip chart and the meters, as when the monitor is shown anew.
    void clear();

    const Canvas& canvas() const { return canvas_; }

    // Pieces of the panel's text, as drawn.
    static std::string state_text(const vpc::vs1001::BoardStatus* status, const std::string& no_board);
    static std::string format_line(const vpc::vs1001::StreamFormat& format);  // "MPEG 1 Layer III"
    static std::string rate_line(const vpc::vs1001::StreamFormat& format);    // "128 kbit/s 44100 Hz stereo"
    static std::string volume_text(uint8_t step);                            // "-6.0 dB"
    static std::string transfer_text(const vpc::vs1001::SciTransfer& t);     // "W VOL 0x3039"
    static std::string dropouts_text(long count);                            // "Host audio dropouts 3"

private:
    void draw(const vpc::vs1001::BoardStatus* status);

    std::string no_board_;
    Canvas canvas_;
    struct Column {
        uint16_t fifo;
        bool dreq;
    };
    std::vector<Column> chart_;  // oldest first, at most chart_columns
    double level_db_[2];
    bool paused_ = false;
    std::vector<uint8_t> drawn_;  // the panel as last drawn, to tell a change
    long host_dropouts_ = -1;
};

}  // namespace app
