/*
 * Range-checks a record's chnl before narrowing it to a channel mask, then picks the mask's
 * ink-bearing bits.
 */
#include "game_font/glyph_channels.h"

namespace quib {

std::uint8_t GlyphChannels(const GlyphRecord& glyph) {
  if (glyph.chnl < 1 || glyph.chnl > kWholePixel) return kWholePixel;
  return static_cast<std::uint8_t>(glyph.chnl);
}

std::uint8_t InkChannels(std::uint8_t channels) {
  return (channels & kAlphaChannel) ? std::uint8_t{kAlphaChannel} : channels;
}

}  // namespace quib
