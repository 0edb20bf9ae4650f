/*
 * Halves a picture into the next smaller level of a texture, and works out which of three filters
 * made the smaller levels of a chain. Both rest on the taps, the source pixels and weights that
 * one output pixel reads along an axis. The reducer works these out once per column and per row,
 * then combines a column's with a row's for each pixel. To tell the filter, each stored level is
 * compared with every filter's reduction of the level above it, and the differences summed over
 * the chain decide. The size and length helpers give the halving rule the rest follows.
 */
#include "formats/picture/texture_levels.h"

#include <algorithm>
#include <array>

#include "errors/errors.h"
#include "formats/picture/pixels.h"

namespace quib {

namespace {

// A filter's position here is its index in the arrays of differences, and ClosestBy's starting
// order lists the same positions, so a filter added here needs its index there too.
constexpr LevelFilter kFilters[] = {LevelFilter::kBox, LevelFilter::kTriangle, LevelFilter::kPoint};

using Taps = LevelReducer::Taps;

// The taps of one output pixel along one axis. Output pixel i starts from source pixel 2i, so with
// an odd side of 5 the box filter's two outputs read 0 to 1 and 2 to 3, and pixel 4 is read by the
// triangle filter alone.
Taps TapsOf(LevelFilter filter, std::uint32_t index, std::uint32_t source_side) {
  QUIB_ASSERT(source_side > 0 && index < std::max(source_side / 2, 1u));
  // Signed, because the triangle filter's first tap lies at -1 for index 0. Taps past either edge
  // fall on the edge pixel.
  const auto clamped = [source_side](std::int64_t at) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(at, 0, source_side - 1));
  };
  const std::int64_t first = std::int64_t{index} * 2;
  Taps taps;
  switch (filter) {
    case LevelFilter::kBox:
      taps.taps[taps.count++] = {clamped(first), 1};
      if (source_side > 1) taps.taps[taps.count++] = {clamped(first + 1), 1};
      break;
    case LevelFilter::kTriangle: {
      constexpr std::uint64_t kWeights[] = {1, 3, 3, 1};
      for (std::int64_t i = 0; i < 4; ++i) {
        // Clamped taps are not merged: index 0 of a side of 8 reads 0, 0, 1, 2 with weights 1, 3,
        // 3, 1, so pixel 0 weighs 4 in all and the sum of weights stays 8.
        taps.taps[taps.count++] = {clamped(first - 1 + i), kWeights[i]};
      }
      break;
    }
    case LevelFilter::kPoint:
      taps.taps[taps.count++] = {clamped(first), 1};
      break;
  }
  return taps;
}

std::vector<Taps> TapsAlong(LevelFilter filter, std::uint32_t below_side,
                            std::uint32_t source_side) {
  std::vector<Taps> taps(below_side);
  for (std::uint32_t i = 0; i < below_side; ++i) taps[i] = TapsOf(filter, i, source_side);
  return taps;
}

// Rounds to the nearest, halves up: 10 / 4 gives (10 + 2) / 4 = 3. The denominator must not be 0.
std::uint64_t Rounded(std::uint64_t numerator, std::uint64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

// The squared differences of the level below's pixels from the filter's reduction of the level
// above: in alpha, and in visible colour (colour times alpha, on the scale of 0 to 255).
struct Differences {
  double alpha = 0;
  double colour = 0;
};

// below must be no larger than the reducer's level, or Pixel's assertion fails.
Differences SquaredDifferences(const RgbaPicture& above, const RgbaPicture& below,
                               LevelFilter filter) {
  Differences sum;
  const LevelReducer reducer(above, filter);
  unsigned char reduced[4];
  for (std::uint32_t y = 0; y < below.height; ++y) {
    for (std::uint32_t x = 0; x < below.width; ++x) {
      reducer.Pixel(x, y, reduced);
      const unsigned char* stored = PixelAt(below, x, y);
      for (std::size_t c = 0; c < 3; ++c) {
        // The product with alpha makes colour under alpha 0 count for nothing, whatever the file
        // stores there.
        const double difference = (static_cast<double>(reduced[c]) * reduced[3] -
                                   static_cast<double>(stored[c]) * stored[3]) /
                                  255;
        sum.colour += difference * difference;
      }
      const double difference = static_cast<double>(reduced[3]) - stored[3];
      sum.alpha += difference * difference;
    }
  }
  return sum;
}

// The filter closest by one measure, and how close: its differences over the next filter's.
struct Closest {
  std::size_t filter = 0;
  double ratio = 1;
};

// None when the measure tells nothing: every filter comes out alike (alpha that is all opaque).
std::optional<Closest> ClosestBy(const std::array<double, std::size(kFilters)>& differences) {
  std::array<std::size_t, std::size(kFilters)> order{0, 1, 2};
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return differences[a] < differences[b]; });
  const double best = differences[order[0]], next = differences[order[1]];
  // A tie for the lead tells nothing either: 5, 5 and 9 give none. Past this line next is above 0,
  // so the division is sound; 2, 10 and 20 give filter 0 with a ratio of 0.2.
  if (!(next > best)) return std::nullopt;
  return Closest{order[0], best / next};
}

}  // namespace

LevelSize SizeOfLevel(std::uint32_t width, std::uint32_t height, std::uint32_t level) {
  const auto halved = [level](std::uint32_t side) {
    // Shifting a 32-bit value by 32 or more is undefined, and every side has come down to 1 by
    // then. For example, 20 x 5 at level 3 is 2 x 1.
    return level >= 32 ? 1u : std::max(side >> level, 1u);
  };
  return {halved(width), halved(height)};
}

std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 1;
  // The longer side decides, since the shorter one stays at 1 while it goes on halving: 256 x 64
  // has 9 levels.
  for (std::uint32_t side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

// Called with a level's number as count, it gives the offset of that level's bytes; a count of 0
// gives 0.
std::uint64_t LevelsLength(const DdsTextureLayout& layout, std::uint32_t count) {
  std::uint64_t length = 0;
  for (std::uint32_t level = 0; level < count; ++level) {
    const LevelSize size = SizeOfLevel(layout.width, layout.height, level);
    length += layout.LevelLength(size.width, size.height);
  }
  return length;
}

const char* LevelFilterName(LevelFilter filter) {
  switch (filter) {
    case LevelFilter::kBox:
      return "box";
    case LevelFilter::kTriangle:
      return "triangle";
    case LevelFilter::kPoint:
      break;
  }
  return "point";
}

// Takes the range from the same taps the reducer uses, so the two cannot disagree. The triangle
// filter at index 3 of a side of 8 reads 5 to 7.
SourceRange SourceRangeOf(LevelFilter filter, std::uint32_t index, std::uint32_t source_side) {
  const Taps taps = TapsOf(filter, index, source_side);
  SourceRange range{taps.taps[0].index, taps.taps[0].index};
  for (std::size_t i = 1; i < taps.count; ++i) {
    range.first = std::min(range.first, taps.taps[i].index);
    range.last = std::max(range.last, taps.taps[i].index);
  }
  return range;
}

// across_ and down_ are sized from below_, which therefore has to stay declared before them in the
// class.
LevelReducer::LevelReducer(const RgbaPicture& above, LevelFilter filter)
    : above_(above),
      below_(SizeOfLevel(above.width, above.height, 1)),
      across_(TapsAlong(filter, below_.width, above.width)),
      down_(TapsAlong(filter, below_.height, above.height)) {}

void LevelReducer::Pixel(std::uint32_t x, std::uint32_t y, unsigned char* rgba) const {
  QUIB_ASSERT(x < below_.width && y < below_.height);
  const Taps& across = across_[x];
  const Taps& down = down_[y];
  std::uint64_t weights = 0, alpha = 0;
  std::array<std::uint64_t, 3> colour{}, colour_by_alpha{};
  for (std::size_t j = 0; j < down.count; ++j) {
    const unsigned char* row = &above_.pixels[std::size_t{down.taps[j].index} * above_.width * 4];
    for (std::size_t i = 0; i < across.count; ++i) {
      // The weight in two dimensions is the product of the two axes' weights; the triangle
      // filter's add up to 8 x 8 = 64.
      const std::uint64_t weight = across.taps[i].weight * down.taps[j].weight;
      const unsigned char* pixel = row + std::size_t{across.taps[i].index} * 4;
      weights += weight;
      alpha += weight * pixel[3];
      for (std::size_t c = 0; c < 3; ++c) {
        colour[c] += weight * pixel[c];
        colour_by_alpha[c] += weight * pixel[c] * pixel[3];
      }
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    // Where nothing is visible the colour is the plain mean, so that it stays what it was.
    rgba[c] = static_cast<unsigned char>(alpha > 0 ? Rounded(colour_by_alpha[c], alpha)
                                                   : Rounded(colour[c], weights));
  }
  rgba[3] = static_cast<unsigned char>(Rounded(alpha, weights));
}

// Works out the taps of the whole level on each call, so a caller with many pixels to make does
// better to hold a LevelReducer.
void ReducePixel(const RgbaPicture& above, LevelFilter filter, std::uint32_t x, std::uint32_t y,
                 unsigned char* rgba) {
  LevelReducer(above, filter).Pixel(x, y, rgba);
}

RgbaPicture ReduceLevel(const RgbaPicture& above, LevelFilter filter) {
  const LevelReducer reducer(above, filter);
  const LevelSize size = reducer.Below();
  RgbaPicture below = TransparentPicture(size.width, size.height);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      reducer.Pixel(x, y, PixelAt(below, x, y));
    }
  }
  return below;
}

std::optional<LevelFilter> TellLevelFilter(const std::vector<RgbaPicture>& levels) {
  std::array<double, std::size(kFilters)> alpha{}, colour{};
  // Written as k + 1 < size so that an empty list does not wrap around. With fewer than two levels
  // the sums stay 0 and both measures come out as none.
  for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
    const LevelSize size = SizeOfLevel(levels[k].width, levels[k].height, 1);
    QUIB_ASSERT(levels[k + 1].width == size.width && levels[k + 1].height == size.height);
    for (std::size_t f = 0; f < std::size(kFilters); ++f) {
      const Differences differences = SquaredDifferences(levels[k], levels[k + 1], kFilters[f]);
      // Summed over all levels before judging, so larger levels, having more pixels, weigh more in
      // the one answer for the chain.
      alpha[f] += differences.alpha;
      colour[f] += differences.colour;
    }
  }
  // Alpha and colour must agree, and one of them tell clearly: the closest filter's differences
  // at most 6/10 of the next one's. Compression leaves differences of its own, colour's the
  // larger (DXT's colours have 4 values a block, its alphas 8): a chain of ImageMagick's came out
  // at 0.38 of the box filter's in alpha and 0.58 in colour.
  const std::optional<Closest> by_alpha = ClosestBy(alpha), by_colour = ClosestBy(colour);
  if (!by_alpha && !by_colour) return std::nullopt;
  // Only two measures that both tell something can disagree; one that tells nothing leaves the
  // choice to the other.
  if (by_alpha && by_colour && by_alpha->filter != by_colour->filter) return std::nullopt;
  // The smaller ratio is the clearer one: 0.9 in alpha and 0.5 in colour, for the same filter,
  // passes on colour.
  const Closest clearest = !by_alpha                                          ? *by_colour
                           : !by_colour || by_alpha->ratio < by_colour->ratio ? *by_alpha
                                                                              : *by_colour;
  if (clearest.ratio > 0.6) return std::nullopt;
  return kFilters[clearest.filter];
}

}  // namespace quib
