#pragma once

namespace quib {

// Whether the character draws nothing by its nature, so a font's blank glyph for it is as it
// should be: a space or a line or paragraph separator (Unicode's general categories Zs, Zl, Zp),
// a format character (Cf: the soft hyphen, joiners, direction marks, the byte order mark) or a
// control (Cc). The categories are Unicode's own (DerivedGeneralCategory.txt of Debian's
// unicode-data, built in); a value past U+10FFFF is none of them.
bool DrawsNothingByNature(char32_t character);

}  // namespace quib
