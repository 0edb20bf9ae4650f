#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game_font/characters_in_texts.h"
#include "game_font/font_faults.h"

namespace quibconv {

// What check found of one font.
struct FontCheck {
  std::string file;                  // as given, not escaped
  std::optional<std::string> error;  // the font could not be read: the message as printed
  bool missing_counted = false;      // texts or a set were checked, and every text was read
  std::vector<quib::MissingCharacter> missing;  // in code order
  std::vector<quib::FontFault> faults;
};

// What check found: the texts read (or a set checked in their place), then each font.
struct CheckReport {
  std::vector<std::string> texts;         // in the order read; MissingCharacter::text counts here
  std::optional<std::string> text_error;  // the last text could not be read: the message
  bool from_set = false;                  // --chars: no occurrences or places to tell
  std::vector<FontCheck> fonts;
};

// For people: each font's name, then what it lacks, block by block, each character with how
// often and where first it occurs ("strings/cs.txt:12:7"), "N characters missing (M
// occurrences)", then its faults. A blank line between fonts.
void PrintCheckText(std::ostream& out, const CheckReport& report);

// For scripts: the same as one JSON document, with info --json's conventions (a name that is not
// UTF-8 also given as its bytes, a font that could not be read as its "file" and "error").
void PrintCheckJson(std::ostream& out, const CheckReport& report);

}  // namespace quibconv
