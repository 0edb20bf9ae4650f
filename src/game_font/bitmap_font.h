#pragma once

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "formats/container/container.h"
#include "formats/picture/png_picture.h"

namespace quib {

// Each character's first glyph, the one the game draws: a character listed again is not drawn.
class FirstGlyphs {
 public:
  explicit FirstGlyphs(const std::vector<GlyphRecord>& glyphs);
  // The glyph the game draws for the character id, or null when the font lacks it.
  const GlyphRecord* Find(std::int32_t id) const;

 private:
  std::unordered_map<std::int32_t, const GlyphRecord*> first_;
};

// A game's bitmap font as the commands that look at one read it, whichever form it is in: a
// container NAME.quib, or a descriptor NAME.xml unpacked for editing, with its texture beside it.
// The records are those packing would write, so what is seen is what the game will get.
struct BitmapFont {
  FileHeader header;
  SizeChunk size;
  std::vector<GlyphRecord> glyphs;      // in the file's order, every one
  std::vector<KerningRecord> kernings;  // in the file's order, every one
  TextureChunk texture;                 // ddsDataLength is the container's, 0 for a descriptor

  // Where the texture's pixels are: a container's payload, or beside a descriptor NAME.png when
  // it changed after NAME.dds (an edit in a picture editor shows at once), else NAME.dds.
  enum class TextureSource { kContainerPayload, kDdsFile, kPngFile };
  TextureSource texture_source = TextureSource::kContainerPayload;
  std::filesystem::path texture_file;
  std::uint64_t payload_offset = 0;  // in texture_file, for a payload

  // Built from the glyphs as they are when called, so a caller that changes them asks again.
  FirstGlyphs Lookup() const { return FirstGlyphs(glyphs); }
};

// Whether path names a descriptor, as ReadBitmapFont reads it: its extension is .xml in any
// letter case. Any other name is a container's.
bool IsDescriptorName(const std::filesystem::path& path);

// Every file that reading the font at path may open: path itself first, and beside a descriptor
// NAME.dds and NAME.png, either of which may hold its texture.
std::vector<std::filesystem::path> FilesOfFont(const std::filesystem::path& path);

// Reads the font at path: a descriptor when IsDescriptorName, else a container. A damaged
// container fails as unpacking fails, a descriptor as packing fails.
BitmapFont ReadBitmapFont(const std::filesystem::path& path);

// The texture's largest level, texture.scaleW x texture.scaleH as RGBA: a container's payload as
// DXT5, as unpacking decodes it; a descriptor's NAME.dds as its header says it is stored (DXT1,
// DXT3, DXT5 or 32 bits a pixel); NAME.png as a picture. Throws Exception when the texture is
// missing, damaged, stored another way, too short or of another size; the error of a texture beside
// a descriptor is located in its file (FaultLocation), which it concerns.
RgbaPicture ReadBitmapFontTexture(const BitmapFont& font);

}  // namespace quib
