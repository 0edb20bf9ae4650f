// Reads arbitrary bytes as make-font does: as a font file drawn into an atlas with its kerning
// (FreeType, the packer, HarfBuzz and the kern table reader), at small sizes and for a small set
// of characters, and as a kern table on its own. Every outcome but a quib::Exception or an atlas
// within the limits is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "errors/errors.h"
#include "font_file/font_atlas.h"
#include "font_file/kerning.h"
#include "formats/text/character_set.h"

namespace {

void CheckAtlas(const quib::FontAtlas& atlas) {
  const quib::RgbaPicture& picture = atlas.picture;
  if (picture.width > quib::kLargestPictureSide || picture.height > quib::kLargestPictureSide ||
      picture.pixels.size() != std::size_t{picture.width} * picture.height * 4) {
    std::fprintf(stderr, "an atlas of %u x %u with %zu bytes\n", picture.width, picture.height,
                 picture.pixels.size());
    std::abort();
  }
  for (const quib::GlyphRecord& glyph : atlas.glyphs) {
    if (glyph.x < 0 || glyph.y < 0 ||
        std::int64_t{glyph.x} + glyph.width > std::int64_t{picture.width} ||
        std::int64_t{glyph.y} + glyph.height > std::int64_t{picture.height}) {
      std::fprintf(stderr, "glyph %d stands outside the atlas\n", glyph.id);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  static_cast<void>(quib::ReadKernTable(bytes));
  quib::FontAtlasOptions options;
  options.characters = quib::ParseCharacterSet("32-126,160-383,913-937,8211-8212");
  options.padding = 1;
  for (const int pixel_size : {7, 16}) {
    options.pixel_size = pixel_size;
    try {
      CheckAtlas(quib::BuildFontAtlas(bytes, options));
    } catch (const quib::Exception&) {
    }
  }
  return 0;
}
