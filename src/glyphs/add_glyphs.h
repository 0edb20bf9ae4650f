#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "files/output_file.h"
#include "font_file/atlas_layout.h"
#include "formats/container/container.h"
#include "formats/picture/png_picture.h"
#include "game_font/bitmap_font.h"
#include "game_font/font_measures.h"
#include "game_font/stored_texture.h"
#include "glyphs/glyph_space.h"

namespace quib {

// Glyphs added to a game's font, keeping everything it had: its records and kerning pairs byte
// for byte, and every 4 x 4 block of its texture that holds anything bit for bit. The new glyphs
// go on blocks that hold nothing, the texture growing only when they are too few. A glyph of a
// character the game has replaces the game's: its record changes in place and its old pixels are
// cleared from the blocks that hold nothing else (ClearedBlocks); the rest stays as it was.

// A game's font read whole (records, pixels and the texture as stored, whose blocks lend
// themselves to the new texture), its files closed, so that the outputs may replace them.
struct GameFont {
  BitmapFont font;
  RgbaPicture texture;  // its largest level
  // The texture as stored (after a DDS file's header): its largest level's blocks (or pixels) in
  // its own format, then its smaller levels, then any bytes after them; empty when there is none
  // (a picture NAME.png without a texture NAME.dds beside it that can lend).
  std::vector<unsigned char> blocks;
  TextureStorage storage;  // how blocks are stored: format, header, levels, filter
  FontMeasures measures;
};

// Throws Exception for a damaged game font, as ReadBitmapFont and ReadStoredTexture do, and for
// a texture stored without alpha (32-bit RGB), which could not hold the new glyphs' edges.
GameFont ReadGameFont(const std::filesystem::path& path);

// A pixel's place in a texture; it may lie past its edges.
struct TexturePoint {
  std::int64_t x = 0, y = 0;
};

// One glyph to add, or to put in place of the game's, whatever drew it: its pixels, and where
// they stand from the pen.
struct GlyphToAdd {
  char32_t character = 0;
  RgbaPicture picture;  // the glyph's rectangle; 0 x 0 for a glyph without pixels (a space)
  std::int32_t xoffset = 0, yoffset = 0, xadvance = 0;
  // For a picture that holds the game's own pixels as they are, save where something was drawn
  // over them (a composed letter's base letter): where its top left lies in the game's texture.
  // The glyph is placed at the same offset within the 4 x 4 blocks, so that each block holding
  // nothing else of it is the game's block (BlocksFromGame).
  std::optional<TexturePoint> from_game;
};

struct GlyphsToAdd {
  std::vector<GlyphToAdd> glyphs;       // each character once; new ones appended in this order
  std::vector<KerningRecord> kernings;  // each with a new glyph, appended after the game's
};

// Pixels at least between a new glyph's rectangle and any other, as make-font keeps them.
std::uint32_t NewGlyphSpacing();

// Where the glyphs go and the texture's size afterwards.
struct GlyphAddition {
  // Each glyph's record, placed, in the order given. A glyph of a character the game has takes
  // the place of the game's first record of it (the one a game draws), keeping its id, page and
  // chnl; the others are appended.
  std::vector<GlyphRecord> records;
  std::vector<std::optional<std::size_t>> replaces;  // each glyph's: the game's record it replaces
  ClearedBlocks cleared;  // the replaced glyphs' old pixels: where they are cleared, how many left
  TextureSize texture;
  bool grows = false;
};

// Places the glyphs (PlaceNewGlyphs), on blocks cleared of the glyphs they replace too, each
// with pixels from the game's texture at their offset within the blocks there: asked is
// --texture. Throws Exception when they do not fit.
GlyphAddition PlanGlyphAddition(const GameFont& game, const GlyphsToAdd& added,
                                std::optional<TextureSize> asked);

// Writes the game's font with the glyphs added to output, in the game's form: a container, or
// for a descriptor NAME.xml with NAME.dds beside it, and NAME.png too when the game's texture was
// that picture; all its files together or none. The texture is stored as the game's was, in its
// format (a DDS file's header kept but for its size and count of levels), with its smaller levels
// made again (RewriteTexture, by storage's filter) and the bytes after them kept. The game's
// texture is grown in place. Returns the files written.
std::vector<std::filesystem::path> WriteFontWithGlyphs(GameFont& game, const GlyphsToAdd& added,
                                                       const GlyphAddition& addition,
                                                       const std::filesystem::path& output,
                                                       ExistingTarget existing);

}  // namespace quib
