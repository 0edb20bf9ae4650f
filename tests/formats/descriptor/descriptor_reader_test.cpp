/*
 * Checks how the XML text of a font descriptor becomes a tree of nodes that can be looked up,
 * counted and read as integers or text. The tests parse a literal, reach its font element from the
 * document node and go on to the lists by name and to their entries by index. Looking a list up
 * through GetOrAddChild may add it to the document, so the tests that do so hold a document they
 * can change, and a count of children taken later includes what was added. A missing attribute
 * shows in two ways: as no value when read as text, and as an EVariantTypeCastError when read as
 * an integer.
 */
#include "reference/descriptor_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/errors.h"

namespace quib {
namespace {

// Compared whole, so a change of a single character in the conversion error's text fails the tests
// that use it.
constexpr const char* kNullMessage = "Could not convert variant of type (Null) into type (Integer)";

// Throws when there is no font element, so that a failed lookup ends the test with a clear message
// instead of dereferencing an empty optional.
NodeRef Font(const DescriptorDocument& document) {
  const auto font = FindChild(document, kDocumentNode, "font");
  if (!font) throw std::runtime_error("no font element");
  return *font;
}

// The entries of one list as the packer reads them: the named attribute of each child.
std::vector<std::int32_t> ReadList(DescriptorDocument& document, const char* list,
                                   const char* attribute) {
  // A list that is absent is added here and gives an empty vector, so the result alone does not
  // tell a missing list from an empty one.
  const NodeRef node = GetOrAddChild(document, Font(document), list);
  std::vector<std::int32_t> values;
  for (std::size_t i = 0; i < ChildCount(document, node); ++i) {
    values.push_back(AttributeAsInteger(document, ChildAt(document, node, i), attribute));
  }
  return values;
}

// Turns the failed conversion into its message, so that a test can compare it as text. The integer
// itself is dropped: a successful read gives "no error", which never equals kNullMessage, and an
// exception of another type passes through to the test.
std::string NullFailureAt(const DescriptorDocument& document, NodeRef node, const char* name) {
  try {
    AttributeAsInteger(document, node, name);
  } catch (const EVariantTypeCastError& error) {
    return error.Message();
  }
  return "no error";
}

TEST(DescriptorReader, ReadsTheWrittenFormOfAFont) {
  DescriptorDocument document = ParseDescriptor(
      "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
      "<font u1=\"0\" size=\"32\" u3=\"0\" u4=\"0\" u5=\"0\" scaleW=\"256\" scaleH=\"128\" "
      "p=\"1\">\r\n"
      "  <chars>\r\n"
      "    <char id=\"65\" x=\"12\" y=\"40\" width=\"18\" height=\"22\" xoffset=\"-1\" "
      "yoffset=\"6\" xadvance=\"17\" page=\"0\" chnl=\"15\"/>\r\n"
      "    <char id=\"66\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" xoffset=\"5\" "
      "yoffset=\"6\" xadvance=\"7\" page=\"0\" chnl=\"15\"/>\r\n"
      "  </chars>\r\n"
      "  <kernings>\r\n"
      "    <kern first=\"65\" second=\"86\" amount=\"-2\"/>\r\n"
      "  </kernings>\r\n"
      "  <dds scaleW=\"256\" scaleH=\"128\" u1=\"0\" size=\"0\"/>\r\n"
      "</font>\r\n");
  const NodeRef font = Font(document);
  EXPECT_EQ(AttributeAsInteger(document, font, "scaleH"), 128);
  EXPECT_EQ(ReadList(document, "chars", "id"), (std::vector<std::int32_t>{65, 66}));
  EXPECT_EQ(ReadList(document, "chars", "xoffset"), (std::vector<std::int32_t>{-1, 5}));
  EXPECT_EQ(ReadList(document, "kernings", "amount"), (std::vector<std::int32_t>{-2}));
  // The element is there already, so this finds it. The count of three below, taken after all the
  // lookups, also shows that none of them added an element.
  const NodeRef dds = GetOrAddChild(document, font, "dds");
  EXPECT_EQ(AttributeAsInteger(document, dds, "scaleW"), 256);
  // Indentation is no node: font has exactly its three lists.
  EXPECT_EQ(ChildCount(document, font), 3u);
}

// Comments, processing instructions and a document type stand beside the root element under the
// document node, before or after it, and must not hide it.
TEST(DescriptorReader, FindsFontAmongOtherTopLevelNodes) {
  const char* documents[] = {
      "<!-- made by hand --><?tool run?><!-- again --><font u1=\"7\"/>",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE font [<!ELEMENT font ANY>]>\n<font u1=\"7\"/>",
      "<!DOCTYPE font SYSTEM \"font.dtd\"><font u1=\"7\"/><!-- after -->",
  };
  for (const char* xml : documents) {
    SCOPED_TRACE(xml);
    const DescriptorDocument document = ParseDescriptor(xml);
    EXPECT_EQ(AttributeAsInteger(document, Font(document), "u1"), 7);
  }
}

TEST(DescriptorReader, NamesMatchByQualifiedOrLocalNameWithLetterCase) {
  DescriptorDocument document = ParseDescriptor(
      "<q:font xmlns:q=\"urn:quib\" u1=\"3\"><q:chars><q:char id=\"1\"/></q:chars>"
      "<Kernings><kern first=\"1\"/></Kernings></q:font>");
  const NodeRef font = Font(document);  // by its local name
  EXPECT_EQ(FindChild(document, kDocumentNode, "q:font"), font);
  EXPECT_EQ(FindChild(document, kDocumentNode, "Font"), std::nullopt);
  EXPECT_EQ(ReadList(document, "chars", "id"), (std::vector<std::int32_t>{1}));
  // Both names must lead to the same node. Had the local name not matched, the second call would
  // have added a new element and the two would differ.
  EXPECT_EQ(FindChild(document, font, "q:chars"), GetOrAddChild(document, font, "chars"));
  // Kernings is not kernings, and it is not in the parent's namespace either.
  EXPECT_EQ(ReadList(document, "kernings", "first"), (std::vector<std::int32_t>{}));
}

TEST(DescriptorReader, ChildrenMustShareTheParentsNamespace) {
  struct Case {
    const char* xml;
    // Tells a matched list from an added one: a list that is passed over is replaced by a new
    // empty one and counts 0, so the lists meant to match hold at least one entry.
    std::size_t entries;
  };
  const Case cases[] = {
      // A default namespace is inherited.
      {"<font xmlns=\"urn:quib\"><chars><char/><char/></chars></font>", 2},
      // Namespace URIs compare without ASCII letter case.
      {"<font xmlns=\"URN:Quib\"><chars xmlns=\"urn:quib\"><char/></chars></font>", 1},
      {"<font xmlns=\"urn:a\"><chars xmlns=\"urn:b\"><char/></chars></font>", 0},
      {"<q:font xmlns:q=\"urn:a\"><chars><char/></chars></q:font>", 0},
      // A parent without a namespace compares none.
      {"<font><x:chars xmlns:x=\"urn:x\"><char/></x:chars></font>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    DescriptorDocument document = ParseDescriptor(c.xml);
    EXPECT_EQ(ChildCount(document, GetOrAddChild(document, Font(document), "chars")), c.entries);
  }
}

TEST(DescriptorReader, MissingListsAreSuppliedEmptyOnce) {
  // Chars differs from chars in letter case alone, so the lookup passes it over and adds a second
  // element after it, at index 1.
  DescriptorDocument document = ParseDescriptor("<font><Chars><char id=\"1\"/></Chars></font>");
  const NodeRef font = Font(document);
  const NodeRef chars = GetOrAddChild(document, font, "chars");
  EXPECT_EQ(ChildCount(document, chars), 0u);
  EXPECT_EQ(GetOrAddChild(document, font, "chars"), chars);
  EXPECT_EQ(ChildCount(document, font), 2u);  // Chars and the added chars
  EXPECT_EQ(ChildAt(document, font, 1), chars);
  EXPECT_EQ(FindChild(document, font, "chars"), chars);
}

TEST(DescriptorReader, AddedElementsJoinTheParentsPrefixAndNamespace) {
  DescriptorDocument document = ParseDescriptor("<q:font xmlns:q=\"urn:quib\"/>");
  const NodeRef font = Font(document);
  const NodeRef dds = GetOrAddChild(document, font, "dds");
  EXPECT_EQ(document.QualifiedName(dds), "q:dds");
  EXPECT_EQ(document.NamespaceUri(dds), "urn:quib");
  // The added element must be found again by its local name, or each lookup would add one more.
  EXPECT_EQ(GetOrAddChild(document, font, "dds"), dds);
}

TEST(DescriptorReader, TheFirstOfDuplicateElementsWins) {
  DescriptorDocument document = ParseDescriptor(
      "<font><chars><char id=\"1\"/></chars><chars><char id=\"2\"/><char id=\"3\"/></chars>"
      "<dds scaleW=\"4\"/><dds scaleW=\"5\"/></font>");
  // The lists are not merged: ids 2 and 3 of the second chars do not appear.
  EXPECT_EQ(ReadList(document, "chars", "id"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(AttributeAsInteger(document, GetOrAddChild(document, Font(document), "dds"), "scaleW"),
            4);
}

TEST(DescriptorReader, ForeignElementsAndAttributesAreIgnoredButEveryEntryCounts) {
  // The chars inside extra comes first in the text but is no direct child of font, so its id 9
  // must not be read. The glyph element is an entry whatever its name, which gives the 2.
  DescriptorDocument document = ParseDescriptor(
      "<font u1=\"1\" comment=\"hand made\"><extra><chars><char id=\"9\"/></chars></extra>"
      "<chars><char id=\"1\" colour=\"red\"/><glyph id=\"2\"/></chars></font>");
  EXPECT_EQ(ReadList(document, "chars", "id"), (std::vector<std::int32_t>{1, 2}));
}

// Every child node of a list is an entry; one that is no element has no attributes and fails at
// the first one read.
TEST(DescriptorReader, NodesOtherThanElementsInAListFailAtTheirFirstAttribute) {
  const char* lists[] = {
      "<chars>\n  <char id=\"1\"/>\n  <!-- a comment -->\n</chars>",
      "<chars>\n  <char id=\"1\"/>\n  stray text\n</chars>",
      "<chars>\n  <char id=\"1\"/>\n  <![CDATA[ ]]>\n</chars>",
      "<chars>\n  <char id=\"1\"/>\n  <?note later?>\n</chars>",
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    DescriptorDocument document = ParseDescriptor(std::string("<font>") + list + "</font>");
    const NodeRef chars = GetOrAddChild(document, Font(document), "chars");
    // Indentation is dropped while the CDATA section counts, though it holds only a space.
    // Stopping here on a wrong count keeps the reads of index 1 below within the list.
    ASSERT_EQ(ChildCount(document, chars), 2u);
    EXPECT_EQ(AttributeAsInteger(document, ChildAt(document, chars, 0), "id"), 1);
    EXPECT_EQ(AttributeText(document, ChildAt(document, chars, 1), "id"), std::nullopt);
    EXPECT_EQ(NullFailureAt(document, ChildAt(document, chars, 1), "id"), kNullMessage);
  }
}

TEST(DescriptorReader, TextIsOneEntryHoweverItIsSplit) {
  // The entity and character references may reach the reader as separate pieces of text, which
  // must join into one node. In kernings the references expand to a space and a tab, so the whole
  // text is white space and gives no entry.
  DescriptorDocument document = ParseDescriptor(
      "<!DOCTYPE font [<!ENTITY word \"text\">]>"
      "<font><chars> a &amp; b &word; &#65; </chars><kernings> &#32; &#x9; </kernings></font>");
  const NodeRef font = Font(document);
  EXPECT_EQ(ChildCount(document, GetOrAddChild(document, font, "chars")), 1u);
  EXPECT_EQ(ChildCount(document, GetOrAddChild(document, font, "kernings")), 0u);
}

TEST(DescriptorReader, AMissingDdsFailsAtItsFirstAttribute) {
  // DDS does not match dds, so an empty element is added and the lookup succeeds. The failure
  // comes only when scaleW is read from it.
  DescriptorDocument document =
      ParseDescriptor("<font><chars/><kernings/><DDS scaleW=\"1\"/></font>");
  const NodeRef dds = GetOrAddChild(document, Font(document), "dds");
  EXPECT_EQ(NullFailureAt(document, dds, "scaleW"), kNullMessage);
}

TEST(DescriptorReader, AttributeTextsAreExactlyNamedAndNormalised) {
  // A tab or line break typed in a value becomes a space, with CR LF counting as one break, so
  // broken reads "a b c d". Written as character references they stay as they are, as kept shows.
  const DescriptorDocument document = ParseDescriptor(
      "<font xmlns:x=\"urn:x\" ID=\"1\" x:id=\"2\" empty=\"\" spaced=\" 5 \" "
      "broken=\"a\tb\r\nc\nd\" kept=\"a&#9;b&#10;c\" refs=\"&lt;&amp;&#x41;&quot;\"/>");
  const NodeRef font = Font(document);
  // Neither ID nor x:id answers to id: unlike elements, attributes are not found by their local
  // name alone.
  EXPECT_EQ(AttributeText(document, font, "id"), std::nullopt);
  EXPECT_EQ(AttributeText(document, font, "Id"), std::nullopt);
  EXPECT_EQ(AttributeText(document, font, "x:id"), "2");
  EXPECT_EQ(AttributeText(document, font, "empty"), "");
  EXPECT_EQ(AttributeText(document, font, "spaced"), " 5 ");
  EXPECT_EQ(AttributeText(document, font, "broken"), "a b c d");
  EXPECT_EQ(AttributeText(document, font, "kept"), "a\tb\nc");
  EXPECT_EQ(AttributeText(document, font, "refs"), "<&A\"");
  EXPECT_EQ(NullFailureAt(document, font, "id"), kNullMessage);
}

}  // namespace
}  // namespace quib
