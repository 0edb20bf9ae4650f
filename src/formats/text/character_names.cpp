#include "formats/text/character_names.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "formats/text/utf8.h"

namespace quib {

namespace {

struct UnicodeBlock {
  char32_t first;
  char32_t last;
  const char* name;
};

// Generated when the build is configured, from Blocks.txt: {first, last, "name"}, in order.
constexpr UnicodeBlock kUnicodeBlocks[] = {
#include "formats/text/unicode_blocks.inc"
};

// Characters printed as their code alone: controls, spaces (which show as nothing), the
// surrogates, and the invisible marks that steer the direction or the joining of what follows.
bool ShownAsCodeAlone(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || (c >= 0xD800 && c <= 0xDFFF) ||
         c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

std::string CharacterText(std::int32_t id) {
  if (id < 0 || id > 0x10FFFF) return "id " + std::to_string(id);
  const auto c = static_cast<char32_t>(id);
  char code[12];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string text = code;
  if (!ShownAsCodeAlone(c)) {
    text += ' ';
    AppendUtf8(c, text);
  }
  return text;
}

std::string_view UnicodeBlockName(char32_t character) {
  const auto* block =
      std::upper_bound(std::begin(kUnicodeBlocks), std::end(kUnicodeBlocks), character,
                       [](char32_t c, const UnicodeBlock& b) { return c < b.first; });
  if (block == std::begin(kUnicodeBlocks)) return "No block";
  --block;
  return character <= block->last ? block->name : "No block";
}

}  // namespace quib
