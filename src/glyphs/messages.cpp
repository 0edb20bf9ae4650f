/*
 * Composes the error texts for making fonts and adding glyphs to them. The functions only build
 * and return a string beginning with "Error - "; throwing it is left to the caller, which has
 * already done the check and passes in the figures that failed it.
 */
#include "glyphs/messages.h"

#include "formats/messages.h"
#include "formats/text/utf8.h"

namespace quib {

// The shift rounds down to whole MiB, so the text is exact only for a bound that is a multiple of
// 1 MiB, as 256 << 20 is.
std::string FontFileTooLargeMessage(std::uint64_t largest_bytes) {
  return "Error - Invalid font file, larger than " + std::to_string(largest_bytes >> 20) + " MiB";
}

std::string TextureWithoutAlphaMessage(const std::string& format) {
  return "Error - The texture is stored as " + format +
         ", without the alpha that the new glyphs' edges need";
}

std::string NewGlyphsDoNotFitMessage(std::uint32_t width, std::uint32_t height) {
  return "Error - The new glyphs do not fit beside the game's in a texture of " +
         SizeText(width, height);
}

// The size asked for comes first and the game's second; all four share a type, so swapped pairs
// would still compile.
std::string TextureSmallerThanGameMessage(std::uint32_t width, std::uint32_t height,
                                          std::uint32_t game_width, std::uint32_t game_height) {
  return "Error - A texture of " + SizeText(width, height) + " cannot hold the game's of " +
         SizeText(game_width, game_height);
}

std::string GlyphPictureTooLargeMessage(std::uint32_t width, std::uint32_t height,
                                        std::uint32_t largest) {
  return "Error - The picture is " + SizeText(width, height) +
         ", larger than a glyph a texture can hold, " + std::to_string(largest) + " a side";
}

// No space follows the colon because the list starts each code with its own. The count covers all
// the lacking characters, though the list is cut: with 40 lacking, it says 40 and shows 32 codes
// and an ellipsis.
std::string FontLacksCharactersMessage(std::size_t count, const std::string& characters) {
  return "Error - The font file lacks " + std::to_string(count) +
         " of the characters to add:" + characters;
}

// The height includes the style. With 6 px added and letters 6 px tall, nothing is left for the
// plain letter to match.
std::string StyleTallerThanLettersMessage(std::int64_t added, std::int64_t height) {
  return "Error - The outline, shadow and emboldening add " + std::to_string(added) +
         " px to the letters' height, and the game's letters are " + std::to_string(height) +
         " px tall with them; give --size";
}

// The height shown is the game's as measured, style included, while the nearest size was found
// with the style's share taken off: at 20 px with 4 px of style, sizes are compared with 16 but
// the text says 20.
std::string BitmapSizeToGiveMessage(const std::string& sizes, int nearest, char32_t letter,
                                    const char* measure, std::int64_t game_height) {
  std::string text = "Error - The font holds bitmaps of " + sizes + " only; give --size " +
                     std::to_string(nearest) + ", the one whose ";
  AppendUtf8(letter, text);
  return text + " comes nearest the game's " + measure + " of " + std::to_string(game_height) +
         " px";
}

std::string TooManyCharactersToAddMessage(std::size_t wanted, std::size_t largest) {
  return "Error - " + std::to_string(wanted) + " characters to add, more than the " +
         std::to_string(largest) + " a font is made for";
}

std::string ContainerHasTooManyCharactersMessage(std::size_t count, std::size_t largest) {
  return "Error - The container has " + std::to_string(count) + " characters, more than the " +
         std::to_string(largest) + " a font is made for; give --chars";
}

}  // namespace quib
