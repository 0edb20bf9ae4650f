/*
 * Sorts characters by one lookup of their Unicode general category, without a font, so the answers
 * hold for any font.
 */
#include "font_file/letter_case.h"

#include <hb.h>

namespace quib {

namespace {

// The default functions are HarfBuzz's own shared object, so nothing is released here.
hb_unicode_general_category_t CategoryOf(char32_t character) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), character);
}

}  // namespace

// The raised ʰ (U+02B0) is a modifier letter: false here, true in IsLetter.
bool IsSmallLetter(char32_t character) {
  return CategoryOf(character) == HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER;
}

bool IsLetter(char32_t character) {
  switch (CategoryOf(character)) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
      return true;
    default:
      return false;
  }
}

// The combining acute U+0301 is non-spacing, so true; the standalone ´ (U+00B4) is a symbol, so
// false.
bool IsMark(char32_t character) {
  switch (CategoryOf(character)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

}  // namespace quib
