#pragma once

#include <filesystem>
#include <vector>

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

}  // namespace quib
