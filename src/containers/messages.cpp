/*
 * Builds the error texts that carry the sizes found.
 */
#include "containers/messages.h"

#include "formats/messages.h"
#include "formats/text/utf8.h"

namespace quib {

std::string PictureSizeDiffersMessage(std::uint32_t width, std::uint32_t height,
                                      std::int32_t dds_width, std::int32_t dds_height) {
  return "Error - Picture size " + SizeText(width, height) +
         " differs from the descriptor's dds scaleW " + std::to_string(dds_width) + " and scaleH " +
         std::to_string(dds_height);
}

// The sides stay signed, so a negative one from a damaged chunk is shown as it was stored, such as
// "-4 x 16".
std::string TextureNotAPictureMessage(std::int32_t width, std::int32_t height) {
  return "Error - Texture size " + std::to_string(width) + " x " + std::to_string(height) +
         " cannot be a picture";
}

}  // namespace quib
