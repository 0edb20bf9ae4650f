#include "containers/unpack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "containers/descriptor_output.h"
#include "containers/messages.h"
#include "containers/texture_picture.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/sibling_path.h"
#include "formats/container/container.h"
#include "formats/container/container_layout.h"
#include "formats/descriptor/descriptor_fields.h"
#include "formats/descriptor/descriptor_writer.h"
#include "formats/picture/dds.h"
#include "formats/picture/texture_codec.h"

namespace quib {

namespace {

// The second pass: the descriptor, with the glyphs and kerning pairs read again as it goes.
void WriteDescriptor(const ContainerLayout& layout, ContainerReader<InputFile>& reader,
                     OutputFile& file) {
  WriteFontDescriptor(
      file, layout.header, layout.size, layout.texture,
      [&](const auto& visit) {
        reader.Source().Seek(layout.glyphs_offset);
        reader.ReadEach<GlyphRecord>(layout.glyphs.charCount, kInvalidNrek, visit);
      },
      [&](const auto& visit) {
        reader.Source().Seek(layout.kernings_offset);
        reader.ReadEach<KerningRecord>(layout.kernings.kerningCount, kInvalidSddq, visit);
      });
}

// The texture chunk as a picture: the largest level of the DXT5 payload, at the texture chunk's
// size. Throws Exception when it cannot be one: a side of 0 or below or too large, or a payload
// shorter than the level (or than the file holds).
DdsTextureLayout PictureLayout(const InputFile& container, std::uint64_t payload_offset,
                               const TextureChunk& texture) {
  if (texture.scaleW <= 0 || texture.scaleH <= 0) {
    throw Exception(TextureNotAPictureMessage(texture.scaleW, texture.scaleH));
  }
  DdsTextureLayout layout;
  layout.width = static_cast<std::uint32_t>(texture.scaleW);
  layout.height = static_cast<std::uint32_t>(texture.scaleH);
  const std::uint64_t size = container.Size();
  const std::uint64_t in_file = size - std::min(size, payload_offset);
  const std::uint64_t available =
      std::min(static_cast<std::uint64_t>(texture.ddsDataLength), in_file);
  if (layout.width <= kLargestPictureSide && layout.height <= kLargestPictureSide) {
    CheckPayloadLength(available, layout.PayloadLength(), layout.width, layout.height);
  }
  CheckTextureSides(layout.width, layout.height);
  return layout;
}

struct UnpackTargets {
  std::filesystem::path descriptor;
  std::filesystem::path texture;
  std::optional<std::filesystem::path> picture;
  ExistingTarget existing;
};

void Unpack(const std::filesystem::path& container_path, const UnpackTargets& targets) {
  InputFile container(container_path);
  ContainerReader reader(container);

  const ContainerLayout layout = CheckContainer(reader);
  const std::uint64_t payload_offset = container.Position();
  // A texture that cannot be a picture fails before any output is begun.
  std::optional<DdsTextureLayout> picture;
  if (targets.picture) picture = PictureLayout(container, payload_offset, layout.texture);

  OutputFile descriptor(targets.descriptor, {&container}, targets.existing);
  WriteDescriptor(layout, reader, descriptor);
  descriptor.Finish();  // its failures come before the texture's, as when it was put in place first

  OutputFile dds(targets.texture, {&container}, targets.existing);
  const auto dds_header = MakeDdsHeader(layout.texture.scaleW, layout.texture.scaleH);
  dds.Write(dds_header.data(), dds_header.size());
  container.Seek(payload_offset);
  dds.CopyFrom(container, static_cast<std::uint64_t>(layout.texture.ddsDataLength));
  if (!picture) {
    // The pair belongs together: a texture that fails leaves the old descriptor too.
    CommitTogether({&descriptor, &dds});
    return;
  }
  dds.Finish();
  OutputFile png(*targets.picture, {&container}, targets.existing);
  container.Seek(payload_offset);
  WriteTextureAsPng(container, *picture, [&png](const unsigned char* data, std::size_t count) {
    png.Write(data, count);
  });
  CommitTogether({&descriptor, &dds, &png});
}

}  // namespace

void UnpackFile(const std::filesystem::path& container) { UnpackFile(container, UnpackOptions{}); }

void UnpackFile(const std::filesystem::path& container,
                const std::filesystem::path& output_folder) {
  UnpackFile(container, UnpackOptions{.output_folder = output_folder});
}

void UnpackFile(const std::filesystem::path& container, const UnpackOptions& options) {
  ReportingOutOfMemory([&] {
    const auto target = [&](const char* extension) {
      return options.output_folder ? SiblingPathIn(*options.output_folder, container, extension)
                                   : SiblingPath(container, extension);
    };
    UnpackTargets targets{target(".xml"), target(".dds"), std::nullopt, options.existing};
    if (options.picture) targets.picture = target(".png");
    Unpack(container, targets);
  });
}

}  // namespace quib
