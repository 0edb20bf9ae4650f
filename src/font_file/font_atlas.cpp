/*
 * Renders a font's characters into one picture and makes the records that say where each glyph
 * stands. DrawGlyphAtlas renders and measures each character, picks a texture size, packs the
 * rectangles, then fills in the records and the pixels from the same places. BuildFontAtlas runs
 * it first and then looks up kerning among the glyphs that were drawn. Sizes, places and glyphs
 * are parallel lists matched by index, so their order must not change between packing and drawing.
 */
#include "font_file/font_atlas.h"

#include <algorithm>
#include <limits>
#include <string>

#include "errors/errors.h"
#include "font_file/atlas_layout.h"
#include "font_file/glyph_rendering.h"
#include "font_file/kerning.h"
#include "font_file/messages.h"
#include "formats/messages.h"
#include "formats/picture/pixels.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

// One glyph on its way into the atlas: size is the rendered size plus padding on both sides, and
// place stays 0, 0 until the packing is done.
struct PlacedGlyph {
  char32_t character;
  RenderedGlyph rendered;
  RectangleSize size;
  RectanglePlace place;
};

TextureSize ChooseTexture(const std::vector<RectangleSize>& sizes,
                          const FontAtlasOptions& options) {
  // Worked out even when a size was asked for, because the error for a texture that is too small
  // names the size that would fit.
  const std::optional<TextureSize> smallest =
      SmallestFittingTexture(sizes, options.spacing, kLargestPictureSide);
  if (!options.texture_width) {
    if (!smallest) throw Exception(GlyphsTooLargeMessage(kLargestPictureSide));
    return *smallest;
  }
  // Only the width was tested above, so the two sides must be given together.
  const TextureSize asked{*options.texture_width, *options.texture_height};
  CheckEncodableSize(asked.width, asked.height);
  if (!PlaceRectangles(sizes, asked.width, asked.height, options.spacing)) {
    throw Exception(TextureTooSmallMessage(
        asked.width, asked.height,
        smallest ? std::optional(std::pair(smallest->width, smallest->height)) : std::nullopt,
        kLargestPictureSide));
  }
  return asked;
}

// White everywhere, the glyphs' coverage in alpha: the colour then compresses without loss and
// only alpha carries the shapes. A styled glyph's colours are its own.
RgbaPicture DrawAtlas(const std::vector<PlacedGlyph>& glyphs, TextureSize texture,
                      std::uint32_t padding) {
  RgbaPicture atlas = TransparentPicture(texture.width, texture.height);
  // Alpha is left as it was, so the gaps between glyphs stay transparent while their colour is
  // white.
  for (std::size_t i = 0; i < atlas.pixels.size(); i += kPixelBytes) {
    atlas.pixels[i] = atlas.pixels[i + 1] = atlas.pixels[i + 2] = 255;
  }
  for (const PlacedGlyph& glyph : glyphs) {
    const RenderedGlyph& rendered = glyph.rendered;
    for (std::uint32_t row = 0; row < rendered.height; ++row) {
      for (std::uint32_t column = 0; column < rendered.width; ++column) {
        const std::size_t from = std::size_t{row} * rendered.width + column;
        // The place is the corner of the padded rectangle, so the glyph starts further in: at x 10
        // with padding 2, column 0 lands on x 12.
        unsigned char* pixel = PixelAt(atlas, std::int64_t{glyph.place.x} + padding + column,
                                       std::int64_t{glyph.place.y} + padding + row);
        if (rendered.colours.empty()) {
          pixel[3] = rendered.coverage[from];
        } else {
          // Replaces all four channels, the white laid down above included.
          std::copy_n(&rendered.colours[from * kPixelBytes], kPixelBytes, pixel);
        }
      }
    }
  }
  return atlas;
}

// The most kerning pairs a container holds after these glyphs: its texture chunk must begin at
// an offset a signed 32-bit field can give.
std::size_t LargestKerningCount(std::size_t glyphs) {
  const std::uint64_t before_pairs = FileHeader::kSize + SizeChunk::kSize +
                                     GlyphTableHeader::kSize + glyphs * GlyphRecord::kSize +
                                     KerningTableHeader::kSize;
  const std::uint64_t largest_offset = std::numeric_limits<std::int32_t>::max();
  // The subtraction below is unsigned and would wrap to a huge count without this.
  if (before_pairs > largest_offset) return 0;
  return static_cast<std::size_t>((largest_offset - before_pairs) / KerningRecord::kSize);
}

// The side a glyph may have inside its frame of padding, in the texture asked for or the largest.
std::uint32_t LargestGlyphSide(std::optional<std::uint32_t> texture_side, std::uint32_t padding) {
  // A 64-pixel side with padding 2 leaves 60 for the glyph; with padding 32 or more nothing is
  // left and the result is 0.
  const std::uint64_t side = texture_side.value_or(kLargestPictureSide);
  return static_cast<std::uint32_t>(side > 2 * std::uint64_t{padding} ? side - 2 * padding : 0);
}

// Decides for both the rectangle's size and the record's offsets whether padding applies; the two
// must agree, or the offsets would not match the rectangle.
bool IsEmpty(const RenderedGlyph& glyph) { return glyph.width == 0 || glyph.height == 0; }

GlyphRecord RecordOf(const PlacedGlyph& glyph, std::int32_t ascender, std::int32_t padding) {
  const std::int32_t margin = IsEmpty(glyph.rendered) ? 0 : padding;
  GlyphRecord record;
  record.id = static_cast<std::int32_t>(glyph.character);
  record.x = static_cast<std::int32_t>(glyph.place.x);
  record.y = static_cast<std::int32_t>(glyph.place.y);
  record.width = static_cast<std::int32_t>(glyph.size.width);
  record.height = static_cast<std::int32_t>(glyph.size.height);
  record.xoffset = glyph.rendered.left - margin;
  // The top is measured up from the baseline and yoffset down from the line's top: ascender 26,
  // top 20 and padding 2 give 26 - 20 - 2 = 4.
  record.yoffset = ascender - glyph.rendered.top - margin;
  record.xadvance = glyph.rendered.advance;
  record.page = 0;
  record.chnl = 15;  // all four channels
  return record;
}

}  // namespace

FontAtlas DrawGlyphAtlas(std::span<const unsigned char> font_bytes,
                         const FontAtlasOptions& options) {
  if (options.pixel_size < 1 || options.pixel_size > kLargestPixelSize) {
    throw Exception(FontSizeMessage(options.pixel_size, kLargestPixelSize));
  }
  const FontFace face(font_bytes, options.face, options.pixel_size);
  const std::uint32_t largest_width = LargestGlyphSide(options.texture_width, options.padding);
  const std::uint32_t largest_height = LargestGlyphSide(options.texture_height, options.padding);

  FontAtlas atlas;
  atlas.face_count = face.FaceCount();
  atlas.kerning_read = face.IsSfnt();
  std::vector<PlacedGlyph> glyphs;
  std::uint64_t area = 0;
  for (const char32_t character : options.characters) {
    if (!face.HasCharacter(character)) {
      atlas.missing.push_back(character);
      continue;
    }
    PlacedGlyph glyph{
        character, face.Render(character, largest_width, largest_height, options.style), {}, {}};
    const std::uint32_t frame = IsEmpty(glyph.rendered) ? 0 : 2 * options.padding;
    glyph.size = {glyph.rendered.width + frame, glyph.rendered.height + frame};
    // Glyphs that cannot fit are not all rendered first: that bounds the memory a large size or
    // a long list of characters can take.
    area += std::uint64_t{glyph.size.width} * glyph.size.height;
    // Spacing is not counted, so passing this does not mean the glyphs fit; the packer decides
    // that later.
    if (area > std::uint64_t{kLargestPictureSide} * kLargestPictureSide)
      throw Exception(GlyphsTooLargeMessage(kLargestPictureSide));
    glyphs.push_back(std::move(glyph));
  }
  // Reached with an empty list of characters too. A glyph without pixels, such as a space, counts
  // as a glyph here.
  if (glyphs.empty()) throw Exception(kNoCharacterOfTheFontMessage);

  std::vector<RectangleSize> sizes;
  for (const PlacedGlyph& glyph : glyphs) sizes.push_back(glyph.size);
  // The returned size has already held these rectangles at this spacing, so the same call below
  // succeeds again and its result is used unchecked.
  const TextureSize texture = ChooseTexture(sizes, options);
  // A glyph measured but not drawn is larger than the texture, which ChooseTexture refuses.
  const std::vector<RectanglePlace> places =
      *PlaceRectangles(sizes, texture.width, texture.height, options.spacing);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Must come before RecordOf and DrawAtlas, which both read the place.
    glyphs[i].place = places[i];
    atlas.covered_pixels += std::uint64_t{sizes[i].width} * sizes[i].height;
    atlas.glyphs.push_back(
        RecordOf(glyphs[i], face.Ascender(), static_cast<std::int32_t>(options.padding)));
  }
  atlas.picture = DrawAtlas(glyphs, texture, options.padding);
  return atlas;
}

FontAtlas BuildFontAtlas(std::span<const unsigned char> font_bytes,
                         const FontAtlasOptions& options) {
  FontAtlas atlas = DrawGlyphAtlas(font_bytes, options);
  std::vector<char32_t> drawn;
  // RecordOf stored the character as the id, so it is read back here; characters missing from the
  // font are thus left out of the pairs.
  for (const GlyphRecord& glyph : atlas.glyphs) drawn.push_back(static_cast<char32_t>(glyph.id));
  if (atlas.kerning_read) {
    // Face and pixel size are those the glyphs were drawn with, so that the kerning matches their
    // advances.
    atlas.kernings = FindKerningPairs(font_bytes, options.face, options.pixel_size, drawn,
                                      LargestKerningCount(drawn.size()));
  }
  return atlas;
}

}  // namespace quib
