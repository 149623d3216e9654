#include "vpc/vs1001/board.h"

namespace vpc::vs1001 {

struct Board::Impl {};

Board::Board(bool, const BoardOutputs&) : impl_(std::make_unique<Impl>()) {}
Board::~Board() = default;

void Board::write_data(uint8_t, uint64_t) {}
uint8_t Board::read_status(uint64_t) { return 0x80; }
void Board::write_control(uint8_t, uint64_t) {}
void Board::sync(uint64_t) {}
void Board::finish(uint64_t) {}

uint16_t Board::reg(int) const { return 0; }
int Board::fifo_level() const { return 0; }
uint64_t Board::overflow_bytes() const { return 0; }
bool Board::in_reset() const { return false; }

}  // namespace vpc::vs1001
