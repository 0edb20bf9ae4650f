#include "font_file/decomposition.h"

#include <hb.h>

#include "font_file/letter_case.h"

namespace quib {

std::optional<Decomposition> DecompositionOf(char32_t character) {
  hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
  Decomposition decomposition{character, {}};
  hb_codepoint_t base = 0, mark = 0;
  // Each step splits off the last mark, or stands for one other character (a singleton, such as
  // polytonic Greek's oxia for the tonos); the base may decompose again.
  while (hb_unicode_decompose(unicode, decomposition.base, &base, &mark)) {
    if (mark != 0 && !IsMark(static_cast<char32_t>(mark))) return std::nullopt;
    decomposition.base = base;
    if (mark != 0) {
      decomposition.marks.insert(decomposition.marks.begin(), static_cast<char32_t>(mark));
    }
  }
  // Marks on a mark (a dialytika with a tonos, a vowel sign of two parts) have no letter to
  // stand on.
  if (decomposition.marks.empty() || IsMark(decomposition.base)) return std::nullopt;
  return decomposition;
}

bool IsMarkAbove(char32_t mark) {
  switch (hb_unicode_combining_class(hb_unicode_funcs_get_default(), mark)) {
    case HB_UNICODE_COMBINING_CLASS_ATTACHED_ABOVE:
    case HB_UNICODE_COMBINING_CLASS_ATTACHED_ABOVE_RIGHT:
    case HB_UNICODE_COMBINING_CLASS_ABOVE_LEFT:
    case HB_UNICODE_COMBINING_CLASS_ABOVE:
    case HB_UNICODE_COMBINING_CLASS_ABOVE_RIGHT:
    case HB_UNICODE_COMBINING_CLASS_DOUBLE_ABOVE:
      return true;
    default:
      return false;
  }
}

}  // namespace quib
