#include "support/container_builder.h"

namespace quib::test {

TestFont ExampleFont() {
  TestFont font;
  font.glyphs.push_back({65, 12, 40, 18, 22, -1, 6, 17, 0, 15});
  font.kernings.push_back({65, 86, -2});
  return font;
}

std::string Le32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

std::string BuildContainer(const TestFont& font) {
  const auto texture_offset =
      static_cast<std::int32_t>(64 + 40 * font.glyphs.size() + 12 * font.kernings.size());
  std::string out = "biuq" + Le32(font.u1);
  out += "ezis" + Le32(font.size) + Le32(font.u3) + Le32(font.u4) + Le32(font.u5) +
         Le32(font.scaleW) + Le32(font.scaleH) + "tncp" + Le32(font.p) + Le32(texture_offset);
  out += "tncc" + Le32(static_cast<std::int32_t>(font.glyphs.size()));
  for (const Glyph& glyph : font.glyphs) {
    for (std::int32_t value : glyph) out += Le32(value);
  }
  out += "nrek" + Le32(static_cast<std::int32_t>(font.kernings.size()));
  for (const Kerning& pair : font.kernings) {
    for (std::int32_t value : pair) out += Le32(value);
  }
  out += "sddq" + Le32(font.ddsScaleW) + Le32(font.ddsScaleH) + Le32(font.ddsU1) +
         Le32(font.ddsSize) + Le32(static_cast<std::int32_t>(font.payload.size()));
  out += font.payload;
  out += "dneq";
  return out;
}

}  // namespace quib::test
