#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quib {

struct RectangleSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RectanglePlace {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

// Places the rectangles in a texture of width x height without overlap, with at least `spacing`
// pixels between any two (none needed at the texture's edge), by stb's skyline packer. A
// rectangle of no area stands at 0, 0. Empty when they do not all fit.
std::optional<std::vector<RectanglePlace>> PlaceRectangles(const std::vector<RectangleSize>& sizes,
                                                           std::uint32_t width,
                                                           std::uint32_t height,
                                                           std::uint32_t spacing);

struct TextureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The smallest texture of powers of two (the wider side first when they differ, each at most
// largest_side) in which PlaceRectangles fits them, by area; empty when none does.
std::optional<TextureSize> SmallestFittingTexture(const std::vector<RectangleSize>& sizes,
                                                  std::uint32_t spacing,
                                                  std::uint32_t largest_side);

}  // namespace quib
