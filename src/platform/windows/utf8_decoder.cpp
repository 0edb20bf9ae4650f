/*
 * Picks a Windows code page from an encoding name at construction, then converts carried bytes to
 * UTF-8 by way of UTF-16. The two UTF-16 byte orders are assembled here, while other code pages go
 * through the system. DecodeCarried returns how many leading bytes it used, so a character cut off
 * at the end can wait for the rest. It uses the converter unchecked, so it needs an encoding that
 * the constructor accepted.
 */
#include "platform/utf8_decoder.h"

#include <windows.h>

#include <cctype>
#include <string_view>

#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

// Lets spellings share one comparison: "UTF-16LE" and "utf_16le" both become "utf16le".
std::string Canonical(const std::string& encoding) {
  std::string name;
  for (char c : encoding) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// The Windows code page of an encoding name a descriptor may declare; 0 for none, 1200 and 1201
// for UTF-16 in its two byte orders (decoded here, as MultiByteToWideChar does not take them).
UINT CodePageOf(const std::string& encoding) {
  const std::string name = Canonical(encoding);
  // Reads the digits after a prefix: "windows1252" gives 1252. A different prefix, no digits or a
  // stray character gives 0, which sends the caller on to its next test.
  const auto number_after = [&](std::string_view prefix) -> UINT {
    if (!name.starts_with(prefix)) return 0;
    UINT value = 0;
    for (char c : name.substr(prefix.size())) {
      if (c < '0' || c > '9') return 0;
      value = value * 10 + static_cast<UINT>(c - '0');
    }
    return value;
  };
  if (name == "utf16" || name == "utf16le" || name == "ucs2") return 1200;
  if (name == "utf16be") return 1201;
  if (name == "usascii" || name == "ascii") return 20127;
  if (const UINT n = number_after("windows")) return n;
  if (const UINT n = number_after("cp")) return n;
  // "ISO-8859-15" gives 15 and so code page 28605.
  if (const UINT n = number_after("iso8859")) return 28590 + n;
  if (name == "latin1") return 28591;
  if (name == "latin2") return 28592;
  return 0;
}

}  // namespace

struct Utf8Decoder::Converter {
  UINT code_page;
};

Utf8Decoder::Utf8Decoder(const std::string& encoding) {
  if (encoding.empty()) return;
  const UINT code_page = CodePageOf(encoding);
  // For any other code page converter_ stays null, as it does for an empty name.
  if (code_page == 1200 || code_page == 1201 || ::IsValidCodePage(code_page)) {
    converter_.reset(new Converter{code_page});
  }
}

Utf8Decoder::~Utf8Decoder() = default;

std::size_t Utf8Decoder::DecodeCarried(std::string& text) {
  std::wstring wide;
  std::size_t used = 0;
  const UINT code_page = converter_->code_page;
  if (code_page == 1200 || code_page == 1201) {
    const bool big_endian = code_page == 1201;
    // Takes whole pairs only: of three bytes, two are used and the last is left over. Big-endian
    // 00 41 and little-endian 41 00 both give 0x0041.
    for (; used + 1 < carried_.size(); used += 2) {
      const auto first = static_cast<unsigned char>(carried_[used]);
      const auto second = static_cast<unsigned char>(carried_[used + 1]);
      wide += static_cast<wchar_t>(big_endian ? first << 8 | second : second << 8 | first);
    }
    // A high surrogate waits for its partner.
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) {
      // Little-endian 3D D8 at the end is 0xD83D, half a character. Converting it alone would lose
      // it, so its two bytes count as unused.
      wide.pop_back();
      used -= 2;
    }
  } else if (!carried_.empty()) {
    // The single-byte code pages a descriptor declares have no character cut in two.
    const int size = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, carried_.data(),
                                           static_cast<int>(carried_.size()), nullptr, 0);
    // The input is not empty here, so a size of zero means failure. Nothing has been added to text
    // yet.
    if (size == 0) {
      stopped_ = true;  // undecodable
      return 0;
    }
    wide.resize(static_cast<std::size_t>(size));
    ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, carried_.data(),
                          static_cast<int>(carried_.size()), wide.data(), size);
    used = carried_.size();
  }
  text += Utf8FromWide(wide);
  return used;
}

}  // namespace quib::platform
