#include "font_file/atlas_layout.h"

#include <algorithm>
#include <climits>
#include <cstddef>

// stb's packer, compiled here (Debian ships it as a header). It sorts the rectangles by size with
// qsort, which may put rectangles of one size in any order, and then the glyphs' places would
// depend on the C library: glibc's merge sort keeps them in order, Windows' qsort and newer
// glibc's do not. A stable sort gives the same atlas everywhere.
static void SortKeepingOrder(void* items, std::size_t count, std::size_t size,
                             int (*compare)(const void*, const void*));
#define STBRP_SORT SortKeepingOrder
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

static void SortKeepingOrder(void* items, std::size_t count, std::size_t size,
                             int (*compare)(const void*, const void*)) {
  static_cast<void>(size);  // always sizeof(stbrp_rect)
  auto* const rectangles = static_cast<stbrp_rect*>(items);
  std::stable_sort(
      rectangles, rectangles + count,
      [compare](const stbrp_rect& a, const stbrp_rect& b) { return compare(&a, &b) < 0; });
}

namespace quib {

std::optional<std::vector<RectanglePlace>> PlaceRectangles(const std::vector<RectangleSize>& sizes,
                                                           std::uint32_t width,
                                                           std::uint32_t height,
                                                           std::uint32_t spacing) {
  // Each rectangle is packed with its spacing to the right and below, in a target larger by the
  // spacing, so that the spacing is kept between rectangles but not asked for at the edge.
  const std::uint64_t target_width = std::uint64_t{width} + spacing;
  const std::uint64_t target_height = std::uint64_t{height} + spacing;
  if (target_width > INT_MAX || target_height > INT_MAX || sizes.size() > INT_MAX) {
    return std::nullopt;
  }
  std::vector<stbrp_rect> rects(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const bool empty = sizes[i].width == 0 || sizes[i].height == 0;
    const std::uint64_t w = empty ? 0 : std::uint64_t{sizes[i].width} + spacing;
    const std::uint64_t h = empty ? 0 : std::uint64_t{sizes[i].height} + spacing;
    if (w > target_width || h > target_height) return std::nullopt;
    rects[i].id = static_cast<int>(i);
    rects[i].w = static_cast<stbrp_coord>(w);
    rects[i].h = static_cast<stbrp_coord>(h);
  }
  stbrp_context context;
  std::vector<stbrp_node> nodes(target_width);  // as many as the width: the packer's best quality
  stbrp_init_target(&context, static_cast<int>(target_width), static_cast<int>(target_height),
                    nodes.data(), static_cast<int>(nodes.size()));
  stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);  // stb's default
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
    return std::nullopt;
  }
  std::vector<RectanglePlace> places(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    places[i] = {static_cast<std::uint32_t>(rects[i].x), static_cast<std::uint32_t>(rects[i].y)};
  }
  return places;
}

std::optional<TextureSize> SmallestFittingTexture(const std::vector<RectangleSize>& sizes,
                                                  std::uint32_t spacing,
                                                  std::uint32_t largest_side) {
  // 4 x 4 upwards, doubling the narrower side in turn: 4x4, 8x4, 8x8, 16x8, ...
  for (TextureSize size{4, 4}; size.width <= largest_side;) {
    if (PlaceRectangles(sizes, size.width, size.height, spacing)) return size;
    if (size.width == size.height) {
      size.width *= 2;
    } else {
      size.height *= 2;
    }
  }
  return std::nullopt;
}

}  // namespace quib
