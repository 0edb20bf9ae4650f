#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "files/output_file.h"
#include "font_file/font_atlas.h"
#include "formats/container/container.h"

namespace quib {

// What make-font --like takes from the container a new font is to replace: the values a font
// file cannot know (FileHeader's u1; SizeChunk's u3, u4, u5 and p; TextureChunk's u1 and size),
// and by default its pixel size, texture size and characters.
struct FontToReplace {
  FileHeader header;
  SizeChunk size;
  TextureChunk texture;
  std::vector<char32_t> characters;  // its glyphs' ids that are character codes, sorted, each once
};

// Reads the container as unpacking reads it, so a damaged one fails with unpacking's message.
FontToReplace ReadFontToReplace(const std::filesystem::path& container);

class InputFile;

// The whole of a font file, as FreeType is given it. Throws Exception for a file past what is
// read whole, EReadError when it cannot be read.
std::vector<unsigned char> ReadFontFile(InputFile& file);

// What was made, for the report.
struct MadeFont {
  std::size_t glyph_count = 0;
  std::size_t kerning_count = 0;
  std::vector<char32_t> missing;  // asked for but not in the font: left out
  std::uint32_t texture_width = 0, texture_height = 0;
  std::uint64_t covered_pixels = 0;  // inside the glyphs' rectangles
  unsigned face_count = 1;           // the faces the font file holds
  bool kerning_read = true;          // false for a font that is not TrueType or OpenType
};

// Renders the characters of the TrueType or OpenType file font_file into an atlas
// (BuildFontAtlas), compresses it to DXT5 and writes the container. Values a font cannot know
// are those of a plain font: u1, u3, u4, u5 0, p 1, the texture chunk's u1 and size 0; size is
// the pixel size. The container replaces an existing file only once it is complete; on any
// failure nothing is written. Throws EFOpenError for a font file that cannot be opened,
// Exception for BuildFontAtlas's failures.
//
// like: the container the font replaces, whose values a font cannot know are carried over.
// unpacked: instead of the container, NAME.xml, NAME.dds and NAME.png, as unpacking it with --png
// would write them (the DDS header unpacking writes, the picture before compression), committed
// together: all three or none. They are named by container_path, the descriptor itself when
// IsDescriptorName, else where the container would go.
// existing: what the outputs do with files at their targets.
MadeFont MakeFontFile(const std::filesystem::path& font_file,
                      const std::filesystem::path& container_path, const FontAtlasOptions& options,
                      bool unpacked = false, const FontToReplace* like = nullptr,
                      ExistingTarget existing = ExistingTarget::kReplace);

}  // namespace quib
