/*
 * Builds the text that reports a descriptor as too large or as failing to parse. For a parse
 * failure the document is first turned into UTF-8, only as far as the failing line when it has to
 * be converted, and then the start of that line is cut out and put after the reason and the line
 * number. Trouble with the text does not raise an error here: a missing line or bytes that do not
 * decode just leave the excerpt short or empty.
 */
#include "formats/parse_error_message.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>

namespace quib {

namespace {

constexpr std::size_t kExcerptCharacters = 40;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Reads the first byte unchecked, so text must not be empty; LineExcerpt tests end against the
  // size before it calls.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms, and leads above F4
  // because they would pass 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte)) return 0;
    code = code << 6 | (byte & 0x3F);
  }
  // A code that fits a shorter sequence is refused: E0 80 80 gives code 0, below 0x800.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

std::size_t CountLineFeeds(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool IsUtf8(const std::string& encoding) {
  return encoding.empty() || ::strcasecmp(encoding.c_str(), "UTF-8") == 0 ||
         ::strcasecmp(encoding.c_str(), "UTF8") == 0;
}

// The document as UTF-8, decoded from its first byte until line `line` is complete, the bytes
// run out or one does not decode. Unknown encodings give the bytes as they are.
std::string DecodeThroughLine(std::string_view document, const std::string& encoding, int line) {
  if (IsUtf8(encoding)) return std::string(document);
  const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(document);

  const std::size_t wanted_line_feeds = static_cast<std::size_t>(std::max(line, 1));
  std::string text;
  char* in = const_cast<char*>(document.data());
  std::size_t in_left = document.size();
  char chunk[16 * 1024];
  while (in_left > 0 && CountLineFeeds(text) < wanted_line_feeds) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    const std::size_t result = ::iconv(converter, &in, &in_left, &out, &out_left);
    // Appended before the result is looked at, so that what was converted ahead of a bad byte
    // still reaches the excerpt.
    text.append(chunk, static_cast<std::size_t>(out - chunk));
    // E2BIG only means that the chunk is full: in and in_left have moved on, and the next turn
    // resumes there with an empty chunk.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) break;  // undecodable
  }
  ::iconv_close(converter);
  return text;
}

}  // namespace

std::string LineExcerpt(std::string_view text, int line) {
  // Left in, the mark would use up one of the first line's 40 characters.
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
    // Moves by whole sequences, so the cut does not split a character.
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string TooLargeMessage(std::uint64_t size) {
  return "The descriptor is too large to parse: " + std::to_string(size) + " bytes, at most " +
         std::to_string(kMaxDescriptorSize);
}

std::string ParseErrorMessage(std::string_view reason, int line, std::string_view document,
                              const std::string& encoding) {
  std::string message(reason);
  message += "\r\nLine: ";
  message += std::to_string(line);
  message += "\r\n";
  message += LineExcerpt(DecodeThroughLine(document, encoding, line), line);
  return message;
}

}  // namespace quib
