#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game_font/pixel_area.h"

namespace quib {

// A glyph's place: its pixels and the channels it draws in (GlyphChannels).
struct ChannelRectangle {
  PixelArea area;  // not empty
  std::uint8_t channels = 0;
};

// Two rectangles, by their indices, that share pixels in a channel they share.
struct OverlappingPair {
  std::size_t earlier, later;
  bool operator==(const OverlappingPair&) const = default;
};

struct Overlaps {
  std::vector<OverlappingPair> pairs;  // by the later rectangle, then the earlier
  bool more = false;                   // more pairs overlap than those listed
};

// The first `most` overlapping pairs of the rectangles (none empty, each with a channel), in the
// order of the later rectangle and then the earlier: a sweep across the columns, its rectangles
// held in order of their tops, so that the work and memory grow with the number of rectangles and
// of pairs found up to most, never with the sides the rectangles state.
Overlaps FindOverlaps(std::span<const ChannelRectangle> rectangles, std::size_t most);

}  // namespace quib
