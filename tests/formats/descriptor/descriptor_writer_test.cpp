/*
 * Builds small documents through DescriptorWriter and compares the finished text byte for byte,
 * which pins down the XML declaration, the CRLF line ends, two spaces of indentation per level and
 * the self-closing form of childless elements. The helpers that write the font and dds elements
 * are paired with constants holding their expected text, so each helper and its constant must
 * change together. Two more tests compare one route with another: WriteDecimal with std::to_chars,
 * and elements written from an ElementLayout with the same elements written call by call.
 */
#include "formats/descriptor/descriptor_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "formats/descriptor/decimal_text.h"

namespace quib {
namespace {

// Leaves the font element open so that the caller can add children; the caller must close it with
// a last EndElement.
void WriteFontElement(DescriptorWriter& xml) {
  xml.StartElement("font");
  const char* names[] = {"u1", "size", "u3", "u4", "u5", "scaleW", "scaleH", "p"};
  const std::int32_t values[] = {0, 32, 0, 0, 0, 256, 256, 1};
  for (int i = 0; i < 8; ++i) xml.Attribute(names[i], values[i]);
}

// Closes its own element, unlike the font helper. It has to be called directly inside font, since
// kDdsLine expects the indentation of depth one.
void WriteDdsElement(DescriptorWriter& xml) {
  xml.StartElement("dds");
  xml.Attribute("scaleW", 256);
  xml.Attribute("scaleH", 256);
  xml.Attribute("u1", 0);
  xml.Attribute("size", 0);
  xml.EndElement();
}

// Every expected text starts with this, though no test asks the writer for it.
constexpr const char* kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n";
constexpr const char* kFontStart =
    "<font u1=\"0\" size=\"32\" u3=\"0\" u4=\"0\" u5=\"0\" scaleW=\"256\" scaleH=\"256\" "
    "p=\"1\">\r\n";
constexpr const char* kDdsLine = "  <dds scaleW=\"256\" scaleH=\"256\" u1=\"0\" size=\"0\"/>\r\n";

TEST(DescriptorWriter, WritesTheOneGlyphExampleByteForByte) {
  DescriptorWriter xml;
  WriteFontElement(xml);
  xml.StartElement("chars");
  xml.StartElement("char");
  const char* names[] = {"id",      "x",       "y",        "width", "height",
                         "xoffset", "yoffset", "xadvance", "page",  "chnl"};
  // Paired with the names by index: 65 is the id, -1 the xoffset. The loop's bound of 10 has to
  // follow both arrays.
  const std::int32_t values[] = {65, 12, 40, 18, 22, -1, 6, 17, 0, 15};
  for (int i = 0; i < 10; ++i) xml.Attribute(names[i], values[i]);
  // The first call ends char, which has no children and closes with "/>"; the second ends chars,
  // which has one and so gets an end tag on its own line.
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
  xml.EndElement();
  xml.StartElement("kernings");
  xml.EndElement();
  WriteDdsElement(xml);
  xml.EndElement();

  EXPECT_EQ(xml.Text(), std::string(kDeclaration) + kFontStart + "  <chars/>\r\n" +
                            "  <kernings/>\r\n" + kDdsLine + "</font>\r\n");
}

TEST(DescriptorWriter, WritesEveryValueInFull) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {7, "7"},
               {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
               {std::numeric_limits<std::int32_t>::max(), "2147483647"}};
  // The minimum is the delicate value: its magnitude, 2147483648, does not fit in an int32, so it
  // cannot simply be negated and written as a positive number.
  for (const auto& c : cases) {
    DescriptorWriter xml;
    xml.StartElement("dds");
    xml.Attribute("u1", c.value);
    xml.EndElement();
    EXPECT_EQ(xml.Text(), std::string(kDeclaration) + "<dds u1=\"" + c.text + "\"/>\r\n");
  }
}

TEST(DecimalText, MatchesToCharsAtEveryLengthBoundary) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
  // The counter is 64 bits wide because the last step makes it 10000000000, past the int32 range,
  // before the condition ends the loop.
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    // Power 100 gives 99, 100 and 101 and their negatives, so both sides of each change in digit
    // count are covered. The largest, 1000000001, still fits the cast.
    for (const std::int64_t near : {power - 1, power, power + 1}) {
      values.push_back(static_cast<std::int32_t>(near));
      values.push_back(static_cast<std::int32_t>(-near));
    }
  }
  for (const std::int32_t value : values) {
    char expected[kLongestDecimal];
    const char* expected_end = std::to_chars(expected, expected + kLongestDecimal, value).ptr;
    char written[kDecimalRoom];
    const char* written_end = WriteDecimal(written, value);
    // Neither buffer is read as a terminated string; the returned end pointers alone set the
    // lengths compared.
    EXPECT_EQ(std::string_view(written, written_end), std::string_view(expected, expected_end))
        << value;
  }
}

// Laid-out elements are a shortcut for long lists; they must give the very bytes of the general
// calls, whatever the depth, the names' lengths and the values.
TEST(DescriptorWriter, LaidOutElementsMatchTheGeneralCalls) {
  // Attributes and values must be equally long, since the loop below indexes both by the number of
  // values.
  const struct {
    const char* name;
    std::vector<std::string_view> attributes;
    std::vector<std::int32_t> values;
  } cases[] = {
      {"kern", {"first", "second", "amount"}, {65, 86, -2}},
      {"char", {"id", "x"}, {std::numeric_limits<std::int32_t>::min(), 2147483647}},
      {"empty", {}, {}},
      {"an_element_name_longer_than_a_block_of_thirty_two",
       {"an_attribute_name_longer_than_a_block_of_thirty_two", "b"},
       {-7, 1000000}},
  };
  for (const auto& c : cases) {
    for (const std::size_t depth : {0u, 1u, 5u}) {
      DescriptorWriter general;
      DescriptorWriter laid_out;
      for (std::size_t level = 0; level < depth; ++level) {
        general.StartElement("list");
        laid_out.StartElement("list");
      }
      // The depth given here must equal the number of lists opened above, as it stands for the
      // indentation. One layout is used twice, which shows that writing an element does not use it
      // up.
      const ElementLayout layout(depth, c.name, c.attributes);
      for (int repeat = 0; repeat < 2; ++repeat) {
        general.StartElement(c.name);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
          general.Attribute(c.attributes[i], c.values[i]);
        }
        general.EndElement();
        laid_out.Element(layout, c.values);
      }
      // At depths 1 and 5 the lists are still open in both writers, so this compares the text
      // written so far.
      EXPECT_EQ(laid_out.Text(), general.Text()) << c.name << " at depth " << depth;
    }
  }
}

}  // namespace
}  // namespace quib
