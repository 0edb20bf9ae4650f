#pragma once

#include <cstdint>
#include <string>

// The texts of the errors making and adding glyphs raises of its own ("Error - ..."), each written
// once; the formats' are in formats/messages.h. Users read them and scripts match them, so each
// stays word for word.
namespace quib {

// A font file past what make-font reads whole.
std::string FontFileTooLargeMessage(std::uint64_t largest_bytes);
// A font file without the letters the new ones are matched to the game's by.
inline constexpr const char* kFontLettersUnmeasuredMessage =
    "Error - The font file has neither H nor x to match the game's letters by; give --size";
// A font file of bitmaps alone, whose sizes (PixelSizesText) none is chosen unasked: nearest is
// the size whose letter comes nearest the game's measure (its "cap height" or "x-height").
std::string BitmapSizeToGiveMessage(const std::string& sizes, int nearest, char32_t letter,
                                    const char* measure, std::int64_t game_height);
// A game's texture stored in format ("32-bit RGB"), which keeps no alpha.
std::string TextureWithoutAlphaMessage(const std::string& format);
// The new glyphs fit in no texture up to width x height beside the game's.
std::string NewGlyphsDoNotFitMessage(std::uint32_t width, std::uint32_t height);
std::string TextureSmallerThanGameMessage(std::uint32_t width, std::uint32_t height,
                                          std::uint32_t game_width, std::uint32_t game_height);
// A hand-drawn glyph's picture larger than largest a side, the most a texture holds with spacing.
std::string GlyphPictureTooLargeMessage(std::uint32_t width, std::uint32_t height,
                                        std::uint32_t largest);
// characters: the first of them, as U+XXXX words.
std::string FontLacksCharactersMessage(std::size_t count, const std::string& characters);
// A style that adds `added` pixels to the letters' height, as much as the game's letters have.
std::string StyleTallerThanLettersMessage(std::int64_t added, std::int64_t height);
// More characters to draw than a font is made for (largest, kLargestCharacterSet): wanted to add
// to a game's font, or held by the container whose characters make-font would take.
std::string TooManyCharactersToAddMessage(std::size_t wanted, std::size_t largest);
std::string ContainerHasTooManyCharactersMessage(std::size_t count, std::size_t largest);

}  // namespace quib
