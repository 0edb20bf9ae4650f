/*
 * Packs a texture and the descriptor beside it into a container. The descriptor's records go out
 * first, then the texture as payload: a DDS file's bytes are copied as they stand, while a picture
 * is compressed to DXT5 on the way. FinishContainer needs the payload's length before the payload
 * is written, so both ways work it out up front. The PackFile overloads end in the last one, which
 * picks the container's path.
 */
#include "containers/pack.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "containers/container_writing.h"
#include "containers/font_records.h"
#include "containers/messages.h"
#include "containers/streaming_font_reader.h"
#include "containers/texture_picture.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/sibling_path.h"
#include "formats/messages.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"

namespace quib {

void CheckPictureSize(std::uint32_t width, std::uint32_t height, const TextureChunk& texture) {
  // Widening to 64 bits keeps the signs: compared as 32-bit values, a scaleW of -1 would equal a
  // width of 4294967295.
  if (static_cast<std::int64_t>(width) != texture.scaleW ||
      static_cast<std::int64_t>(height) != texture.scaleH) {
    throw Exception(PictureSizeDiffersMessage(width, height, texture.scaleW, texture.scaleH));
  }
}

namespace {

void Pack(const std::filesystem::path& texture_path, const std::filesystem::path& container_path,
          const PackOptions& options) {
  const bool picture = options.picture;
  InputFile texture(texture_path);
  const std::filesystem::path descriptor_path = SiblingPath(texture_path, ".xml");
  InputFile descriptor_file(descriptor_path);
  // The descriptor is read as it is parsed, keeping only what the container takes from it.
  StreamingFontReader font(descriptor_path);
  font.Read(descriptor_file);
  // Both inputs are open by now, so the output can be told which files it must not replace.
  OutputFile container(container_path, {&texture, &descriptor_file}, options.existing);

  if (!font.HasFont()) ThrowNoFont(descriptor_path);

  if (!picture) {
    unsigned char dds_header[kDdsHeaderSize];
    texture.Read(dds_header, sizeof dds_header);  // dropped unread: the texture is never examined
  }

  ContainerSink sink(container);
  // The returned copies are needed again: the size and texture chunks are completed in
  // FinishContainer.
  FontRecords records = font.WriteRecords(sink);

  std::uint64_t payload_length = 0;
  const ByteReader read_picture = [&texture](unsigned char* data, std::size_t count) {
    return texture.Read(data, count);
  };
  // Kept outside the lambda because the picture's size is needed here, for the length, and its
  // pixels later, once the payload's place in the container is reached.
  std::optional<PngReader> png;
  if (picture) {
    // The picture's size is checked before any of its pixels is read, and the payload's length
    // follows from it.
    png.emplace(read_picture, texture.Size());
    CheckPictureSize(png->Width(), png->Height(), records.texture);
    payload_length = BlockPayloadLength(png->Width(), png->Height(), BlockFormat::kDxt5);
  } else {
    // What follows the bytes read above is payload. With a header of 128 bytes, a file of 1000
    // gives 872, and one of 100 gives 0.
    const std::uint64_t texture_size = texture.Size();
    payload_length = texture_size - std::min(texture_size, texture.Position());
  }
  FinishContainer(container, records, payload_length, [&] {
    if (picture) {
      // Compressed straight into the container, a row of blocks at a time.
      EncodePictureAsDxt5(
          *png,
          FindTextureToLend(SiblingPath(texture_path, ".dds"), container_path, png->Width(),
                            png->Height()),
          [&container](const unsigned char* data, std::size_t count) {
            container.Write(data, count);
          },
          options.progress);
    } else {
      container.CopyFrom(texture, payload_length);
    }
  });

  // Reached when nothing above has thrown, so a failed packing never commits its container.
  container.Commit();
}

}  // namespace

void PackFile(const std::filesystem::path& texture) { PackFile(texture, PackOptions{}); }

void PackFile(const std::filesystem::path& texture, const std::filesystem::path& output_folder) {
  PackFile(texture, PackOptions{.output_folder = output_folder});
}

void PackFile(const std::filesystem::path& texture, const PackOptions& options) {
  ReportingOutOfMemory([&] {
    Pack(texture,
         options.output_folder ? SiblingPathIn(*options.output_folder, texture, ".quib")
                               : SiblingPath(texture, ".quib"),
         options);
  });
}

}  // namespace quib
