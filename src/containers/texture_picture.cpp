/*
 * Moves pixels between DXT5 or other DDS payloads and PNG pictures through buffers of one row of
 * blocks, allocated once and reused. When encoding, an earlier texture of the same size may be
 * read in step with the picture, so that unchanged blocks can be kept; finding none only means
 * that every block is encoded. Files are read from their current position, so headers must be
 * consumed before the payload functions run.
 */
#include "containers/texture_picture.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "containers/dds_file.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "formats/container/container_layout.h"
#include "formats/picture/dds.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

// Compares before subtracting, so neither a wrapped difference nor an overflowing offset + length
// can pass. With offset 128 and length 1000, a size of 1128 is enough, 1127 is not, and 100 fails
// the first test.
bool HoldsPayload(const InputFile& file, std::uint64_t offset, std::uint64_t length) {
  const std::uint64_t size = file.Size();
  return size >= offset && size - offset >= length;
}

// The earlier texture only lends blocks: one that cannot be read lends none, and the picture is
// encoded whole, as if it were missing. Its faults are the old file's, not this conversion's.
template <class Open>
TextureToLend OpenIfItLends(Open open) {
  // Only the project's Exception means "lends nothing"; another type, such as std::bad_alloc, goes
  // on to the caller.
  try {
    return open();
  } catch (const Exception&) {
    return nullptr;
  }
}

TextureToLend DdsTextureToLend(const std::filesystem::path& path, std::uint32_t width,
                               std::uint32_t height) {
  return OpenIfItLends([&]() -> TextureToLend {
    auto file = std::make_unique<InputFile>(path);
    const DdsTextureLayout layout = ReadDdsFileHeader(*file).layout;
    // The size must match exactly, since blocks are matched by position: another width would pair
    // each block with pixels from elsewhere in the picture.
    if (!layout.compressed || layout.blocks != BlockFormat::kDxt5 || layout.width != width ||
        layout.height != height) {
      return nullptr;
    }
    return file;
  });
}

TextureToLend ContainerTextureToLend(const std::filesystem::path& path, std::uint32_t width,
                                     std::uint32_t height) {
  return OpenIfItLends([&]() -> TextureToLend {
    auto file = std::make_unique<InputFile>(path);
    ContainerReader reader(*file);
    const TextureChunk texture = CheckContainer(reader).texture;
    // DXT5 takes 16 bytes for each 4 x 4 block, so 256 x 128 needs 64 * 32 * 16 = 32768 bytes. A
    // longer payload is accepted, as the encoder reads just this much from its start. Position()
    // is the payload's offset only after CheckContainer has read what precedes it.
    const std::uint64_t length = BlockPayloadLength(width, height, BlockFormat::kDxt5);
    if (texture.scaleW != static_cast<std::int64_t>(width) ||
        texture.scaleH != static_cast<std::int64_t>(height) ||
        static_cast<std::uint64_t>(texture.ddsDataLength) < length ||
        !HoldsPayload(*file, file->Position(), length)) {
      return nullptr;
    }
    return file;
  });
}

}  // namespace

TextureToLend FindTextureToLend(const std::filesystem::path& dds,
                                const std::filesystem::path& container, std::uint32_t width,
                                std::uint32_t height) {
  // The file changed last is tried first and the other is the fallback, so each is opened at most
  // once.
  const bool container_first = ChangedAfter(container, dds);
  if (container_first) {
    if (TextureToLend lent = ContainerTextureToLend(container, width, height)) return lent;
  }
  if (TextureToLend lent = DdsTextureToLend(dds, width, height)) return lent;
  return container_first ? nullptr : ContainerTextureToLend(container, width, height);
}

TextureToLend FindTextureToLend(const std::filesystem::path& dds, std::uint32_t width,
                                std::uint32_t height) {
  return DdsTextureToLend(dds, width, height);
}

void EncodePictureAsDxt5(PngReader& picture, TextureToLend earlier, const ByteWriter& write,
                         const ProgressReport& progress) {
  const std::uint32_t width = picture.Width();
  const std::uint32_t height = picture.Height();
  CheckTextureSides(width, height);
  const std::size_t row_bytes = std::size_t{width} * 4;
  std::vector<unsigned char> rows(kBlockSide * row_bytes);
  std::vector<unsigned char> blocks(BlockRowBytes(width, BlockFormat::kDxt5));
  // Stays empty without a lender; otherwise it holds one row of blocks, the same size as the row
  // being encoded.
  std::vector<unsigned char> lent(earlier ? blocks.size() : 0);
  BlockEncoder encoder(width, height);
  // Each pass reads one row of blocks from the earlier texture, which keeps it level with y. After
  // a short read the lender is dropped for good, and the remaining rows are encoded from the
  // picture alone.
  for (std::uint32_t y = 0; y < height; y += kBlockSide) {
    const std::uint32_t count = std::min(kBlockSide, height - y);
    for (std::uint32_t row = 0; row < count; ++row) {
      picture.ReadRow(std::span(rows).subspan(row * row_bytes, row_bytes));
    }
    // A texture that changed since it was checked lends no more.
    if (earlier && earlier->Read(lent.data(), lent.size()) < lent.size()) earlier.reset();
    // An empty span tells the encoder that nothing is lent for this row. Only count rows are
    // passed, so rows left in the buffer by the previous pass are not encoded at the bottom edge.
    encoder.EncodeBlockRow(
        std::span(rows).first(count * row_bytes),
        earlier ? std::span<const unsigned char>(lent) : std::span<const unsigned char>(), blocks);
    write(blocks.data(), blocks.size());
    if (progress) progress(y + count, height);
  }
  // Closed here, not at scope exit, because the caller may be about to replace this very file.
  earlier.reset();
  picture.Finish();
}

void DecodeTextureRows(InputFile& source, const DdsTextureLayout& layout, const DecodedRows& take) {
  const std::uint32_t width = layout.width, height = layout.height;
  const std::size_t row_bytes = std::size_t{width} * 4;
  // A row of blocks covers four rows of pixels; a texture of 32 bits a pixel is read a row at a
  // time.
  const std::uint32_t rows_at_once = layout.compressed ? kBlockSide : 1;
  std::vector<unsigned char> stored(layout.compressed ? BlockRowBytes(width, layout.blocks)
                                                      : row_bytes);
  std::vector<unsigned char> rows(rows_at_once * row_bytes);
  for (std::uint32_t y = 0; y < height; y += rows_at_once) {
    // For a compressed texture of height 6 the passes cover 4 rows, then 2. The stored row of
    // blocks is still read in full; only the decoded span shrinks.
    const std::uint32_t count = std::min(rows_at_once, height - y);
    // The caller found the payload long enough: a file that shrank since is a read error.
    if (source.Read(stored.data(), stored.size()) < stored.size()) {
      throw EReadError(kStreamReadError);
    }
    const std::span<unsigned char> decoded = std::span(rows).first(count * row_bytes);
    if (layout.compressed) {
      DecodeBlockRow(stored, width, layout.blocks, decoded);
    } else {
      DecodeMaskedRow(layout, stored, decoded);
    }
    // The span points into a buffer that the next pass overwrites, so take must use or copy the
    // rows before it returns.
    take(y, decoded);
  }
}

void WriteTextureAsPng(InputFile& source, const DdsTextureLayout& layout, const ByteWriter& write) {
  PngWriter picture(layout.width, layout.height, write);
  const std::size_t row_bytes = std::size_t{layout.width} * 4;
  // The row number can be ignored because rows arrive top to bottom, the order they are written
  // in. At width 8 a row is 32 bytes, so a full row of blocks arrives as 128 bytes and makes four
  // WriteRow calls.
  DecodeTextureRows(source, layout, [&](std::uint32_t, std::span<const unsigned char> rows) {
    for (std::size_t at = 0; at < rows.size(); at += row_bytes) {
      picture.WriteRow(rows.subspan(at, row_bytes));
    }
  });
}

void WritePictureFile(const RgbaPicture& picture, const std::filesystem::path& target,
                      std::initializer_list<const InputFile*> inputs, ExistingTarget existing) {
  ReportingOutOfMemory([&] {
    OutputFile output(target, inputs, existing);
    WritePng(picture, [&output](const unsigned char* data, std::size_t count) {
      output.Write(data, count);
    });
    // Reached only when WritePng has returned without throwing, so a partly written picture never
    // replaces the target.
    output.Commit();
  });
}

}  // namespace quib
