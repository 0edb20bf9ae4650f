#pragma once

#include <cstdint>
#include <string>

// The texts of the errors packing and unpacking raise of its own ("Error - ..."), each written
// once; the formats' are in formats/messages.h. Users read them and scripts match them, so each
// stays word for word.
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
// A container's texture chunk whose size cannot be a picture's.
std::string TextureNotAPictureMessage(std::int32_t width, std::int32_t height);

}  // namespace quib
