// The directory browser as a test sees it: the listing it holds, and its
// grid and path line compared with a reference rendering.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/state.h"
#include "vpc/vga.h"

namespace support {

// The ".." entry as the listing holds it, padded to its slot.
extern const std::string dotdot;

enum class Highlight { None, Wide, Narrow };

// The browser's grid cells show `names` (cell 0 first; cells past the end
// empty) with `cell` highlighted as given, and the path line shows `path`;
// on failure, the first place that differs.
testing::AssertionResult browser_shows(const vpc::Vga& vga, const std::string& path,
                                       const std::vector<std::string>& names, int cell, Highlight highlight);

// The listing entries in use, dir[0] to dir[d - 1].
std::vector<std::string> listing_entries(const Player& s);

}  // namespace support
