/*
 * Joins fixed wording with the caller's numbers into error texts. No limit is checked here:
 * DrawPreview, for one, compares first and throws two of these texts.
 */
#include "game_font/messages.h"

#include "formats/messages.h"
#include "formats/text/utf8.h"

namespace quib {

std::string TextureSizeDiffersMessage(std::uint32_t width, std::uint32_t height,
                                      std::int32_t dds_width, std::int32_t dds_height) {
  return "Error - Texture size " + SizeText(width, height) +
         " differs from the descriptor's dds scaleW " + std::to_string(dds_width) + " and scaleH " +
         std::to_string(dds_height);
}

// DrawPreview passes sides already multiplied by the scale: a 3000 x 100 layout at scale 4 reads
// 12000 x 400.
std::string PreviewTooLargeMessage(std::int64_t width, std::int64_t height, std::int64_t largest) {
  return "Error - The preview would be " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, larger than " + std::to_string(largest) +
         " a side; shorten the text or lower --scale";
}

// DrawPreview's work is a saturating sum, so the largest 64-bit value means at least that many.
std::string PreviewTooMuchWorkMessage(std::uint64_t work, std::uint64_t largest) {
  return "Error - The text's glyphs lie over one another too often: drawing them would take " +
         std::to_string(work) + " pixel blends, more than a preview's " + std::to_string(largest) +
         "; shorten the text";
}

// Takes the two limits alone; the text's own length is not told.
std::string PreviewTextTooLongMessage(std::uint64_t largest_lines,
                                      std::uint64_t largest_characters) {
  return "Error - The text is longer than a preview shows, more than " +
         std::to_string(largest_lines) + " lines or " + std::to_string(largest_characters) +
         " characters";
}

}  // namespace quib
