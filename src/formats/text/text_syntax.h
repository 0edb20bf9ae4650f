#pragma once

#include <memory>

#include "formats/text/text_place.h"

namespace quib {

// Where a syntax puts each character its text asks a font to draw. A line break or a tab is no
// character to draw and is passed over here, whichever way the text wrote it.
class TextDrawing {
 public:
  virtual ~TextDrawing() = default;
  virtual void Draw(char32_t character, TextPlace place) = 0;
};

// How one kind of text file holds the characters it shows: which of them a reader sees (all of
// them, or only the translations and values) and the escapes that stand for them. It is given the
// text's characters one at a time, already decoded from the file's bytes, and draws what counts.
// What the kind's syntax does not allow throws Exception at its place (FailAt).
class TextSyntax {
 public:
  virtual ~TextSyntax() = default;
  // The text's next character, at its place. A line break of any kind (LF, CR LF, CR) comes as
  // one U'\n', at the place after its line's last character. A NUL never comes.
  virtual void Take(char32_t character, TextPlace place) = 0;
  // The end of the text, at the place after its last character; what is still open throws.
  virtual void Finish(TextPlace place) = 0;
};

}  // namespace quib
