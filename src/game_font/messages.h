#pragma once

#include <cstdint>
#include <string>

// The texts of the errors looking at a game's font raises of its own ("Error - ..."), each written
// once; the formats' are in formats/messages.h. Users read them and scripts match them, so each
// stays word for word.
namespace quib {

// A descriptor's texture NAME.dds whose header's size is not the descriptor's dds scaleW x scaleH.
std::string TextureSizeDiffersMessage(std::uint32_t width, std::uint32_t height,
                                      std::int32_t dds_width, std::int32_t dds_height);
// A preview picture past the largest side.
std::string PreviewTooLargeMessage(std::int64_t width, std::int64_t height, std::int64_t largest);
// A preview whose glyphs, piled on one another, would take more blends than it may.
std::string PreviewTooMuchWorkMessage(std::uint64_t work, std::uint64_t largest);
// A text to preview past what a picture shows.
std::string PreviewTextTooLongMessage(std::uint64_t largest_lines,
                                      std::uint64_t largest_characters);
// A game's font whose letters cannot be measured, so that no letter can be matched to them.
inline constexpr const char* kGameLettersUnmeasuredMessage =
    "Error - The game's font has none of the letters its baseline and height are measured from "
    "(H, E, I, x, z, n and their like) with pixels in its texture";

}  // namespace quib
