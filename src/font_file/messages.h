#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of the errors making a font raises ("Error - ..."), each written once. Users read them
// and scripts match them, so each stays word for word.
namespace quib {

inline constexpr const char* kNotAFontMessage =
    "Error - Invalid font file, FreeType cannot read it as a font";
inline constexpr const char* kFreeTypeCannotStartMessage = "Error - FreeType cannot start";
inline constexpr const char* kNoCharacterOfTheFontMessage =
    "Error - The font has none of the characters asked for";

// The font file holds faces 0 to faces - 1, and face was asked for.
std::string NoSuchFaceMessage(long faces, unsigned face);
// Pixel sizes as a list: "13, 16 and 20 px".
std::string PixelSizesText(const std::vector<int>& sizes);
// bitmap_sizes: the sizes of a font of bitmaps alone, else empty.
std::string CannotDrawAtSizeMessage(int pixel_size, const std::vector<int>& bitmap_sizes);
std::string CannotRenderMessage(char32_t character);
std::string NotCoverageMessage(char32_t character);
std::string BitmapCannotBeStyledMessage(char32_t character);
std::string FontSizeMessage(int pixel_size, int largest_pixel_size);
// The glyphs fit in no texture up to largest_side a side.
std::string GlyphsTooLargeMessage(std::uint32_t largest_side);
// The texture asked for is too small; smallest is the one that would fit, if any does.
std::string TextureTooSmallMessage(std::uint32_t width, std::uint32_t height,
                                   std::optional<std::pair<std::uint32_t, std::uint32_t>> smallest,
                                   std::uint32_t largest_side);
std::string TooManyKerningPairsMessage(std::size_t largest_count);

}  // namespace quib
