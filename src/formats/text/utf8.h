#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace quib {

// What a UTF-8 text begins with: a well-formed sequence, or where it goes wrong.
struct Utf8Sequence {
  std::size_t length = 0;  // of the well-formed sequence; 0 when the text begins with none
  char32_t code = 0;       // its code point
  // When length is 0: the index of the first byte that cannot stand where it does, or the text's
  // size when the text ends before the sequence does (or is empty).
  std::size_t wrong = 0;
};

// The one UTF-8 decoder. A lead byte says the length; each byte after it must be a continuation
// byte, and the second one's narrower range for some leads rules out, at the byte that shows it,
// an overlong form, a surrogate and anything past U+10FFFF.
inline Utf8Sequence ReadUtf8Sequence(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {.length = 1, .code = lead};
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return {};  // a continuation byte, or a lead only an overlong form or a large code would have
  }
  const unsigned char second_low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char second_high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {.wrong = i};
    const unsigned char low = i == 1 ? second_low : 0x80;
    const unsigned char high = i == 1 ? second_high : 0xBF;
    if (byte(i) < low || byte(i) > high) return {.wrong = i};
    code = code << 6 | (byte(i) & 0x3F);
  }
  return {.length = length, .code = code};
}

// Whether bytes, given in pieces cut anywhere, are well-formed UTF-8 all through.
class Utf8Validation {
 public:
  void Feed(std::string_view piece) {
    std::size_t i = 0;
    while (valid_ && held_count_ > 0 && i < piece.size()) {
      held_[held_count_++] = piece[i++];
      const Utf8Sequence sequence = ReadUtf8Sequence({held_, held_count_});
      if (sequence.length > 0) {
        held_count_ = 0;
      } else if (sequence.wrong < held_count_) {
        valid_ = false;
      }
    }
    while (valid_ && i < piece.size()) {
      const Utf8Sequence sequence = ReadUtf8Sequence(piece.substr(i));
      if (sequence.length > 0) {
        i += sequence.length;
      } else if (sequence.wrong < piece.size() - i) {
        valid_ = false;
      } else {
        held_count_ = piece.size() - i;
        std::copy(piece.begin() + i, piece.end(), held_);
        return;
      }
    }
  }
  // At the end of the bytes: false too when they end inside a character.
  bool Valid() const { return valid_ && held_count_ == 0; }

 private:
  char held_[4] = {};
  std::size_t held_count_ = 0;
  bool valid_ = true;
};

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when there is none (an
// empty text, a stray byte, a sequence cut short, an overlong form, a surrogate, anything past
// U+10FFFF). File names and parser excerpts may hold any bytes; what is shown to the user or
// written as JSON must be valid UTF-8.
inline std::size_t Utf8SequenceLength(std::string_view text) {
  return ReadUtf8Sequence(text).length;
}

// The code points of a UTF-8 text; each byte that begins no well-formed sequence stands for
// U+FFFD, the replacement character.
inline std::u32string Utf8CodePoints(std::string_view text) {
  std::u32string out;
  while (!text.empty()) {
    const Utf8Sequence sequence = ReadUtf8Sequence(text);
    out += sequence.length == 0 ? U'\uFFFD' : sequence.code;
    text.remove_prefix(std::max<std::size_t>(sequence.length, 1));
  }
  return out;
}

// Appends a code point (at most U+10FFFF, no surrogate) to out as UTF-8.
inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace quib
