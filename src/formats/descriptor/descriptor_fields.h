#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/container/container.h"

// Which descriptor attribute holds which container field, in the order the attributes are
// written. Unpacking writes the attributes from these tables and packing reads them back through
// the same tables, so the two directions cannot disagree on a name or an order.
namespace quib {

template <class Record>
struct DescriptorField {
  std::string_view attribute;
  std::int32_t Record::*field;
};

// font: u1 comes from FileHeader, the rest from SizeChunk.
inline constexpr DescriptorField<FileHeader> kFontHeaderField{"u1", &FileHeader::u1};
inline constexpr std::array<DescriptorField<SizeChunk>, 7> kFontSizeFields{{
    {"size", &SizeChunk::size},
    {"u3", &SizeChunk::u3},
    {"u4", &SizeChunk::u4},
    {"u5", &SizeChunk::u5},
    {"scaleW", &SizeChunk::scaleW},
    {"scaleH", &SizeChunk::scaleH},
    {"p", &SizeChunk::p},
}};

// char
inline constexpr std::array<DescriptorField<GlyphRecord>, 10> kGlyphFields{{
    {"id", &GlyphRecord::id},
    {"x", &GlyphRecord::x},
    {"y", &GlyphRecord::y},
    {"width", &GlyphRecord::width},
    {"height", &GlyphRecord::height},
    {"xoffset", &GlyphRecord::xoffset},
    {"yoffset", &GlyphRecord::yoffset},
    {"xadvance", &GlyphRecord::xadvance},
    {"page", &GlyphRecord::page},
    {"chnl", &GlyphRecord::chnl},
}};

// kern
inline constexpr std::array<DescriptorField<KerningRecord>, 3> kKerningFields{{
    {"first", &KerningRecord::first},
    {"second", &KerningRecord::second},
    {"amount", &KerningRecord::amount},
}};

// dds: everything of TextureChunk but ddsDataLength, which the texture itself gives.
inline constexpr std::array<DescriptorField<TextureChunk>, 4> kTextureFields{{
    {"scaleW", &TextureChunk::scaleW},
    {"scaleH", &TextureChunk::scaleH},
    {"u1", &TextureChunk::u1},
    {"size", &TextureChunk::size},
}};

}  // namespace quib
