#pragma once

#include <cstdint>
#include <string>

// The texts of the errors the conversions raise of their own ("Error - ..."), each written once;
// the formats' are in formats/messages.h. Users read them and scripts match them, so each stays
// word for word.
namespace quib {

// A descriptor without its root element.
inline constexpr const char* kNoFontMessage = "Error - Invalid XML file, it has no font element";
// What a container's 32-bit fields cannot describe.
inline constexpr const char* kTextureTooLargeMessage =
    "Error - Texture too large, more than 2147483647 bytes after its header";
inline constexpr const char* kTooManyRecordsMessage =
    "Error - Too many glyphs and kerning pairs, the container cannot describe them";

// A picture to pack whose size is not the descriptor's dds scaleW x scaleH.
std::string PictureSizeDiffersMessage(std::uint32_t width, std::uint32_t height,
                                      std::int32_t dds_width, std::int32_t dds_height);
// A descriptor's texture NAME.dds whose header's size is not the descriptor's dds scaleW x scaleH.
std::string TextureSizeDiffersMessage(std::uint32_t width, std::uint32_t height,
                                      std::int32_t dds_width, std::int32_t dds_height);
// A container's texture chunk whose size cannot be a picture's.
std::string TextureNotAPictureMessage(std::int32_t width, std::int32_t height);
// A font file past what make-font reads whole.
std::string FontFileTooLargeMessage(std::uint64_t largest_bytes);
// A preview picture past the largest side.
std::string PreviewTooLargeMessage(std::int64_t width, std::int64_t height, std::int64_t largest);
// A preview whose glyphs, piled on one another, would take more blends than it may.
std::string PreviewTooMuchWorkMessage(std::uint64_t work, std::uint64_t largest);
// A text to preview past what a picture shows.
std::string PreviewTextTooLongMessage(std::uint64_t largest_lines,
                                      std::uint64_t largest_characters);
// Adding glyphs to a game's font.
inline constexpr const char* kGameLettersUnmeasuredMessage =
    "Error - The game's font has none of the letters its baseline and height are measured from "
    "(H, E, I, x, z, n and their like) with pixels in its texture";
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

}  // namespace quib
