/*
 * Reads a DDS file's header and refuses the file unless its layout, sides and length fit together,
 * so that callers can go on to the payload.
 */
#include "containers/dds_file.h"

#include <algorithm>

#include "errors/errors.h"
#include "files/input_file.h"
#include "formats/messages.h"
#include "formats/picture/texture_codec.h"

namespace quib {

DdsFileHeader ReadDdsFileHeader(InputFile& file) {
  DdsFileHeader header;
  // The result does not depend on where an earlier read left the file.
  file.Seek(0);
  if (file.Read(header.bytes.data(), header.bytes.size()) < header.bytes.size()) {
    throw Exception(kInvalidDds);
  }
  header.layout = ReadDdsLayout(header.bytes);
  const DdsTextureLayout& layout = header.layout;
  CheckTextureSides(layout.width, layout.height);
  // The largest level only, and no more than the file holds.
  CheckPayloadLength(file.Size() - std::min<std::uint64_t>(file.Size(), kDdsHeaderSize),
                     layout.PayloadLength(), layout.width, layout.height, layout.FormatName());
  return header;
}

}  // namespace quib
