/*
 * Checks a container, then goes back over its glyph records to gather the character codes a new
 * font should cover, next to copies of its header, size and texture chunks. The check comes first
 * because its layout supplies the glyph table's offset and count.
 */
#include "conversion/font_to_replace.h"

#include <algorithm>

#include "conversion/input_file.h"
#include "errors/errors.h"
#include "formats/container/container_layout.h"

namespace quib {

FontToReplace ReadFontToReplace(const std::filesystem::path& container) {
  return ReportingOutOfMemory([&] {
    InputFile file(container);
    ContainerReader reader(file);
    const ContainerLayout layout = CheckContainer(reader);
    FontToReplace font{layout.header, layout.size, layout.texture, {}};
    file.Seek(layout.glyphs_offset);
    reader.ReadEach<GlyphRecord>(layout.glyphs.charCount, kInvalidNrek,
                                 [&](const GlyphRecord& glyph) {
                                   // Ids outside Unicode's range, negative ones included, are
                                   // skipped, not refused; 0x10FFFF itself is kept.
                                   if (glyph.id >= 0 && glyph.id <= 0x10FFFF) {
                                     font.characters.push_back(static_cast<char32_t>(glyph.id));
                                   }
                                 });
    std::sort(font.characters.begin(), font.characters.end());
    // unique drops only equal neighbours, so it relies on the sort: 66, 65, 66 ends as 65, 66.
    font.characters.erase(std::unique(font.characters.begin(), font.characters.end()),
                          font.characters.end());
    return font;
  });
}

}  // namespace quib
