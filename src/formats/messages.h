#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the errors the file formats raise ("Error - ..."), each written once: for the
// formats' own checks and for the conversions that meet the same failure. Users read them and
// scripts match them, so each stays word for word.
namespace quib {

// A damaged container, whichever command reads it: the section whose check failed.
inline constexpr const char* kInvalidQuib = "Error - Invalid QUIB file";
inline constexpr const char* kInvalidSize = "Error - Invalid SIZE section";
inline constexpr const char* kInvalidTncc = "Error - Invalid TNCC section";
inline constexpr const char* kInvalidNrek = "Error - Invalid NREK section";
inline constexpr const char* kInvalidSddq = "Error - Invalid SDDQ section";

// A texture file without a whole DDS header.
inline constexpr const char* kInvalidDds = "Error - Invalid DDS file";
// A DDS header whose pixels are stored another way; four_cc, when the header names one.
std::string UnsupportedDdsFormatMessage(std::string_view four_cc = {});

// "Error - Invalid PNG file, " and why.
std::string InvalidPngMessage(std::string_view why);
inline constexpr std::string_view kPngWithoutSignature = "it does not begin with the PNG signature";
inline constexpr std::string_view kPngCutShort = "it ends too soon";
std::string PictureTooLargeMessage(std::uint32_t largest_side);

// "W x H", as every message writes a picture's or a texture's size.
std::string SizeText(std::uint32_t width, std::uint32_t height);
std::string TextureSidesMessage(std::uint32_t width, std::uint32_t height,
                                std::uint32_t largest_side);
std::string NotWholeBlocksMessage(std::uint32_t width, std::uint32_t height);
// format, when given, names how the texture is stored ("DXT1"), as a DDS file's header says.
std::string PayloadTooShortMessage(std::uint64_t available, std::uint64_t needed,
                                   std::uint32_t width, std::uint32_t height,
                                   std::string_view format = {});

// A DDS header that counts more levels than a texture of its size has, or whose payload is
// shorter than the levels it counts.
std::string TooManyLevelsMessage(std::uint32_t levels, std::uint32_t most, std::uint32_t width,
                                 std::uint32_t height);
std::string LevelsTooShortMessage(std::uint64_t available, std::uint64_t needed,
                                  std::uint32_t levels, std::uint32_t width, std::uint32_t height,
                                  std::string_view format);

}  // namespace quib
