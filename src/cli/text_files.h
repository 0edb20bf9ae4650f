#pragma once

#include <string>
#include <string_view>

#include "game_font/text_file_kinds.h"

namespace quibconv {

// What a folder of texts given to check -r stands for: the files below it named as a game's
// translations and subtitles are (quib::kTextFileTypes, each read by its own syntax). Not every
// file: such a folder also holds pictures, sounds and fonts, which would each fail as text that
// is not UTF-8. A text under another name is given by its own name, and the report counts the
// texts read, so none passes unseen.
using quib::kTextFileExtensions;

// The extensions for the help: "*.txt, *.po, ...".
inline std::string TextFileExtensionsText() {
  std::string text;
  for (const std::string_view extension : kTextFileExtensions) {
    if (!text.empty()) text += ", ";
    text += "*";
    text += extension;
  }
  return text;
}

}  // namespace quibconv
