/*
 * Turns a picture file and its optional placement into a glyph ready to be added to a game's font.
 * With a placement, the offsets and advance are taken as given; without one, they are worked out
 * from the game's baseline and the picture's size, so the picture has to be read before they can
 * be set.
 */
#include "conversion/hand_drawn_glyph.h"

#include "conversion/font_measures.h"
#include "conversion/input_file.h"
#include "conversion/messages.h"
#include "errors/errors.h"

namespace quib {

GlyphToAdd ReadHandDrawnGlyph(const HandDrawnGlyph& glyph, const GameFont& game) {
  return ReportingOutOfMemory([&] {
    // Set on the baseline unless given offsets: known before the picture is read.
    const std::int64_t baseline = glyph.placement ? 0 : BaselineToSetOn(game.measures);
    InputFile file(glyph.picture);
    // The largest side whose glyph and spacing fit in the largest texture.
    const std::uint32_t largest = kLargestPictureSide - NewGlyphSpacing();
    GlyphToAdd added;
    added.character = glyph.character;
    added.picture =
        ReadPng([&file](unsigned char* data, std::size_t count) { return file.Read(data, count); },
                file.Size(),
                [largest](std::uint32_t width, std::uint32_t height) {
                  // Either side alone can be too large; a side of exactly largest passes.
                  if (width > largest || height > largest) {
                    throw Exception(GlyphPictureTooLargeMessage(width, height, largest));
                  }
                });
    if (glyph.placement) {
      added.xoffset = glyph.placement->xoffset;
      added.yoffset = glyph.placement->yoffset;
      added.xadvance = glyph.placement->xadvance;
    } else {
      // Puts the picture's bottom edge on the baseline: baseline 30 and height 24 give yoffset 6.
      // A picture taller than the baseline gets a negative offset.
      added.yoffset =
          static_cast<std::int32_t>(baseline) - static_cast<std::int32_t>(added.picture.height);
      added.xadvance = static_cast<std::int32_t>(added.picture.width) + kHandDrawnGlyphGap;
    }
    return added;
  });
}

}  // namespace quib
