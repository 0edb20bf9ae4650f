#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"

namespace quib {

// A texture's smaller levels (its mipmaps), which follow its largest in the same format: each half
// the size of the one above, rounded down and at least 1, down to 1 x 1 for the full chain. A game
// draws one of them where a letter is drawn smaller than its texture holds it.

struct LevelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size of a level, 0 being the largest, of width x height.
LevelSize SizeOfLevel(std::uint32_t width, std::uint32_t height, std::uint32_t level);

// How many levels the full chain of a width x height texture has, the largest included.
std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height);

// The bytes of the first count levels, one after another, of a texture of layout's size and
// format.
std::uint64_t LevelsLength(const DdsTextureLayout& layout, std::uint32_t count);

// How a level is made from the one above it: the mean of each 2 x 2 square (the common one); a
// tent over 4 x 4 pixels, weighing them 1 3 3 1 each way (ImageMagick's); or the square's top left
// pixel. Colours are weighed by alpha, so an invisible pixel's colour never tints a visible one.
enum class LevelFilter { kBox, kTriangle, kPoint };

// "box", "triangle" or "point", as the report names the filter.
const char* LevelFilterName(LevelFilter filter);

// The pixels of the level above that a pixel of the level below reads, along one axis: from first
// to last, both included, within a side of source_side pixels (the filter's reach clamped to it).
struct SourceRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};
SourceRange SourceRangeOf(LevelFilter filter, std::uint32_t index, std::uint32_t source_side);

// The level below above, by filter, pixel by pixel: the filter's reach along each axis worked out
// once for the level.
class LevelReducer {
 public:
  // above must outlive the reducer.
  LevelReducer(const RgbaPicture& above, LevelFilter filter);

  LevelSize Below() const { return below_; }
  // Pixel (x, y) of the level below, within Below(), into rgba (4 bytes).
  void Pixel(std::uint32_t x, std::uint32_t y, unsigned char* rgba) const;

  // One pixel of the level above that a filter reads along an axis, and its weight.
  struct Tap {
    std::uint32_t index = 0;
    std::uint64_t weight = 0;
  };
  struct Taps {
    Tap taps[4];
    std::size_t count = 0;
  };

 private:
  const RgbaPicture& above_;
  LevelSize below_;
  std::vector<Taps> across_, down_;
};

// Pixel (x, y) of the level below above, by filter, into rgba (4 bytes). x and y lie within the
// level below (SizeOfLevel(above.width, above.height, 1)).
void ReducePixel(const RgbaPicture& above, LevelFilter filter, std::uint32_t x, std::uint32_t y,
                 unsigned char* rgba);

// The whole level below above.
RgbaPicture ReduceLevel(const RgbaPicture& above, LevelFilter filter);

// The filter that made each of levels (decoded, each the one below the one before it) from the
// one before it, when their pixels tell it: the one whose reductions come closest to the levels
// below, in alpha and in visible colour (colour times alpha) alike, and clearly so in one of
// them. None when fewer than two levels are given, or when no filter comes clearly closest (the
// pixels are all alike, or were made by a filter of another kind).
std::optional<LevelFilter> TellLevelFilter(const std::vector<RgbaPicture>& levels);

}  // namespace quib
