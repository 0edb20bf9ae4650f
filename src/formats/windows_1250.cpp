/*
 * Converts Windows-1250 bytes to UTF-8 from a single table. The converter is handed to libxml2,
 * which calls it while parsing, and DecodeWindows1250 calls it directly on a string, so both ways
 * agree on the characters and on which bytes are undefined. Registration has to come before a
 * parse that relies on it; decoding a string needs none.
 */
#include "formats/windows_1250.h"

#include <libxml/encoding.h>

#include <algorithm>
#include <cstdint>

#include "formats/ascii.h"

namespace quib {

namespace {

// The characters of bytes 0x80 to 0xFF; 0 where the encoding defines none.
constexpr std::uint16_t kUpperHalf[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// libxml2's input converter: as many whole characters as fit, *inlen and *outlen set to what was
// read and written; -2 at an undefined byte, with what came before it converted.
int Windows1250ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const unsigned char* const in_end = in + *inlen;
  const unsigned char* const in_start = in;
  unsigned char* const out_start = out;
  unsigned char* const out_end = out + *outlen;
  int result = 0;
  for (; in < in_end; ++in) {
    // The table starts at byte 0x80: byte 0x8A reads entry 10, U+0160.
    const std::uint16_t character = *in < 0x80 ? *in : kUpperHalf[*in - 0x80];
    // A 0 from the table means undefined, but a NUL byte also gives 0 and is a character of its
    // own, so the byte itself is looked at too.
    if (character == 0 && *in != 0) {
      result = -2;
      break;
    }
    // No entry is above 0x2122, so three bytes are enough. U+0160 takes two, 0xC5 0xA0.
    const int size = character < 0x80 ? 1 : character < 0x800 ? 2 : 3;
    // Stops before a character that would not fit whole, leaving it uncounted in *inlen so that a
    // later call can begin with it.
    if (out_end - out < size) break;
    if (size == 1) {
      *out++ = static_cast<unsigned char>(character);
    } else if (size == 2) {
      *out++ = static_cast<unsigned char>(0xC0 | character >> 6);
      *out++ = static_cast<unsigned char>(0x80 | (character & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xE0 | character >> 12);
      *out++ = static_cast<unsigned char>(0x80 | (character >> 6 & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (character & 0x3F));
    }
  }
  *inlen = static_cast<int>(in - in_start);
  *outlen = static_cast<int>(out - out_start);
  return result == 0 ? *outlen : result;
}

}  // namespace

bool IsWindows1250(std::string_view encoding) {
  return EqualIgnoringAsciiCase(encoding, "windows-1250") ||
         EqualIgnoringAsciiCase(encoding, "cp1250");
}

bool DecodeWindows1250(std::string_view bytes, std::string& text) {
  // A character takes at most three bytes, so 256 input bytes fit whatever they are. Each round
  // therefore reads its whole piece or fails, and the loop moves on.
  unsigned char out[3 * 256];
  for (std::size_t at = 0; at < bytes.size();) {
    int in_length = static_cast<int>(std::min<std::size_t>(bytes.size() - at, 256));
    int out_length = sizeof out;
    const int result = Windows1250ToUtf8(
        out, &out_length, reinterpret_cast<const unsigned char*>(bytes.data() + at), &in_length);
    // Appended before the result is looked at, since the converter sets both lengths on failure
    // too and the text before the undefined byte is to be kept.
    text.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(out_length));
    if (result < 0) return false;
    at += static_cast<std::size_t>(in_length);
  }
  return true;
}

void RegisterWindows1250Decoder() {
  // The handler registers itself under its name, which libxml2 compares in any letter case; it
  // lives as long as the process.
  xmlNewCharEncodingHandler("windows-1250", Windows1250ToUtf8, nullptr);
  xmlAddEncodingAlias("windows-1250", "cp1250");
}

}  // namespace quib
