#pragma once

#include <string_view>

namespace quib {
struct HandDrawnGlyph;
}

namespace quibconv {

// The form add-glyphs' --glyph takes, as its help and its errors show it.
inline constexpr const char* kGlyphOptionForm = "CHAR=PICTURE.png[,XOFFSET,YOFFSET,XADVANCE]";

// Reads --glyph CHAR=PICTURE.png[,XOFFSET,YOFFSET,XADVANCE]: CHAR one character or U+XXXX; the
// numbers all three or none, which a picture's name ending in a comma and a number cannot tell
// apart from them. Throws UsageError naming the option and what is wrong with it.
quib::HandDrawnGlyph ReadGlyphOption(std::string_view value);

}  // namespace quibconv
