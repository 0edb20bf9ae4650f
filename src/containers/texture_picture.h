#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

#include "files/output_file.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"

namespace quib {

class InputFile;

// A texture's payload and a PNG picture, each written from the other a row at a time.

// Told, now and then, how far a long conversion of one file has come: done of total steps. The
// front end decides whether and how to show it.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Takes rows of a picture decoded from a texture, RGBA: rows.size() / (width * 4) of them from
// row y down.
using DecodedRows = std::function<void(std::uint32_t y, std::span<const unsigned char> rows)>;

// The largest level of a texture stored as layout says, read from source's position on (its
// payload, at least layout.PayloadLength() bytes long: the caller checks) a row of blocks (or of
// pixels) at a time, each handed to take decoded, top to bottom. Throws EReadError when the
// payload ends sooner, as a file that shrank since it was checked does.
void DecodeTextureRows(InputFile& source, const DdsTextureLayout& layout, const DecodedRows& take);

// The largest level of a texture, read from source's position on as DecodeTextureRows reads it,
// written as an 8-bit RGBA PNG file a row at a time, so that a row of blocks and four rows of
// pixels are held, never the picture.
void WriteTextureAsPng(InputFile& source, const DdsTextureLayout& layout, const ByteWriter& write);

// An earlier DXT5 texture of a picture's size, open at its payload: the texture a conversion is
// about to replace, which lends the picture every block whose pixels have not changed.
using TextureToLend = std::unique_ptr<InputFile>;

// The texture a picture of width x height replaces when it is packed (pack --png NAME.png): the
// texture NAME.dds beside it (dds), or the payload of the container it replaces (container) when
// that was changed last or the texture cannot lend. Null when neither is a DXT5 texture of this
// size, whole, or either file is missing or damaged: the picture is then encoded whole.
TextureToLend FindTextureToLend(const std::filesystem::path& dds,
                                const std::filesystem::path& container, std::uint32_t width,
                                std::uint32_t height);
// The same for a texture file alone (texture NAME.png over an existing NAME.dds).
TextureToLend FindTextureToLend(const std::filesystem::path& dds, std::uint32_t width,
                                std::uint32_t height);

// The picture's pixels compressed to the DXT5 payload of a texture of its size, one level: read
// four rows at a time, each row of blocks handed to write as soon as it is made, so that no more
// than four rows and a row of blocks are held. Blocks the earlier texture lends are kept; the
// earlier file is closed when this returns. progress is told the rows done.
void EncodePictureAsDxt5(PngReader& picture, TextureToLend earlier, const ByteWriter& write,
                         const ProgressReport& progress);

// Writes the picture as a PNG file at target, which it replaces only once complete (OutputFile):
// on any failure nothing is written and a file there is left as it was. Throws as OutputFile
// does, EFCreateError when target is one of inputs.
void WritePictureFile(const RgbaPicture& picture, const std::filesystem::path& target,
                      std::initializer_list<const InputFile*> inputs, ExistingTarget existing);

}  // namespace quib
