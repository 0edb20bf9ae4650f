#include "formats/descriptor/parse_error_message.h"

#include <algorithm>

#include "formats/text/ascii.h"
#include "formats/text/utf8.h"
#include "formats/text/windows_code_pages.h"
#include "platform/utf8_decoder.h"

namespace quib {

namespace {

constexpr std::size_t kExcerptCharacters = 40;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether the declaration names UTF-8, or names nothing, which is UTF-8 too.
bool NamesUtf8(const std::string& encoding) {
  return encoding.empty() || EqualIgnoringAsciiCase(encoding, "UTF-8") ||
         EqualIgnoringAsciiCase(encoding, "UTF8");
}

// Decodes the document as the parser did: the Windows code pages from the converter's own
// tables, so that an excerpt stops at the same byte on every system, other encodings with the
// system's converters.
class LineDecoder {
 public:
  explicit LineDecoder(const std::string& encoding)
      : code_page_(WindowsCodePageOf(encoding)),
        system_(NamesUtf8(encoding) || code_page_ ? std::string() : encoding) {}

  bool Stopped() const { return code_page_ ? stopped_ : system_.Stopped(); }
  void Decode(std::string_view bytes, std::string& text) {
    if (!code_page_) {
      system_.Decode(bytes, text);
    } else if (!stopped_) {
      stopped_ = !DecodeWindowsCodePage(*code_page_, bytes, text);
    }
  }

 private:
  std::optional<int> code_page_;
  bool stopped_ = false;
  platform::Utf8Decoder system_;
};

// Line `line` of the document (the first for 0 or less), decoded to UTF-8 and read again from
// the source, as far as an excerpt can need: to its line break, or a few characters' worth more
// than the excerpt takes. Earlier lines are decoded and dropped, so no line is held whole.
std::string LineFromSource(DescriptorSource& document, const std::string& encoding, int line) {
  if (!document.Rewind()) return "";
  constexpr std::size_t kEnough = 4 * kExcerptCharacters + 16;
  LineDecoder decoder(encoding);
  int line_feeds_to_skip = std::max(line, 1) - 1;
  // Line 1 keeps the document's start, byte-order mark included, as LineExcerpt expects it.
  std::string kept;
  std::string decoded;
  char block[64 * 1024];
  while (!decoder.Stopped()) {
    const std::size_t got = document.Read(block, sizeof block);
    if (got == 0) break;
    decoded.clear();
    decoder.Decode(std::string_view(block, got), decoded);
    std::string_view text = decoded;
    while (line_feeds_to_skip > 0 && !text.empty()) {
      const std::size_t line_feed = text.find('\n');
      if (line_feed == std::string_view::npos) {
        text = {};
      } else {
        text.remove_prefix(line_feed + 1);
        --line_feeds_to_skip;
      }
    }
    if (line_feeds_to_skip > 0) continue;
    kept.append(text.substr(0, kEnough - std::min(kEnough, kept.size())));
    if (kept.size() >= kEnough || kept.find('\n') != std::string::npos) break;
  }
  if (line_feeds_to_skip > 0) return "";
  return kept;
}

}  // namespace

std::string LineExcerpt(std::string_view text, int line) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  for (int skipped = 1; skipped < line; ++skipped) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) return "";
    text.remove_prefix(line_feed + 1);
  }
  std::size_t end = 0;
  for (std::size_t characters = 0; characters < kExcerptCharacters && end < text.size();
       ++characters) {
    if (text[end] == '\r' || text[end] == '\n') break;
    const std::size_t length = Utf8SequenceLength(text.substr(end));
    if (length == 0) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string TooLargeMessage(std::uint64_t size, std::string_view document) {
  return "The " + std::string(document) + " is too large to parse: " + std::to_string(size) +
         " bytes, at most " + std::to_string(kMaxDescriptorSize);
}

std::string ParseErrorMessage(std::string_view reason, int line, DescriptorSource& document,
                              const std::string& encoding) {
  std::string message(reason);
  message += "\r\nLine: ";
  message += std::to_string(line);
  message += "\r\n";
  // The line's text starts after a line break, so that only the document's own first line can
  // lose a byte-order mark.
  std::string text = LineFromSource(document, encoding, line);
  if (line > 1) text.insert(0, "\n");
  message += LineExcerpt(text, line > 1 ? 2 : 1);
  return message;
}

}  // namespace quib
