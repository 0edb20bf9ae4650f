/*
 * Builds the error texts whose wording depends on numbers, each as a plain function that keeps no
 * state and returns a new string. Characters appear as decimal code points, since std::to_string
 * takes a char32_t as a number. Lists of sizes go through PixelSizesText and widths by heights
 * through SizeText, so their form is the same in each message that has them.
 */
#include "font_file/messages.h"

#include "formats/messages.h"

namespace quib {

// Faces count from 0, so the last is faces - 1: 3 faces and face 5 give "holds 3 faces, 0 to 2;
// there is no face 5".
std::string NoSuchFaceMessage(long faces, unsigned face) {
  return "Error - The font file holds " + std::to_string(faces) +
         (faces == 1 ? " face, 0" : " faces, 0 to " + std::to_string(faces - 1)) +
         "; there is no face " + std::to_string(face);
}

std::string PixelSizesText(const std::vector<int>& sizes) {
  std::string text;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The separator goes before each size but the first, with " and " before the last: one size
    // gives "13 px", two give "13 and 16 px".
    if (i > 0) text += i + 1 == sizes.size() ? " and " : ", ";
    text += std::to_string(sizes[i]);
  }
  return text + " px";
}

std::string CannotDrawAtSizeMessage(int pixel_size, const std::vector<int>& bitmap_sizes) {
  // An empty list must not reach PixelSizesText, which would return a bare " px".
  return "Error - The font cannot be drawn at " + std::to_string(pixel_size) + " px" +
         (bitmap_sizes.empty() ? ""
                               : "; it holds bitmaps of " + PixelSizesText(bitmap_sizes) + " only");
}

std::string CannotRenderMessage(char32_t character) {
  return "Error - FreeType cannot render the character " + std::to_string(character);
}

std::string NotCoverageMessage(char32_t character) {
  return "Error - FreeType drew the character " + std::to_string(character) +
         " in a form other than 8-bit coverage";
}

std::string BitmapCannotBeStyledMessage(char32_t character) {
  return "Error - The font holds the character " + std::to_string(character) +
         " as a bitmap, which cannot be outlined or emboldened";
}

std::string FontSizeMessage(int pixel_size, int largest_pixel_size) {
  return "Error - Font size " + std::to_string(pixel_size) + " is not a pixel size from 1 to " +
         std::to_string(largest_pixel_size);
}

std::string GlyphsTooLargeMessage(std::uint32_t largest_side) {
  return "Error - The glyphs do not fit in the largest texture, " +
         SizeText(largest_side, largest_side);
}

std::string TextureTooSmallMessage(std::uint32_t width, std::uint32_t height,
                                   std::optional<std::pair<std::uint32_t, std::uint32_t>> smallest,
                                   std::uint32_t largest_side) {
  // The parentheses are needed because + binds tighter than ?:. Without a smallest size no texture
  // is large enough, so the text names the largest instead.
  return "Error - Texture " + SizeText(width, height) + " is too small for the glyphs" +
         (smallest ? "; " + SizeText(smallest->first, smallest->second) + " would fit"
                   : ", and so is the largest, " + SizeText(largest_side, largest_side));
}

std::string TooManyKerningPairsMessage(std::size_t largest_count) {
  return "Error - The font kerns more than " + std::to_string(largest_count) +
         " pairs of these characters, more than a container holds beside them";
}

}  // namespace quib
