#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace quib {

// The byte order of both binary formats, the container and the DDS header: every field is a 32-bit
// word, signed two's complement, least significant byte first, read and written through this one
// pair of helpers.
inline std::int32_t ReadInt32LE(const unsigned char* bytes) {
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

inline void WriteInt32LE(unsigned char* bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  bytes[0] = static_cast<unsigned char>(bits);
  bytes[1] = static_cast<unsigned char>(bits >> 8);
  bytes[2] = static_cast<unsigned char>(bits >> 16);
  bytes[3] = static_cast<unsigned char>(bits >> 24);
}

// A record of words, one after another in the order its Words() lists them.
template <class Record>
Record DecodeRecord(const unsigned char* bytes) {
  Record record;
  std::apply(
      [&](auto&... word) {
        std::size_t at = 0;
        ((word = ReadInt32LE(bytes + at), at += 4), ...);
      },
      record.Words());
  return record;
}

template <class Record>
void EncodeRecord(Record record, unsigned char* bytes) {
  std::apply(
      [&](auto&... word) {
        std::size_t at = 0;
        ((WriteInt32LE(bytes + at, word), at += 4), ...);
      },
      record.Words());
}

}  // namespace quib
