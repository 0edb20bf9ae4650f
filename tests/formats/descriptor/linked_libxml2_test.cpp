/*
 * Parses three small XML documents held in memory with libxml2 and checks the face attribute of
 * the element inside the root. The texts differ in how their encoding is given: by default, by a
 * declaration or by a byte order mark. Each expected face is UTF-8, the form libxml2 hands strings
 * back in.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

namespace quib {
namespace {

// The libxml2 this build links parses, with the encodings it decodes itself: the Windows build
// links its own static copy, built without iconv.
TEST(LinkedLibxml2, ParsesADocumentFromMemory) {
  const struct {
    const char* document;
    const char* face;
  } cases[] = {
      {R"(<?xml version="1.0"?><font><info face="Arial" size="32"/></font>)", "Arial"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><font><info face=\"Caf\xE9\"/></font>",
       "Caf\xC3\xA9"},
      {"\xEF\xBB\xBF<font><info face=\"\xC3\x89t\xC3\xA9\"/></font>", "\xC3\x89t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    const std::string text = c.document;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "font.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    ASSERT_NE(document, nullptr) << c.face;
    // The documents have no white space between tags, so the root's first child is the info
    // element, not a text node.
    const xmlNode* info = xmlDocGetRootElement(document.get())->children;
    ASSERT_NE(info, nullptr) << c.face;
    const std::unique_ptr<xmlChar, decltype(xmlFree)> face(
        xmlGetProp(info, reinterpret_cast<const xmlChar*>("face")), xmlFree);
    ASSERT_NE(face, nullptr) << c.face;
    EXPECT_STREQ(reinterpret_cast<const char*>(face.get()), c.face);
  }
}

}  // namespace
}  // namespace quib
