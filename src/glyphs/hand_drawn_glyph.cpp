#include "glyphs/hand_drawn_glyph.h"

#include "errors/errors.h"
#include "files/input_file.h"
#include "game_font/font_measures.h"
#include "glyphs/messages.h"

namespace quib {

namespace {

// Throws unless a glyph of the picture's size finds a place beside the game's and those before
// it: placed by their sizes alone, without a pixel.
void CheckGlyphFits(char32_t character, std::uint32_t width, std::uint32_t height,
                    const GameFont& game, const GlyphsToAdd& before,
                    std::optional<TextureSize> asked) {
  // The largest side whose glyph and spacing fit in the largest texture.
  const std::uint32_t largest = kLargestPictureSide - NewGlyphSpacing();
  if (width > largest || height > largest) {
    throw Exception(GlyphPictureTooLargeMessage(width, height, largest));
  }
  GlyphsToAdd sizes;
  for (const GlyphToAdd& earlier : before.glyphs) {
    sizes.glyphs.push_back(
        {earlier.character, {earlier.picture.width, earlier.picture.height, {}}});
  }
  sizes.glyphs.push_back({character, {width, height, {}}});
  // A texture asked for that cannot hold the game's is no fault of the picture's: the addition
  // refuses it, naming the game, and the picture is held to the largest texture meanwhile.
  const bool holds_game =
      !asked || (asked->width >= game.texture.width && asked->height >= game.texture.height);
  PlanGlyphAddition(game, sizes, holds_game ? asked : std::nullopt);
}

}  // namespace

GlyphToAdd ReadHandDrawnGlyph(const HandDrawnGlyph& glyph, const GameFont& game,
                              const GlyphsToAdd& before, std::optional<TextureSize> asked) {
  return ReportingOutOfMemory([&] {
    // Set on the baseline unless given offsets: known before the picture is read.
    const std::int64_t baseline = glyph.placement ? 0 : BaselineToSetOn(game.measures);
    InputFile file(glyph.picture);
    GlyphToAdd added;
    added.character = glyph.character;
    added.picture =
        ReadPng([&file](unsigned char* data, std::size_t count) { return file.Read(data, count); },
                file.Size(),
                [&](std::uint32_t width, std::uint32_t height) {
                  CheckGlyphFits(glyph.character, width, height, game, before, asked);
                });
    if (glyph.placement) {
      added.xoffset = glyph.placement->xoffset;
      added.yoffset = glyph.placement->yoffset;
      added.xadvance = glyph.placement->xadvance;
    } else {
      added.yoffset =
          static_cast<std::int32_t>(baseline) - static_cast<std::int32_t>(added.picture.height);
      added.xadvance = static_cast<std::int32_t>(added.picture.width) + kHandDrawnGlyphGap;
    }
    return added;
  });
}

}  // namespace quib
