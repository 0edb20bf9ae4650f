/*
 * Joins fixed wording with the values passed in to make the error texts that vary from case to
 * case. Nothing is checked or computed here: limits and byte counts are printed as the caller
 * gives them. The texts that name a width and height get them from SizeText, so a change there
 * alters them all.
 */
#include "formats/messages.h"

namespace quib {

std::string UnsupportedDdsFormatMessage(std::string_view four_cc) {
  std::string message = "Error - DDS pixel format ";
  // The code brings its own trailing space, so "DX10" gives "format DX10 is not" and an empty one
  // "format is not", with single spaces.
  if (!four_cc.empty()) message.append(four_cc).append(" ");
  return message + "is not DXT1, DXT3, DXT5 or 32-bit RGBA";
}

std::string InvalidPngMessage(std::string_view why) {
  // append takes a string_view directly, which + on a std::string may not.
  return std::string("Error - Invalid PNG file, ").append(why);
}

std::string PictureTooLargeMessage(std::uint32_t largest_side) {
  return "Error - Picture too large, more than " + std::to_string(largest_side) + " pixels a side";
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string TextureSidesMessage(std::uint32_t width, std::uint32_t height,
                                std::uint32_t largest_side) {
  // Both bounds are inclusive, so the text also fits a side of 0.
  return "Error - Texture size " + SizeText(width, height) + " is not 1 to " +
         std::to_string(largest_side) + " pixels a side";
}

std::string NotWholeBlocksMessage(std::uint32_t width, std::uint32_t height) {
  return "Error - Picture size " + SizeText(width, height) +
         " is not a multiple of 4 both ways, as a DXT5 texture's must be";
}

std::string PayloadTooShortMessage(std::uint64_t available, std::uint64_t needed,
                                   std::uint32_t width, std::uint32_t height,
                                   std::string_view format) {
  // The space after the format belongs to it: "a DXT1 texture" or, without one, "a texture".
  std::string kind = "a ";
  if (!format.empty()) kind.append(format).append(" ");
  return "Error - Texture payload of " + std::to_string(available) + " bytes is too short for " +
         kind + "texture of " + SizeText(width, height) + ", which needs " + std::to_string(needed);
}

std::string TooManyLevelsMessage(std::uint32_t levels, std::uint32_t most, std::uint32_t width,
                                 std::uint32_t height) {
  return "Error - The texture's header counts " + std::to_string(levels) +
         " levels, more than the " + std::to_string(most) + " a texture of " +
         SizeText(width, height) + " has";
}

std::string LevelsTooShortMessage(std::uint64_t available, std::uint64_t needed,
                                  std::uint32_t levels, std::uint32_t width, std::uint32_t height,
                                  std::string_view format) {
  // Unlike in PayloadTooShortMessage, format must not be empty: the spaces around it are fixed and
  // two would meet.
  return "Error - Texture payload of " + std::to_string(available) + " bytes is too short for a " +
         std::string(format) + " texture of " + SizeText(width, height) + " with the " +
         std::to_string(levels) + " levels its header counts, which need " + std::to_string(needed);
}

}  // namespace quib
