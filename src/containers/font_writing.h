#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <vector>

#include "containers/font_records.h"
#include "files/output_file.h"
#include "formats/container/container.h"
#include "formats/picture/dds.h"
#include "formats/picture/png_picture.h"

namespace quib {

// A font held whole in memory (one made, or a game's with glyphs added), written in either of its
// forms: the container, or its descriptor with the texture beside it, as unpacking writes them.
// The records go in the container's one order: header, size chunk, glyphs, kerning pairs, texture
// chunk, payload.
struct FontToWrite {
  FileHeader header;
  FontRecords records;
  std::span<const GlyphRecord> glyphs;
  // The kerning pairs, run after run, in this order.
  std::vector<std::span<const KerningRecord>> kernings;
  std::span<const unsigned char> payload;  // the texture's bytes after its DDS header

  std::size_t KerningCount() const;
};

// Writes font as the container at path, in place of what is there once it is complete
// (ExistingTarget as OutputFile takes it), never over one of inputs. Throws as OutputFile and
// FinishContainer do.
void WriteFontContainer(const std::filesystem::path& path, const FontToWrite& font,
                        std::initializer_list<const InputFile*> inputs, ExistingTarget existing);

// Writes font as the descriptor at descriptor_path (NAME.xml) with NAME.dds beside it, dds_header
// before its payload, and NAME.png when picture is given (written last, so that it is the newer
// and is the texture read); all of them together or none. Returns the files written, in that
// order. Throws as OutputFile does.
std::vector<std::filesystem::path> WriteFontUnpacked(
    const std::filesystem::path& descriptor_path, const FontToWrite& font,
    const std::array<unsigned char, kDdsHeaderSize>& dds_header, const RgbaPicture* picture,
    std::initializer_list<const InputFile*> inputs, ExistingTarget existing);

}  // namespace quib
