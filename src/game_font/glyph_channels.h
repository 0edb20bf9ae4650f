#pragma once

#include <cstdint>

#include "formats/container/container.h"

namespace quib {

// The texture channels a glyph is drawn in, as its record's chnl names them: fonts that pack up to
// four glyphs on one place keep each in a channel of its own.
enum GlyphChannel : std::uint8_t {
  kBlueChannel = 1,
  kGreenChannel = 2,
  kRedChannel = 4,
  kAlphaChannel = 8,
  kWholePixel = 15,
};

// The channels of the glyph: chnl when it names some of the four (1 to 15); any other value (0, as
// fonts made without channels store it, or one past the four) reads as the whole pixel.
std::uint8_t GlyphChannels(const GlyphRecord& glyph);

// Whether two glyphs' channels share one, so that their rectangles drawing on the same pixels
// would draw on the same values.
inline bool ShareAChannel(std::uint8_t channels, std::uint8_t others) {
  return (channels & others) != 0;
}

// The channels whose values tell whether a pixel holds a glyph's ink: alpha alone when alpha is
// among the glyph's channels (the colour then is what its ink is drawn in, whatever it is where
// nothing is drawn), else the colour channels it names.
std::uint8_t InkChannels(std::uint8_t channels);

// Whether the RGBA pixel holds ink in ink_channels (as InkChannels gives them): one of them
// not 0.
inline bool HoldsInk(const unsigned char* rgba, std::uint8_t ink_channels) {
  return ((ink_channels & kRedChannel) && rgba[0] != 0) ||
         ((ink_channels & kGreenChannel) && rgba[1] != 0) ||
         ((ink_channels & kBlueChannel) && rgba[2] != 0) ||
         ((ink_channels & kAlphaChannel) && rgba[3] != 0);
}

}  // namespace quib
