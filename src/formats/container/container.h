#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "formats/little_endian.h"

// The container NAME.quib: fixed-width records of 32-bit little-endian words, one after another,
// then the texture's bytes after its DDS header and an end marker.
// The records, their fields and the tags keep the names of the game's own file layout (SizeChunk,
// scaleW, u3, pcnt, ddsChunkOffset), as the file names them, so that a reader can hold the code
// against a hex dump.
//
//   FileHeader | SizeChunk | GlyphTableHeader | GlyphRecord x charCount | KerningTableHeader |
//   KerningRecord x kerningCount | TextureChunk | payload (ddsDataLength bytes) | end marker
//
// Every record lists its words in file order through Words(), so that DecodeRecord and
// EncodeRecord read and write them all.
namespace quib {

// Tags are four fixed bytes; read as a little-endian word, their letters spell the name.
inline constexpr std::int32_t kTagQuib = 0x71756962;  // "biuq" in the file
inline constexpr std::int32_t kTagSize = 0x73697A65;  // "ezis"
inline constexpr std::int32_t kTagPcnt = 0x70636E74;  // "tncp"
inline constexpr std::int32_t kTagCcnt = 0x63636E74;  // "tncc"
inline constexpr std::int32_t kTagKern = 0x6B65726E;  // "nrek"
inline constexpr std::int32_t kTagQdds = 0x71646473;  // "sddq"
inline constexpr std::int32_t kTagQend = 0x71656E64;  // "dneq"

inline constexpr std::size_t kTagSizeInBytes = 4;

struct FileHeader {
  std::int32_t magic = kTagQuib;
  std::int32_t u1 = 0;
  static constexpr std::size_t kSize = 8;
  auto Words() { return std::tie(magic, u1); }
};

struct SizeChunk {
  std::int32_t tag = kTagSize;
  std::int32_t size = 0, u3 = 0, u4 = 0, u5 = 0, scaleW = 0, scaleH = 0;
  std::int32_t pcnt = kTagPcnt;
  std::int32_t p = 0;
  std::int32_t ddsChunkOffset = 0;
  static constexpr std::size_t kSize = 40;
  auto Words() { return std::tie(tag, size, u3, u4, u5, scaleW, scaleH, pcnt, p, ddsChunkOffset); }
};

struct GlyphTableHeader {
  std::int32_t tag = kTagCcnt;
  std::int32_t charCount = 0;
  static constexpr std::size_t kSize = 8;
  auto Words() { return std::tie(tag, charCount); }
};

struct GlyphRecord {
  std::int32_t id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0,
               page = 0, chnl = 0;
  static constexpr std::size_t kSize = 40;
  auto Words() { return std::tie(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl); }
};

struct KerningTableHeader {
  std::int32_t tag = kTagKern;
  std::int32_t kerningCount = 0;
  static constexpr std::size_t kSize = 8;
  auto Words() { return std::tie(tag, kerningCount); }
};

struct KerningRecord {
  std::int32_t first = 0, second = 0, amount = 0;
  static constexpr std::size_t kSize = 12;
  auto Words() { return std::tie(first, second, amount); }
};

struct TextureChunk {
  std::int32_t tag = kTagQdds;
  std::int32_t scaleW = 0, scaleH = 0, u1 = 0, size = 0, ddsDataLength = 0;
  static constexpr std::size_t kSize = 24;
  auto Words() { return std::tie(tag, scaleW, scaleH, u1, size, ddsDataLength); }
};

inline constexpr std::size_t kEndMarkerSize = 4;

}  // namespace quib
