/*
 * Drives a DescriptorWriter through nested elements and compares its whole text with literal
 * strings, so that indentation, line ends and attribute order all count. The helpers write the
 * parts that two tests share, and the constants hold the text those parts must give. Each
 * StartElement needs its EndElement before the text is compared.
 */
#include "formats/descriptor_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quib {
namespace {

// Leaves the font element open, so that the caller can write its children and must close it with a
// last EndElement.
void WriteFontElement(DescriptorWriter& xml) {
  xml.StartElement("font");
  const char* names[] = {"u1", "size", "u3", "u4", "u5", "scaleW", "scaleH", "p"};
  // Paired with the names by index, so both arrays must keep the same length as the loop's count.
  const std::int32_t values[] = {0, 32, 0, 0, 0, 256, 256, 1};
  for (int i = 0; i < 8; ++i) xml.Attribute(names[i], values[i]);
}

void WriteDdsElement(DescriptorWriter& xml) {
  xml.StartElement("dds");
  xml.Attribute("scaleW", 256);
  xml.Attribute("scaleH", 256);
  xml.Attribute("u1", 0);
  xml.Attribute("size", 0);
  xml.EndElement();
}

constexpr const char* kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n";
// Ends in a plain ">", which holds only for a font element with children; without them it would
// close itself.
constexpr const char* kFontStart =
    "<font u1=\"0\" size=\"32\" u3=\"0\" u4=\"0\" u5=\"0\" scaleW=\"256\" scaleH=\"256\" p=\"1\">\r\n";
// The two leading spaces are the indentation of a direct child of font.
constexpr const char* kDdsLine = "  <dds scaleW=\"256\" scaleH=\"256\" u1=\"0\" size=\"0\"/>\r\n";

TEST(DescriptorWriter, WritesTheOneGlyphExampleByteForByte) {
  DescriptorWriter xml;
  WriteFontElement(xml);
  xml.StartElement("chars");
  xml.StartElement("char");
  const char* names[] = {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance",
                         "page", "chnl"};
  const std::int32_t values[] = {65, 12, 40, 18, 22, -1, 6, 17, 0, 15};
  for (int i = 0; i < 10; ++i) xml.Attribute(names[i], values[i]);
  xml.EndElement();
  xml.EndElement();
  xml.StartElement("kernings");
  xml.StartElement("kern");
  xml.Attribute("first", 65);
  xml.Attribute("second", 86);
  xml.Attribute("amount", -2);
  xml.EndElement();
  xml.EndElement();
  WriteDdsElement(xml);
  xml.EndElement();

  EXPECT_EQ(xml.Text(),
            std::string(kDeclaration) + kFontStart +
                "  <chars>\r\n"
                "    <char id=\"65\" x=\"12\" y=\"40\" width=\"18\" height=\"22\" xoffset=\"-1\" "
                "yoffset=\"6\" xadvance=\"17\" page=\"0\" chnl=\"15\"/>\r\n"
                "  </chars>\r\n"
                "  <kernings>\r\n"
                "    <kern first=\"65\" second=\"86\" amount=\"-2\"/>\r\n"
                "  </kernings>\r\n" +
                kDdsLine + "</font>\r\n");
}

TEST(DescriptorWriter, WritesEmptyListsAsSelfClosingElements) {
  DescriptorWriter xml;
  WriteFontElement(xml);
  xml.StartElement("chars");
  // Closed before any child was started, so the expected text is one self-closing tag, with no
  // separate end tag.
  xml.EndElement();
  xml.StartElement("kernings");
  xml.EndElement();
  WriteDdsElement(xml);
  xml.EndElement();

  EXPECT_EQ(xml.Text(), std::string(kDeclaration) + kFontStart + "  <chars/>\r\n" +
                            "  <kernings/>\r\n" + kDdsLine + "</font>\r\n");
}

TEST(DescriptorWriter, WritesEveryValueInFull) {
  // The smallest value is the edge case: its magnitude, 2147483648, does not fit in an int32, so
  // it cannot be negated before its digits are written.
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {7, "7"},
               {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
               {std::numeric_limits<std::int32_t>::max(), "2147483647"}};
  for (const auto& c : cases) {
    // A new writer for each value, since the text begins with the declaration and gathers all that
    // was written.
    DescriptorWriter xml;
    xml.StartElement("dds");
    xml.Attribute("u1", c.value);
    xml.EndElement();
    EXPECT_EQ(xml.Text(), std::string(kDeclaration) + "<dds u1=\"" + c.text + "\"/>\r\n");
  }
}

}  // namespace
}  // namespace quib
