#include "formats/descriptor/xml_text_characters.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/errors.h"
#include "formats/descriptor/descriptor_parser.h"
#include "formats/text/ascii.h"
#include "formats/text/utf8.h"

namespace quib {

namespace {

// The columns "]]>" takes after a CDATA section.
constexpr std::uint64_t kCDataClosing = 3;

class XmlTextHandler : public DescriptorEventHandler {
 public:
  explicit XmlTextHandler(TextCharacterSink& sink) : runs_(sink) {}

  void AtPlace(int line, int column) override {
    // libxml2 hands each piece of the document over as it finishes it, so a piece begins where
    // the one before it ended.
    start_ = here_;
    here_ = {static_cast<std::uint64_t>(line), static_cast<std::uint64_t>(column)};
  }

  void StartElement(const StartTag& tag) override {
    EndMarkup();
    for (int i = 0; i < tag.AttributeCount(); ++i) {
      ForEachCharacter(tag.AttributeValue(i), [&](char32_t c) { runs_.Draw(c, here_); });
    }
    // A start tag is handed over at its ">", which the parser takes after it.
    ++here_.column;
  }
  void EndElement() override { EndMarkup(); }
  void Comment(std::string_view) override { EndMarkup(); }
  void ProcessingInstruction(std::string_view, std::string_view) override { EndMarkup(); }
  void EndDocument() override {
    EndMarkup();
    runs_.Flush();
  }

  void Characters(std::string_view text) override {
    TextPlace place = start_;
    ForEachCharacter(text, [&](char32_t c) {
      TakeCharacterData(c, place);
      place = c == U'\n' ? TextPlace{place.line + 1, 1} : place.Next();
    });
  }

  // A piece of a CDATA section is handed over where it begins, which the parser passes after it;
  // the last piece is followed by "]]>".
  void CData(std::string_view text) override {
    ShowRun();
    TextPlace place = here_;
    ForEachCharacter(text, [&](char32_t c) {
      runs_.Draw(c, place);
      place = c == U'\n' ? TextPlace{place.line + 1, 1} : place.Next();
    });
    here_ = {place.line, place.column + kCDataClosing};
  }

 private:
  // A run of character data shows once it holds more than white space: then its spaces too.
  void TakeCharacterData(char32_t c, TextPlace place) {
    if (!visible_ && c < 0x80 && IsXmlWhiteSpace(static_cast<char>(c))) {
      if (c == U' ' && !space_waits_) {
        space_waits_ = true;
        space_place_ = place;
      }
      return;
    }
    ShowRun();
    runs_.Draw(c, place);
  }

  void ShowRun() {
    if (!visible_ && space_waits_) runs_.Draw(U' ', space_place_);
    visible_ = true;
  }

  // Markup ends a run of character data.
  void EndMarkup() {
    visible_ = false;
    space_waits_ = false;
  }

  template <class Take>
  static void ForEachCharacter(std::string_view utf8, Take&& take) {
    while (!utf8.empty()) {
      const Utf8Sequence sequence = ReadUtf8Sequence(utf8);
      // libxml2 hands over UTF-8 alone; a stray byte would be its fault, and is passed over.
      const std::size_t length = sequence.length > 0 ? sequence.length : 1;
      if (sequence.length > 0) take(sequence.code);
      utf8.remove_prefix(length);
    }
  }

  TextRuns runs_;
  TextPlace start_;  // where the event being handled began
  TextPlace here_;   // where it ends
  bool visible_ = false;
  bool space_waits_ = false;
  TextPlace space_place_;
};

}  // namespace

void ReadXmlTextCharacters(DescriptorSource& source, TextCharacterSink& sink) {
  XmlTextHandler handler(sink);
  const std::optional<XmlParseFailure> failure = ParseXmlEvents(source, handler, "text");
  if (!failure) return;
  if (failure->line == 0) throw Exception("Error - " + failure->reason);
  FailAt(failure->reason, {static_cast<std::uint64_t>(failure->line),
                           static_cast<std::uint64_t>(std::max(failure->column, 0))});
}

}  // namespace quib
