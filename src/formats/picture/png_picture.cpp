#include "formats/picture/png_picture.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "formats/messages.h"
#include "formats/picture/png_picture_samples.h"

namespace quib {

namespace {

// Chunks other than the pixels (text, profiles) are skipped, but libspng holds one while it
// checks it: a damaged length must not make it allocate gigabytes.
constexpr std::size_t kLargestChunk = 16 << 20;
constexpr std::size_t kChunkCache = 64 << 20;
// Deflate shrinks data at most about 1032 times.
constexpr std::uint64_t kLargestDeflateRatio = 1032;

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// What a stream callback met: an exception of the caller's own (a read or write error) travels
// around libspng's C code and is thrown again once it has returned.
struct StreamState {
  const ByteReader* read = nullptr;
  std::span<const unsigned char> signature;  // read already, handed to libspng first
  const ByteWriter* write = nullptr;
  std::exception_ptr failure;
};

int ReadFromStream(spng_ctx*, void* user, void* data, std::size_t length) {
  auto& state = *static_cast<StreamState*>(user);
  try {
    auto* bytes = static_cast<unsigned char*>(data);
    const std::size_t early = std::min(length, state.signature.size());
    std::memcpy(bytes, state.signature.data(), early);
    state.signature = state.signature.subspan(early);
    bytes += early;
    length -= early;
    while (length > 0) {
      const std::size_t got = (*state.read)(bytes, length);
      if (got == 0) return SPNG_IO_EOF;
      bytes += got;
      length -= got;
    }
    return 0;
  } catch (...) {
    state.failure = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

int WriteToStream(spng_ctx*, void* user, void* data, std::size_t length) {
  auto& state = *static_cast<StreamState*>(user);
  try {
    (*state.write)(static_cast<const unsigned char*>(data), length);
    return 0;
  } catch (...) {
    state.failure = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

// Reads the signature: a file that is something else is named as such, however short it is.
std::array<unsigned char, kPngSignature.size()> ReadSignature(const ByteReader& read) {
  std::array<unsigned char, kPngSignature.size()> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t more = read(bytes.data() + got, bytes.size() - got);
    if (more == 0) break;
    got += more;
  }
  if (!std::equal(bytes.begin(), bytes.begin() + got, kPngSignature.begin())) {
    throw Exception(InvalidPngMessage(kPngWithoutSignature));
  }
  if (got < bytes.size()) throw Exception(InvalidPngMessage(kPngCutShort));
  return bytes;
}

[[noreturn]] void Fail(const StreamState& state, int error) {
  if (state.failure) std::rethrow_exception(state.failure);
  if (error == SPNG_EMEM) throw std::bad_alloc();
  if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) {
    throw Exception(PictureTooLargeMessage(kLargestPictureSide));
  }
  throw Exception(InvalidPngMessage(error == SPNG_IO_EOF ? kPngCutShort : spng_strerror(error)));
}

void Check(const StreamState& state, int error) {
  if (error != 0) Fail(state, error);
}

Context NewContext(int flags) {
  Context context(spng_ctx_new(flags));
  if (!context) throw std::bad_alloc();
  return context;
}

std::uint64_t RawImageBytes(const spng_ihdr& header) {
  static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
  const std::uint64_t bits_per_pixel =
      std::uint64_t{header.bit_depth} * kChannels[header.color_type < 7 ? header.color_type : 0];
  return (header.width * bits_per_pixel + 7) / 8 * header.height;
}

// The palette with its transparency, and the transparent colour, as the samples' form needs them.
PngSamples SamplesOf(spng_ctx* png, const spng_ihdr& header) {
  PngSamples samples;
  samples.colour_type = header.color_type;
  samples.bit_depth = header.bit_depth;
  spng_trns transparency{};
  const bool has_transparency = spng_get_trns(png, &transparency) == 0;
  spng_plte palette{};
  if (header.color_type == SPNG_COLOR_TYPE_INDEXED && spng_get_plte(png, &palette) == 0) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      const spng_plte_entry entry = i < palette.n_entries ? palette.entries[i] : spng_plte_entry{};
      const bool see_through = has_transparency && i < transparency.n_type3_entries;
      samples.palette[i] = {entry.red, entry.green, entry.blue,
                            see_through ? transparency.type3_alpha[i] : std::uint8_t{255}};
    }
  }
  if (has_transparency && header.color_type == SPNG_COLOR_TYPE_GRAYSCALE) {
    samples.transparent = std::array<std::uint16_t, 3>{transparency.gray, 0, 0};
  } else if (has_transparency && header.color_type == SPNG_COLOR_TYPE_TRUECOLOR) {
    samples.transparent =
        std::array<std::uint16_t, 3>{transparency.red, transparency.green, transparency.blue};
  }
  return samples;
}

}  // namespace

struct PngReader::Decoder {
  std::array<unsigned char, 8> signature{};
  StreamState state;
  Context context;
  spng_ihdr header{};
  std::uint64_t source_size = 0;
  bool started = false;
  std::uint32_t next_row = 0;
  // An interlaced picture, whole: rows in the file's own form when that is smaller, else RGBA.
  std::vector<unsigned char> interlaced;
  std::optional<PngSamples> samples;  // when the rows are in the file's own form
  std::size_t interlaced_row_bytes = 0;

  void Check(int error) const { quib::Check(state, error); }

  void Start() {
    started = true;
    if (header.interlace_method == SPNG_INTERLACE_NONE) {
      // Rows arrive in order: none is held.
      Check(spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGBA8,
                              SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
      return;
    }
    // Each pass fills every row a little, so all rows are held until the last pass; the file
    // must at least be large enough to hold them compressed.
    if (RawImageBytes(header) / kLargestDeflateRatio > source_size) Fail(state, SPNG_IO_EOF);
    const bool own_form = PngSamples::SmallerThanRgba(header.color_type, header.bit_depth);
    const int format = own_form ? SPNG_FMT_RAW : SPNG_FMT_RGBA8;
    Check(spng_decode_image(context.get(), nullptr, 0, format,
                            (own_form ? 0 : SPNG_DECODE_TRNS) | SPNG_DECODE_PROGRESSIVE));
    if (own_form) samples = SamplesOf(context.get(), header);
    interlaced_row_bytes = own_form ? static_cast<std::size_t>(samples->RowBytes(header.width))
                                    : std::size_t{header.width} * 4;
    // Zeroed: libspng adds the passes' narrow samples into their bytes.
    interlaced.assign(interlaced_row_bytes * header.height, 0);
    spng_row_info row{};
    for (int error = 0; error == 0;) {
      error = spng_get_row_info(context.get(), &row);
      if (error == SPNG_EOI) break;
      Check(error);
      error = spng_decode_row(context.get(), &interlaced[row.row_num * interlaced_row_bytes],
                              interlaced_row_bytes);
      if (error != 0 && error != SPNG_EOI) Fail(state, error);
    }
  }
};

PngReader::PngReader(const ByteReader& read, std::uint64_t source_size)
    : decoder_(std::make_unique<Decoder>()) {
  Decoder& d = *decoder_;
  d.signature = ReadSignature(read);
  d.state = StreamState{.read = &read, .signature = d.signature};
  d.source_size = source_size;
  d.context = NewContext(0);
  spng_ctx* png = d.context.get();
  d.Check(spng_set_image_limits(png, kLargestPictureSide, kLargestPictureSide));
  d.Check(spng_set_chunk_limits(png, kLargestChunk, kChunkCache));
  // The checksum of every chunk, the pixels' included, is checked: a damaged file is refused.
  d.Check(spng_set_crc_action(png, SPNG_CRC_ERROR, SPNG_CRC_ERROR));
  d.Check(spng_set_png_stream(png, ReadFromStream, &d.state));
  d.Check(spng_get_ihdr(png, &d.header));
}

PngReader::~PngReader() = default;

std::uint32_t PngReader::Width() const { return decoder_->header.width; }
std::uint32_t PngReader::Height() const { return decoder_->header.height; }

void PngReader::ReadRow(std::span<unsigned char> row) {
  Decoder& d = *decoder_;
  QUIB_ASSERT(d.next_row < d.header.height && row.size() >= std::size_t{d.header.width} * 4);
  if (!d.started) d.Start();
  const std::uint32_t y = d.next_row++;
  if (d.header.interlace_method == SPNG_INTERLACE_NONE) {
    const int error = spng_decode_row(d.context.get(), row.data(), row.size());
    // The last row ends the image.
    if (error != (d.next_row == d.header.height ? SPNG_EOI : 0)) Fail(d.state, error);
    return;
  }
  const std::span<const unsigned char> held(&d.interlaced[y * d.interlaced_row_bytes],
                                            d.interlaced_row_bytes);
  if (d.samples) {
    d.samples->ToRgba(held, d.header.width, row);
  } else {
    std::copy(held.begin(), held.end(), row.begin());
  }
  if (d.next_row == d.header.height) std::vector<unsigned char>().swap(d.interlaced);
}

void PngReader::Finish() {
  Decoder& d = *decoder_;
  QUIB_ASSERT(d.next_row == d.header.height);
  d.Check(spng_decode_chunks(d.context.get()));
}

RgbaPicture ReadPng(const ByteReader& read, std::uint64_t source_size,
                    const PictureSizeCheck& check_size) {
  PngReader reader(read, source_size);
  if (check_size) check_size(reader.Width(), reader.Height());
  RgbaPicture picture{reader.Width(), reader.Height(), {}};
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  // The picture grows as its rows arrive: a header that claims more than the file holds costs
  // no more memory than the file's rows.
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    picture.pixels.resize(picture.pixels.size() + row_bytes);
    reader.ReadRow(std::span(picture.pixels).last(row_bytes));
  }
  reader.Finish();
  return picture;
}

struct PngWriter::Encoder {
  StreamState state;
  Context context = NewContext(SPNG_CTX_ENCODER);
  std::uint32_t width = 0, height = 0, next_row = 0;
};

PngWriter::PngWriter(std::uint32_t width, std::uint32_t height, const ByteWriter& write)
    : encoder_(std::make_unique<Encoder>()) {
  Encoder& e = *encoder_;
  e.state.write = &write;
  e.width = width;
  e.height = height;
  spng_ctx* png = e.context.get();
  Check(e.state, spng_set_png_stream(png, WriteToStream, &e.state));
  // The Paeth filter alone, not the best of five for every row: on a 2048 x 2048 atlas the file
  // is 4% larger and written in a third of the time (0.38 s against 1.05 s), so unpack --png
  // keeps up with ImageMagick's decoding.
  Check(e.state, spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_PAETH));
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  Check(e.state, spng_set_ihdr(png, &header));
  Check(e.state, spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG,
                                   SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
}

PngWriter::~PngWriter() = default;

void PngWriter::WriteRow(std::span<const unsigned char> row) {
  Encoder& e = *encoder_;
  QUIB_ASSERT(e.next_row < e.height && row.size() == std::size_t{e.width} * 4);
  const int error = spng_encode_row(e.context.get(), row.data(), row.size());
  // The last row ends the image, and the end chunk follows.
  if (error != (++e.next_row == e.height ? SPNG_EOI : 0)) Fail(e.state, error);
}

void WritePng(const RgbaPicture& picture, const ByteWriter& write) {
  PngWriter writer(picture.width, picture.height, write);
  const std::size_t row_bytes = std::size_t{picture.width} * 4;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    writer.WriteRow(std::span(picture.pixels).subspan(y * row_bytes, row_bytes));
  }
}

}  // namespace quib
