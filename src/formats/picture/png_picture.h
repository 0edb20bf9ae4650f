#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quib {

// A picture as editors see it: width x height pixels of 8-bit red, green, blue and alpha, row
// after row from the top, with nothing between the rows.
struct RgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> pixels;  // width * height * 4 bytes
};

// The widest and tallest texture a graphics card takes (Direct3D 11's limit); nothing larger is
// read or written as a picture, so no header can ask for more than 1 GiB of pixels.
inline constexpr std::uint32_t kLargestPictureSide = 16384;

// The eight bytes every PNG file begins with.
inline constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                               '\r', '\n', 0x1A, '\n'};

// Whether bytes, a file's first ones, begin with the PNG signature.
inline bool StartsWithPngSignature(std::span<const unsigned char> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

// Reads up to count bytes into data; returns how many arrived, fewer only at the end. May throw.
using ByteReader = std::function<std::size_t(unsigned char* data, std::size_t count)>;
// Takes count bytes. May throw.
using ByteWriter = std::function<void(const unsigned char* data, std::size_t count)>;
// Told the picture's size once the header is read, before its pixels are: throws to refuse it.
using PictureSizeCheck = std::function<void(std::uint32_t width, std::uint32_t height)>;

// A PNG file of any colour type and depth (palette, grey, 16-bit, with or without transparency)
// read a row at a time as 8-bit RGBA, so that a picture costs one row, not its whole size. Throws
// Exception ("Error - Invalid PNG file, ...") for what is not a PNG or is damaged or cut short,
// and for a picture larger than kLargestPictureSide a side. source_size, the file's length, bounds
// what an interlaced picture may claim: its rows come in seven passes over the whole picture, so
// it is held whole, at its own depth (or as RGBA when that is smaller), until its last pass.
class PngReader {
 public:
  // Reads the signature and the header, nothing of the pixels. read must outlive the reader.
  PngReader(const ByteReader& read, std::uint64_t source_size);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  std::uint32_t Width() const;
  std::uint32_t Height() const;

  // The next row from the top: Width() * 4 bytes.
  void ReadRow(std::span<unsigned char> row);
  // After the last row: the chunks after the pixels, to the end chunk (a file cut there is
  // damaged too).
  void Finish();

 private:
  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
};

// The whole picture through PngReader; check_size may refuse its size before any pixel is read.
RgbaPicture ReadPng(const ByteReader& read, std::uint64_t source_size,
                    const PictureSizeCheck& check_size = {});

// An 8-bit RGBA PNG file written a row at a time, each handed to write as it is compressed: the
// same bytes as the whole picture written at once. write must outlive the writer.
class PngWriter {
 public:
  PngWriter(std::uint32_t width, std::uint32_t height, const ByteWriter& write);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // The next row from the top, width * 4 bytes; the last one ends the file.
  void WriteRow(std::span<const unsigned char> row);

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

// Writes the picture as an 8-bit RGBA PNG file (PngWriter).
void WritePng(const RgbaPicture& picture, const ByteWriter& write);

}  // namespace quib
