/*
 * Turns a TestFont into the bytes of each fixture: BuildContainer lays it out as tagged binary
 * chunks, BuildDescriptor as XML, and the texture builders as a 128-byte header before the same
 * payload. Binary numbers pass through Le32, so byte order and negative values are settled in one
 * place. Field values go out as given; the counts, the texture offset and the payload length are
 * worked out here.
 */
#include "support/container_builder.h"

namespace quib::test {

TestFont ExampleFont() {
  TestFont font;
  font.glyphs.push_back({65, 12, 40, 18, 22, -1, 6, 17, 0, 15});
  font.kernings.push_back({65, 86, -2});
  return font;
}

TestFont ExampleFontWithTexture() {
  TestFont font = ExampleFont();
  font.ddsScaleW = 4;
  font.ddsScaleH = 4;
  // ddsSize stays 0 although these are 16 bytes: the container's length word comes from the
  // payload itself, not from that field.
  font.payload = "0123456789abcdef";
  return font;
}

std::string Le32(std::int32_t value) {
  // Unsigned, so that the shifts bring in zeros: -2 becomes 0xFFFFFFFE and is written as FE FF FF
  // FF.
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

std::string BuildContainer(const TestFont& font) {
  // Where the sddq tag starts. The tags and words before it, apart from the glyphs and pairs, take
  // 8 + 28 + 12 + 8 + 8 = 64 bytes; a glyph adds ten words and a pair three. A field added ahead
  // of the texture must change this sum.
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

namespace {
// values needs at least as many entries as names: the loop runs over names and indexes both
// unchecked.
std::string Attributes(const std::vector<const char*>& names,
                       const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += std::string(" ") + names[i] + "=\"" + std::to_string(values[i]) + "\"";
  }
  return text;
}
}  // namespace

std::string BuildDescriptor(const TestFont& font) {
  std::string text = "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n";
  text += "<font" +
          Attributes(
              {"u1", "size", "u3", "u4", "u5", "scaleW", "scaleH", "p"},
              {font.u1, font.size, font.u3, font.u4, font.u5, font.scaleW, font.scaleH, font.p}) +
          ">\r\n";
  // An empty list is one self-closed element, whereas the container still writes its tag, with a
  // count of 0.
  if (font.glyphs.empty()) {
    text += "  <chars/>\r\n";
  } else {
    text += "  <chars>\r\n";
    for (const Glyph& glyph : font.glyphs) {
      text += "    <char" +
              Attributes({"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance",
                          "page", "chnl"},
                         {glyph.begin(), glyph.end()}) +
              "/>\r\n";
    }
    text += "  </chars>\r\n";
  }
  if (font.kernings.empty()) {
    text += "  <kernings/>\r\n";
  } else {
    text += "  <kernings>\r\n";
    for (const Kerning& pair : font.kernings) {
      text += "    <kern" + Attributes({"first", "second", "amount"}, {pair.begin(), pair.end()}) +
              "/>\r\n";
    }
    text += "  </kernings>\r\n";
  }
  text += "  <dds" +
          Attributes({"scaleW", "scaleH", "u1", "size"},
                     {font.ddsScaleW, font.ddsScaleH, font.ddsU1, font.ddsSize}) +
          "/>\r\n";
  text += "</font>\r\n";
  return text;
}

std::string BuildTexture(const TestFont& font) { return std::string(128, 'h') + font.payload; }

std::string BuildDdsHeader(const TestDdsHeader& header) {
  const auto word = [](std::uint32_t value) { return Le32(static_cast<std::int32_t>(value)); };
  std::string bytes = "DDS " + Le32(124) + word(header.flags) + Le32(header.height) +
                      Le32(header.width) + word(header.pitch_or_linear_size) + Le32(0) +
                      word(header.mip_count) + std::string(44, '\0');
  // The pixel format starts at byte 76 (32 + 44) and fills 32 bytes, which puts caps at 108.
  // four_cc must hold exactly four bytes, or everything after it shifts.
  bytes += Le32(32) + word(header.format_flags) + header.four_cc + word(header.bits);
  for (const std::uint32_t mask : header.masks) bytes += word(mask);
  bytes += word(header.caps) + std::string(16, '\0');
  return bytes;
}

std::string BuildDdsTexture(const TestFont& font) {
  const TestDdsHeader header{
      .width = font.ddsScaleW, .height = font.ddsScaleH, .flags = 0x100B, .caps = 0};
  return BuildDdsHeader(header) + font.payload;
}

}  // namespace quib::test
