#pragma once

#include "formats/text/text_syntax.h"

namespace quib {

// A text whose every character shows (a .txt, a subtitle, a table): no escapes, no markup.
class PlainText : public TextSyntax {
 public:
  explicit PlainText(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override { drawing_.Draw(character, place); }
  void Finish(TextPlace) override {}

 private:
  TextDrawing& drawing_;
};

// A YAML text, read as it stands: every character shows, its keys and markup included, which
// can only ask for more glyphs than the game needs. A backslash is refused: in a double-quoted
// scalar it begins an escape ("\u010D" for č) that this reading does not decode, so it would
// hide a letter the game needs.
class YamlAsItStands : public TextSyntax {
 public:
  explicit YamlAsItStands(TextDrawing& drawing) : drawing_(drawing) {}
  void Take(char32_t character, TextPlace place) override;
  void Finish(TextPlace) override {}

 private:
  TextDrawing& drawing_;
};

}  // namespace quib
