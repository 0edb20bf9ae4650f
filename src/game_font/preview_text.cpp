/*
 * Both readers pass a text through a sink that rebuilds its lines from runs of characters, each
 * run tagged with its line number.
 */
#include "game_font/preview_text.h"

#include <span>

#include "errors/errors.h"
#include "formats/picture/png_picture.h"
#include "formats/text/text_characters.h"
#include "game_font/characters_in_texts.h"
#include "game_font/messages.h"

namespace quib {

namespace {

class PreviewLines : public TextCharacterSink {
 public:
  void Run(std::u32string_view characters, TextPlace place) override {
    // Checked before the lines grow: a text of line breaks alone must not fill memory either.
    characters_ += characters.size();
    if (place.line > kLargestPictureSide || characters_ > kLargestPreviewCharacters) {
      throw Exception(PreviewTextTooLongMessage(kLargestPictureSide, kLargestPreviewCharacters));
    }
    if (lines.size() < place.line) lines.resize(place.line);
    lines[place.line - 1] += characters;
  }

  std::vector<std::u32string> lines;

 private:
  // Summed over the whole text, not per line.
  std::size_t characters_ = 0;
};

}  // namespace

std::vector<std::u32string> ReadPreviewTextFile(const std::filesystem::path& file) {
  return ReportingOutOfMemory([&] {
    PreviewLines text;
    ReadTextCharacters(file, text);
    // A member is not moved implicitly on return; without std::move the lines would be copied.
    return std::move(text.lines);
  });
}

std::vector<std::u32string> PreviewTextOf(std::string_view utf8) {
  return ReportingOutOfMemory([&] {
    PreviewLines text;
    TextCharacterReader reader(TextFileKind::kPlain, text);
    // Views the same bytes as unsigned char, without a copy.
    reader.Feed(std::span(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()));
    reader.Finish();
    return std::move(text.lines);
  });
}

}  // namespace quib
