// An XML text read for the characters it shows: its text and attribute values with references and
// entities replaced, each at its place, and a text that is not well-formed XML an error there.
#include "formats/descriptor/xml_text_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/descriptor/descriptor_source.h"
#include "formats/text/text_reading.h"
#include "support/failure_message.h"

namespace quib {
namespace {

std::vector<Seen> ReadXml(const std::string& text) {
  MemoryDescriptorSource source(text);
  Collected collected;
  ReadXmlTextCharacters(source, collected);
  return collected.seen;
}

std::string ReadXmlFailure(const std::string& text) {
  return test::FailureMessageOf([&] { ReadXml(text); });
}

TEST(XmlTextCharacters, TextAndAttributeValuesDecodedEachAtItsPlace) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE r [<!ENTITY c \"\xC4\x8D\">]>\n"
      "<r a=\"\xC3\xA1\">\n"
      "  <s>Ab&#x10D;</s><!-- \xC5\xBE --><t>x<![CDATA[<\xC5\x99>]]>y</t>\n"
      "  <u>&c;&amp;&#269;</u><?pi \xC5\xBE?><v/>\n"
      "  <w>  </w><w> d\t</w>\n"
      "</r>\n";
  // Indentation, markup, the comment and the processing instruction show nothing; an attribute's
  // value stands where its start tag ends, a reference where it begins.
  EXPECT_EQ(ReadXml(text), (std::vector<Seen>{{U'á', 3, 9},
                                              {U'A', 4, 6},
                                              {U'b', 4, 7},
                                              {U'č', 4, 8},
                                              {U'x', 4, 32},
                                              {U'<', 4, 42},
                                              {U'ř', 4, 43},
                                              {U'>', 4, 44},
                                              {U'y', 4, 48},
                                              {U'č', 5, 6},
                                              {U'&', 5, 9},
                                              {U'č', 5, 14},
                                              {U' ', 6, 15},
                                              {U'd', 6, 16}}));
}

TEST(XmlTextCharacters, ATextInAnotherEncodingIsDecodedAsItsDeclarationSays) {
  // Windows-1250: E8 is č; UTF-16 with its mark.
  EXPECT_EQ(ReadXml("<?xml version=\"1.0\" encoding=\"windows-1250\"?><s>\xE8</s>"),
            (std::vector<Seen>{{U'č', 1, 49}}));
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<s>A</s>")) utf16 += std::string{c, '\0'};
  EXPECT_EQ(ReadXml(utf16), (std::vector<Seen>{{U'A', 1, 4}}));
}

TEST(XmlTextCharacters, PlacesHoldAcrossTheParsersBlocksAndPieces) {
  // The text reaches libxml2 64 KiB at a time, and long character data and CDATA come back in
  // pieces: a reference cut by a block's end, and text after a long CDATA section, keep their
  // columns.
  constexpr std::size_t kBlock = 64 * 1024;
  for (const std::size_t length :
       {std::size_t{10}, kBlock - 6, kBlock - 3, kBlock - 1, 2 * kBlock}) {
    const std::string filler(length, 'a');
    const std::vector<Seen> seen = ReadXml("<s>" + filler + "&#x10D;</s>");
    ASSERT_EQ(seen.size(), length + 1);
    EXPECT_EQ(seen.back(), (Seen{U'č', 1, 4 + length})) << length;
    const std::vector<Seen> after_cdata = ReadXml("<s><![CDATA[" + filler + "]]>\xC5\x99</s>");
    ASSERT_EQ(after_cdata.size(), length + 1);
    EXPECT_EQ(after_cdata[length - 1], (Seen{U'a', 1, 12 + length})) << length;
    EXPECT_EQ(after_cdata.back(), (Seen{U'ř', 1, 16 + length})) << length;
  }
}

TEST(XmlTextCharacters, WhatIsNotWellFormedIsAnErrorAtItsPlace) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"<s>\n A&#xZZ;</s>", "at line 2, column "},
      {"<s>&nbsp;</s>", "Entity 'nbsp' not defined at line 1, column "},
      {"<s>&#0;</s>", "at line 1, column "},
      {"<s>a</t>", "at line 1, column "},
      {"", "Error - Document is empty at line 1, column 1"},
      {"<!DOCTYPE s [<!ENTITY e SYSTEM \"other.txt\">]><s>&e;</s>",
       "a text may not refer to other files at line 1, column "},
  };
  for (const auto& c : cases) {
    const std::string message = ReadXmlFailure(c.text);
    EXPECT_EQ(message.rfind("Error - ", 0), 0u) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.text << ": " << message;
    EXPECT_EQ(message.find("descriptor"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace quib
