/*
 * Packs a texture or picture, with the .xml descriptor beside it, into a .quib container. The
 * PackFile overloads settle the options and output path and end in Pack, which parses the
 * descriptor, writes its records, then adds the payload: the texture's bytes after its header, or
 * the picture's pixels newly compressed. The picture is encoded after the records are written
 * because its size is checked against the texture record they return.
 */
#include "conversion/pack.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/container_writing.h"
#include "conversion/font_records.h"
#include "conversion/input_file.h"
#include "conversion/output_file.h"
#include "conversion/sibling_path.h"
#include "conversion/streaming_font_reader.h"
#include "errors/errors.h"
#include "formats/dds_header.h"
#include "formats/png_picture.h"
#include "formats/texture_codec.h"

namespace quib {

namespace {

// The picture's pixels compressed, once its size is found to be the descriptor's.
std::vector<unsigned char> EncodePicture(InputFile& picture_file, const TextureChunk& texture) {
  const RgbaPicture picture = ReadPng(
      [&picture_file](unsigned char* data, std::size_t count) {
        return picture_file.Read(data, count);
      },
      picture_file.Size(),
      [&texture](std::uint32_t width, std::uint32_t height) {
        // The comparison is made in 64 bits so that a negative descriptor size cannot match: as
        // unsigned 32-bit values, -1 would equal 4294967295.
        if (static_cast<std::int64_t>(width) != texture.scaleW ||
            static_cast<std::int64_t>(height) != texture.scaleH) {
          throw Exception("Error - Picture size " + std::to_string(width) + " x " +
                          std::to_string(height) + " differs from the descriptor's dds scaleW " +
                          std::to_string(texture.scaleW) + " and scaleH " +
                          std::to_string(texture.scaleH));
        }
      });
  return EncodeDxt5Payload(picture);
}

void Pack(const std::filesystem::path& FileName, const std::filesystem::path& container_path,
          bool picture) {
  InputFile texture(FileName);
  const std::filesystem::path descriptor_path = SiblingPath(FileName, ".xml");
  InputFile descriptor_file(descriptor_path);
  // The descriptor is read as it is parsed, keeping only what the container takes from it.
  StreamingFontReader font(descriptor_path);
  font.Read(descriptor_file);
  // Both inputs are passed so that neither can be the file this output replaces.
  OutputFile container(container_path, {&texture, &descriptor_file});

  if (!font.HasFont()) ThrowNoFont(descriptor_path);

  if (!picture) {
    unsigned char dds_header[kDdsHeaderSize];
    // The read moves the position past the header, which is where CopyFrom later starts. A short
    // read is accepted here.
    texture.Read(dds_header, sizeof dds_header);  // dropped unread: the texture is never examined
  }

  ContainerSink sink(container);
  FontRecords records = font.WriteRecords(sink);

  std::vector<unsigned char> encoded;
  if (picture) encoded = EncodePicture(texture, records.texture);
  const std::uint64_t texture_size = texture.Size();
  // The min keeps the unsigned subtraction from wrapping: size 1000 at position 128 leaves 872,
  // while a position beyond the size leaves 0.
  const std::uint64_t payload_length =
      picture ? encoded.size() : texture_size - std::min(texture_size, texture.Position());
  FinishContainer(container, records, payload_length, [&] {
    if (picture) {
      container.Write(encoded.data(), encoded.size());
    } else {
      // Copies from the texture's current position, so nothing may read or seek it after
      // payload_length is computed.
      container.CopyFrom(texture, payload_length);
    }
  });

  // An exception before this point discards the temporary file and leaves an existing container as
  // it was.
  container.Commit();
}

}  // namespace

void PackFile(const std::filesystem::path& FileName) { PackFile(FileName, PackOptions{}); }

void PackFile(const std::filesystem::path& FileName, const std::filesystem::path& OutputFolder) {
  PackFile(FileName, PackOptions{.output_folder = OutputFolder});
}

void PackFile(const std::filesystem::path& FileName, const PackOptions& options) {
  ReportingOutOfMemory([&] {
    // Without an output folder, the container goes beside the input file.
    Pack(FileName,
         options.output_folder ? SiblingPathIn(*options.output_folder, FileName, ".quib")
                               : SiblingPath(FileName, ".quib"),
         options.picture);
  });
}

}  // namespace quib
