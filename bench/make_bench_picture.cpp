// Writes the pictures that cost the most for their size, for the benchmark and the fuzzer's seeds:
//   make-bench-picture noisy-block OUT.png SIDE     one block of 16 noisy colours, repeated
//   make-bench-picture noise OUT.png SIDE           noise of 16 colours and alphas in every block
//   make-bench-picture gradients OUT.png SIDE       16 colours on a line in every block, each
//                                                   block's line its own
//   make-bench-picture one-bit OUT.png SIDE         a 1-bit grey picture: a few bytes a row
//   make-bench-picture one-bit-cut OUT.png SIDE BYTES
//                                                   the same interlaced, and cut short at BYTES
// Each is written with zlib at its best ratio, so a 16384 x 16384 one-bit picture is 32 KiB.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void PutWord(Bytes& bytes, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<unsigned char>(word >> shift));
}

void PutChunk(Bytes& file, const char* type, const Bytes& data) {
  PutWord(file, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  PutWord(file, static_cast<std::uint32_t>(
                    crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

// The scanlines, each with its filter byte (none), as make_row gives them for each pass.
struct Picture {
  std::uint32_t side;
  int bit_depth, colour_type;
  bool interlaced;
};

Bytes Png(const Picture& picture, const auto& make_row) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutWord(header, picture.side);
  PutWord(header, picture.side);
  header.insert(header.end(), {static_cast<unsigned char>(picture.bit_depth),
                               static_cast<unsigned char>(picture.colour_type), 0, 0,
                               static_cast<unsigned char>(picture.interlaced ? 1 : 0)});
  PutChunk(file, "IHDR", header);

  const unsigned channels = picture.colour_type == 6 ? 4 : 1;
  z_stream stream{};
  deflateInit(&stream, 9);
  Bytes compressed;
  std::array<unsigned char, 1 << 16> out{};
  const auto feed = [&](Bytes& row, int flush) {
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = out.size();
      deflate(&stream, flush);
      compressed.insert(compressed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  // Adam7's passes, or the one pass of a picture that is not interlaced.
  const std::array<std::uint32_t, 7> x_start{0, 4, 0, 2, 0, 1, 0}, y_start{0, 0, 4, 0, 2, 0, 1},
      x_step{8, 8, 4, 4, 2, 2, 1}, y_step{8, 8, 8, 4, 4, 2, 2};
  for (int pass = 0; pass < (picture.interlaced ? 7 : 1); ++pass) {
    const std::uint32_t xs = picture.interlaced ? x_start[pass] : 0;
    const std::uint32_t ys = picture.interlaced ? y_start[pass] : 0;
    const std::uint32_t dx = picture.interlaced ? x_step[pass] : 1;
    const std::uint32_t dy = picture.interlaced ? y_step[pass] : 1;
    if (xs >= picture.side || ys >= picture.side) continue;
    const std::uint64_t width = (picture.side - xs + dx - 1) / dx;
    const std::size_t row_bytes = (width * channels * picture.bit_depth + 7) / 8;
    for (std::uint32_t y = ys; y < picture.side; y += dy) {
      Bytes row(1 + row_bytes, 0);
      make_row(y, row.data() + 1, row_bytes);
      feed(row, Z_NO_FLUSH);
    }
  }
  Bytes none;
  feed(none, Z_FINISH);
  deflateEnd(&stream);
  for (std::size_t at = 0; at < compressed.size(); at += 1 << 20) {
    PutChunk(file, "IDAT",
             Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(at),
                   compressed.begin() +
                       static_cast<std::ptrdiff_t>(std::min(compressed.size(), at + (1 << 20)))));
  }
  PutChunk(file, "IEND", {});
  return file;
}

std::uint32_t Random(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: make-bench-picture noisy-block|noise|gradients|one-bit|one-bit-cut OUT.png SIDE "
        "[BYTES]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const auto side = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  Bytes file;
  if (kind == "noisy-block") {
    // Sixteen unrelated colours and alphas: a block that never settles, so each encoding of it
    // costs the most fits.
    std::array<unsigned char, 64> block{};
    std::uint32_t state = 2463534242u;
    for (auto& byte : block) byte = static_cast<unsigned char>(Random(state));
    file = Png({side, 8, 6, false}, [&](std::uint32_t y, unsigned char* row, std::size_t bytes) {
      for (std::size_t x = 0; x < bytes; ++x) row[x] = block[(y % 4) * 16 + x % 16];
    });
  } else if (kind == "noise") {
    // Noise in every block: no two alike, each a full fit of 16 colours.
    std::uint32_t state = 2463534242u;
    file = Png({side, 8, 6, false}, [&](std::uint32_t, unsigned char* row, std::size_t bytes) {
      for (std::size_t x = 0; x < bytes; ++x) row[x] = static_cast<unsigned char>(Random(state));
    });
  } else if (kind == "gradients") {
    // A colour fit's cost grows with a block's distinct colours, and colours on one line are the
    // ones it cannot set aside: every block holds 16 of them, from its own start along its own
    // direction (steps of 1 to 8 a channel, so none repeats), its alpha falling alike.
    std::vector<std::array<int, 8>> lines((side + 3) / 4);
    std::uint32_t state = 2463534242u;
    file = Png({side, 8, 6, false}, [&](std::uint32_t y, unsigned char* row, std::size_t bytes) {
      if (y % 4 == 0) {
        for (auto& line : lines) {
          for (int channel = 0; channel < 4; ++channel) {
            line[channel] = static_cast<int>(Random(state) % 128);
            line[4 + channel] = 1 + static_cast<int>(Random(state) % 8);
          }
        }
      }
      for (std::size_t x = 0; x < bytes / 4; ++x) {
        const std::array<int, 8>& line = lines[x / 4];
        const int step = static_cast<int>((y % 4) * 4 + x % 4);
        for (int channel = 0; channel < 4; ++channel) {
          const int value = line[channel] + step * line[4 + channel];
          row[x * 4 + channel] = static_cast<unsigned char>(channel == 3 ? 255 - value : value);
        }
      }
    });
  } else if (kind == "one-bit" || kind == "one-bit-cut") {
    const bool cut = kind == "one-bit-cut";
    std::uint32_t state = 88172645u;
    // A byte of noise a row keeps the stream from shrinking to nothing, so that the cut file is
    // still long enough for the rows it claims.
    file = Png({side, 1, 0, cut}, [&](std::uint32_t, unsigned char* row, std::size_t bytes) {
      if (cut) row[Random(state) % bytes] = static_cast<unsigned char>(Random(state));
    });
    if (cut) file.resize(std::min<std::size_t>(file.size(), std::strtoul(argv[4], nullptr, 10)));
  } else {
    std::fprintf(stderr, "make-bench-picture: unknown kind %s\n", argv[1]);
    return 2;
  }
  std::ofstream(argv[2], std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return 0;
}
