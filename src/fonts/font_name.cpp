/*
 * Reads a face's name through a FreeType library opened for this call alone; each failure to start
 * or open ends in an empty string.
 */
#include "fonts/font_name.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string_view>

namespace quib {

std::string FontFaceName(std::span<const unsigned char> bytes, unsigned face_index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  std::string name;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                         static_cast<FT_Long>(face_index), &face) == 0) {
    if (face->family_name) name = face->family_name;
    // This view points into the face's own memory, so it must be used before FT_Done_Face.
    const std::string_view style = face->style_name ? face->style_name : "";
    if (!name.empty() && !style.empty() && style != "Regular" && style != "Book") {
      name += " ";
      name += style;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return name;
}

}  // namespace quib
