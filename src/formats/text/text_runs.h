#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/text/text_place.h"

namespace quib {

// Takes the characters a text asks a font to draw, a run at a time: characters that follow one
// another on one line of the file, the first at place and each next one a column further on.
class TextCharacterSink {
 public:
  virtual ~TextCharacterSink() = default;
  virtual void Run(std::u32string_view characters, TextPlace place) = 0;
};

// Gathers the characters a text shows, one at a time, into runs for a sink. A line break or a tab
// is no character to draw, whichever way the text wrote it, and is passed over here.
class TextRuns {
 public:
  // A run handed to the sink is at most this long, so a text with no line breaks costs no more.
  static constexpr std::size_t kLongestRun = 4096;

  explicit TextRuns(TextCharacterSink& sink) : sink_(sink) {}

  void Draw(char32_t character, TextPlace place) {
    if (character == U'\n' || character == U'\r' || character == U'\t') return;
    if (!run_.empty() &&
        (place.line != run_place_.line || place.column != run_place_.column + run_.size() ||
         run_.size() == kLongestRun)) {
      Flush();
    }
    if (run_.empty()) run_place_ = place;
    run_ += character;
  }

  // Hands the run gathered so far to the sink.
  void Flush() {
    if (run_.empty()) return;
    sink_.Run(run_, run_place_);
    run_.clear();
  }

 private:
  TextCharacterSink& sink_;
  std::u32string run_;
  TextPlace run_place_;
};

}  // namespace quib
