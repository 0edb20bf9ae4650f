#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "conversion/progress_report.h"
#include "formats/picture/png_picture.h"

namespace quib {

class InputFile;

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

}  // namespace quib
