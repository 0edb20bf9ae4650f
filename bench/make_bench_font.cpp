// Writes a synthetic container for the benchmark:
//   make-bench-font OUT.quib GLYPHS KERNINGS TEXTURE_BYTES
// The values vary from record to record (negative ones included) so that the descriptor has the
// text lengths of a real font; the texture is pseudo-random, so no file system can compress it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "formats/container/container.h"

namespace {

template <class Record>
void Put(std::ofstream& out, const Record& record) {
  unsigned char bytes[Record::kSize];
  quib::EncodeRecord(record, bytes);
  out.write(reinterpret_cast<const char*>(bytes), Record::kSize);
}

void PutTexture(std::ofstream& out, std::uint64_t length) {
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  while (length > 0) {
    for (auto& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(length, block.size() * 8));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(count));
    length -= count;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make-bench-font OUT.quib GLYPHS KERNINGS TEXTURE_BYTES\n");
    return 2;
  }
  const std::int32_t glyphs = std::atoi(argv[2]);
  const std::int32_t kernings = std::atoi(argv[3]);
  const std::uint64_t texture = std::strtoull(argv[4], nullptr, 10);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);

  quib::SizeChunk size;
  size.size = 32;
  size.scaleW = size.scaleH = 4096;
  size.p = 1;
  size.ddsChunkOffset = 64 + 40 * glyphs + 12 * kernings;
  Put(out, quib::FileHeader{});
  Put(out, size);
  Put(out, quib::GlyphTableHeader{quib::kTagCcnt, glyphs});
  for (std::int32_t i = 0; i < glyphs; ++i) {
    Put(out, quib::GlyphRecord{i, (i * 37) % 4096, (i / 128) * 32 % 4096, 20 + i % 13, 28 + i % 5,
                               -(i % 4), 3 + i % 7, 18 + i % 9, i % 3, 15});
  }
  Put(out, quib::KerningTableHeader{quib::kTagKern, kernings});
  for (std::int32_t i = 0; i < kernings; ++i) {
    Put(out, quib::KerningRecord{i % glyphs, (i * 7919) % glyphs, -(i % 6)});
  }
  quib::TextureChunk chunk;
  chunk.scaleW = chunk.scaleH = 4096;
  chunk.ddsDataLength = static_cast<std::int32_t>(texture);
  Put(out, chunk);
  PutTexture(out, texture);
  const unsigned char end[4] = {'d', 'n', 'e', 'q'};
  out.write(reinterpret_cast<const char*>(end), 4);
  return out ? 0 : 1;
}
