#pragma once

#include <cstdint>
#include <string>

#include "formats/text/text_syntax.h"

namespace quib {

// A gettext catalogue (.po): only its msgstr texts are the translation, each plural form's
// included. Its msgid and msgctxt texts are the language translated from, its header entry (an
// empty msgid without a context: Project-Id-Version, Last-Translator and the like) no game shows,
// and comments, obsolete entries (#~) among them, are no text. A string's C escapes are read.
class GettextCatalogue : public TextSyntax {
 public:
  explicit GettextCatalogue(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override;
  void Finish(TextPlace place) override;

 private:
  enum class State {
    kLineStart,
    kComment,
    kKeyword,
    kBetweenStrings,
    kString,
    kEscape,
    kNumericEscape,
  };

  void EndKeyword();
  void EndNumericEscape();

  TextDrawing& drawing_;
  // Where on its line the reading is, the keyword being read or last read, and whether that
  // keyword's strings are the translation.
  State state_ = State::kLineStart;
  std::string keyword_;
  TextPlace keyword_place_;
  bool strings_count_ = false;
  bool any_keyword_ = false;
  // The entry being read: whether it has a context, and whether its msgid was given and is empty
  // so far, which together tell its header.
  bool entry_has_context_ = false;
  bool in_msgid_ = false;
  bool msgid_given_ = false;
  bool msgid_empty_ = true;
  // An escape: where it began, and a numeric one's value and digits so far.
  TextPlace escape_place_;
  std::uint32_t numeric_escape_ = 0;
  int numeric_escape_digits_ = 0;
  bool hexadecimal_escape_ = false;
};

}  // namespace quib
