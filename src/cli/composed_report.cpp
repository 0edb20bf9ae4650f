/*
 * Builds two single-line lists of letters as UTF-8 text, leaving the printing to the caller. One
 * shows each letter as a base plus its marks and where those came from; the other pairs each
 * letter with its base. Both keep the given order and share one cap.
 */
#include "cli/composed_report.h"

#include "fonts/letter_case.h"
#include "formats/text/character_names.h"
#include "formats/text/utf8.h"

namespace quibconv {

namespace {

// The letters the line names; past them, how many more.
constexpr std::size_t kLettersNamed = 16;

// A combining mark alone would sit on the character before it: it is named by its code.
std::string MarkText(char32_t mark) {
  if (quib::IsMark(mark)) return quib::CharacterText(static_cast<std::int32_t>(mark));
  std::string text;
  quib::AppendUtf8(mark, text);
  return text;
}

// The font case leaves the switch for the last return, which also covers a value outside the
// enumerators.
const char* SourceText(quib::ComposedLetter::MarkFrom from) {
  switch (from) {
    case quib::ComposedLetter::MarkFrom::kGame:
      return "game's";
    case quib::ComposedLetter::MarkFrom::kGameFlattened:
      return "game's, flattened";
    case quib::ComposedLetter::MarkFrom::kFont:
      break;
  }
  return "font's";
}

}  // namespace

std::string ComposedLettersText(const std::vector<quib::ComposedLetter>& composed) {
  std::string text = "composed: ";
  for (std::size_t i = 0; i < composed.size() && i < kLettersNamed; ++i) {
    const quib::ComposedLetter& letter = composed[i];
    if (i > 0) text += ", ";
    quib::AppendUtf8(letter.character, text);
    text += " = ";
    quib::AppendUtf8(letter.base, text);
    // No trailing space here, since each mark brings its own: two marks give "+ M1 M2".
    text += " +";
    for (const char32_t mark : letter.mark) text += " " + MarkText(mark);
    text += std::string(" (") + SourceText(letter.from) + ")";
  }
  // With 20 letters this adds " and 4 more"; with 16, nothing. The test also keeps the unsigned
  // subtraction from wrapping.
  if (composed.size() > kLettersNamed) {
    text += " and " + std::to_string(composed.size() - kLettersNamed) + " more";
  }
  return text;
}

// An empty list still returns the opening words.
std::string OnRedrawnText(const std::vector<quib::ComposedLetter>& letters) {
  std::string text = "drawn from the font file, their base drawn anew: ";
  for (std::size_t i = 0; i < letters.size() && i < kLettersNamed; ++i) {
    if (i > 0) text += ", ";
    quib::AppendUtf8(letters[i].character, text);
    text += " (";
    quib::AppendUtf8(letters[i].base, text);
    text += ")";
  }
  if (letters.size() > kLettersNamed) {
    text += " and " + std::to_string(letters.size() - kLettersNamed) + " more";
  }
  return text;
}

}  // namespace quibconv
