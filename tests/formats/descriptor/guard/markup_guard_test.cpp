// libxml2 2.9 compares each attribute of a start tag with every earlier one, each default with
// every attribute of each tag of its element, and each namespace lookup with every declaration in
// scope: markup beyond the guard's bounds is refused before the parser does that work.
#include "formats/descriptor/guard/markup_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "reference/descriptor_reader.h"

namespace quib {
namespace {

std::string Attributes(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
  return text;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// ASCII text in UTF-16 of either byte order.
std::string Utf16(std::string_view ascii, bool little_endian) {
  std::string out;
  for (char c : ascii) {
    out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return out;
}

// The reason and line of the EDOMParseError, or "parsed" / the first line of another failure.
std::string ReasonAndLine(const std::string& bytes) {
  try {
    ParseDescriptor(bytes);
  } catch (const EDOMParseError& error) {
    const std::string& message = error.Message();
    return message.substr(0, message.find("\r\n", message.find("\r\n") + 2));
  } catch (const Exception& error) {
    return "not refused: " + error.Message().substr(0, error.Message().find('\r'));
  }
  return "parsed";
}

struct ScanCase {
  const char* name;
  std::string text;
  std::optional<int> refused_at_line;  // nothing: passes
  std::string_view bound = "more than 256 attributes";
};

// Every case whole and cut in two at every stride-th place: a count never depends on where the
// pieces end.
void ExpectScans(const ScanCase& c, const std::string& encoding, const std::string& bytes,
                 std::size_t stride) {
  for (std::size_t cut = 0; cut <= bytes.size(); cut += stride) {
    MarkupGuard guard;
    auto refusal = guard.BeforeInput(encoding, std::string_view(bytes).substr(0, cut));
    if (!refusal) refusal = guard.BeforeInput(encoding, std::string_view(bytes).substr(cut));
    ASSERT_EQ(refusal.has_value(), c.refused_at_line.has_value())
        << c.name << ", cut at " << cut << ": " << (refusal ? refusal->reason : "passed");
    if (refusal) {
      ASSERT_EQ(refusal->line, *c.refused_at_line) << c.name << ", cut at " << cut;
      ASSERT_NE(refusal->reason.find(c.bound), std::string::npos) << refusal->reason;
    }
  }
}

const std::vector<ScanCase>& ScanCases() {
  static const std::vector<ScanCase> cases = {
      {"a tag at the limit", "<font" + Attributes(256) + "/>", std::nullopt},
      {"one over, on line 3",
       "<?xml version=\"1.0\"?>\r\n<font>\n<char" + Attributes(257) + "/></font>", 3},
      {"a lone CR ends no line, as for the parser", "<font>\r<char" + Attributes(257) + "/>", 1},
      {"namespace declarations are attributes",
       "<font" + Attributes(255) + " xmlns=\"u\" xmlns:p=\"v\"/>", 1},
      {"each tag counts afresh",
       "<font" + Attributes(256) + "><char" + Attributes(256) + "/></font>", std::nullopt},
      {"'>' inside a quoted value does not end the tag", "<font v='>'" + Attributes(256) + "/>", 1},
      {"'=' inside quoted values is not counted",
       "<font v=\"" + Repeat("x=1 '", 300) + "\" w='" + Repeat("\"=", 300) + "'/>", std::nullopt},
      {"comments", "<font><!--" + Attributes(300) + "--></font>", std::nullopt},
      {"CDATA sections", "<font><![CDATA[" + Attributes(300) + "]]></font>", std::nullopt},
      {"processing instructions", "<?pi" + Attributes(300) + "?><font/>", std::nullopt},
      {"the document type declaration",
       "<!DOCTYPE font PUBLIC \"" + Repeat("a=b", 300) + "\" \"x\" [<!ELEMENT font ANY>]><font/>",
       std::nullopt},
      {"end tags", "<font></font" + Attributes(300) + ">", std::nullopt},
      {"text", "<font>" + Repeat("a=b ", 300) + "</font>", std::nullopt},
      {"a tag inside a comment counts too: the count follows no grammar",
       "<font><!-- <char" + Attributes(257) + "/> --></font>", 1},
      {"64 written defaults",
       "<!DOCTYPE font [<!ATTLIST font" + Repeat(" d CDATA \"v\"", 64) + ">]><font/>",
       std::nullopt},
      {"65 written defaults, over several declarations and elements",
       "<!DOCTYPE font [\n<!ATTLIST font" + Repeat(" d CDATA 'v'", 60) + ">\n<!ATTLIST char" +
           Repeat(" e CDATA #FIXED \"v\"", 5) + ">]><font/>",
       3, "more than 64 default values"},
      {"65 written defaults, one a declaration",
       "<!DOCTYPE font [" + Repeat("\n<!ATTLIST font d CDATA 'v'>", 65) + "]><font/>", 66,
       "more than 64 default values"},
  };
  return cases;
}

TEST(MarkupGuard, CountsTheAttributesOfEachTagAndNothingElse) {
  for (const ScanCase& c : ScanCases()) {
    SCOPED_TRACE(c.name);
    ExpectScans(c, "", c.text, 1);
  }
}

TEST(MarkupGuard, ReadsUtf16OfEitherByteOrder) {
  for (const ScanCase& c : ScanCases()) {
    SCOPED_TRACE(c.name);
    // An odd stride cuts inside units too.
    ExpectScans(c, "UTF-16LE", Utf16(c.text, true), 31);
    ExpectScans(c, "UTF-16BE", Utf16(c.text, false), 31);
  }
}

TEST(MarkupGuard, TakesOnlyEncodingsWhoseMarkupItCanSee) {
  for (const char* encoding :
       {"", "UTF-8", "utf8", "US-ASCII", "ISO-8859-1", "iso-8859-2", "ISO8859-15", "latin1",
        "Windows-1250", "windows-1252", "CP1251", "UTF-16LE", "UTF-16BE"}) {
    EXPECT_EQ(MarkupGuard().BeforeInput(encoding, "<font/>"), std::nullopt) << encoding;
  }
  for (const char* encoding : {"ISO-2022-JP", "UTF-7", "Shift_JIS", "EBCDIC-US", "IBM037", "UCS-4",
                               "UTF-16", "KOI8-R", "ISO-8859-17", "Windows-1259"}) {
    const auto refusal = MarkupGuard().BeforeInput(encoding, "<font/>");
    ASSERT_TRUE(refusal) << encoding;
    EXPECT_NE(refusal->reason.find(encoding), std::string::npos) << refusal->reason;
  }
}

TEST(MarkupGuard, TheXmlDeclarationIsTheFirstPiece) {
  struct Case {
    const char* name;
    std::string encoding;
    std::string document;
    std::size_t end;
  };
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
  const Case cases[] = {
      {"UTF-8", "", declaration + "<font/>", declaration.size()},
      {"UTF-8 with a byte-order mark", "", "\xEF\xBB\xBF" + declaration + "<font/>",
       declaration.size() + 3},
      {"UTF-16LE", "UTF-16LE", Utf16(declaration + "<font/>", true), 2 * declaration.size()},
      {"UTF-16BE with a byte-order mark", "UTF-16BE",
       "\xFE\xFF" + Utf16(declaration + "<font/>", false), 2 * declaration.size() + 2},
      {"no declaration", "", "<font/>", 0},
      {"not at the start", "", " " + declaration + "<font/>", 0},
      {"never ends", "", "<?xml version=\"1.0\"", 0},
  };
  for (const Case& c : cases) {
    MarkupGuard guard;
    ASSERT_EQ(guard.BeforeInput(c.encoding, c.document.substr(0, 4)), std::nullopt) << c.name;
    EXPECT_EQ(guard.FirstPieceEnd(c.document), c.end) << c.name;
  }
}

TEST(MarkupGuard, ATagWithAHundredThousandAttributesIsRefusedWithTheLineOfTheTag) {
  const std::string document = "<?xml version=\"1.0\"?>\n<font" + Attributes(100000) + "/>\n";
  try {
    ParseDescriptor(document);
    FAIL() << "parsed";
  } catch (const EDOMParseError& error) {
    EXPECT_EQ(error.Message(),
              "A start tag has more than 256 attributes\r\nLine: 2\r\n"
              "<font a0=\"\" a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"");
  }
}

TEST(MarkupGuard, RefusesWhatTheParserWouldMakeOfTheDocument) {
  struct Case {
    const char* name;
    std::string document;
    std::string outcome;
  };
  const std::string too_many = "A start tag has more than 256 attributes";
  // A tag in an entity's value written with a character reference: only the parser sees it.
  const auto entity_tag = [](int attributes) {
    std::string tag = "&#60;char";
    for (int i = 0; i < attributes; ++i) tag += " a" + std::to_string(i) + "=''";
    return "<!DOCTYPE font [\n<!ENTITY e \"" + tag + "/>\">]>\n<font>&e;</font>";
  };
  // One declaration a line.
  const auto declared_defaults = [](int first, int count) {
    std::string list;
    for (int i = first; i < first + count; ++i) {
      list += "<!ATTLIST char d" + std::to_string(i) + " CDATA 'v'>\n";
    }
    return list;
  };
  const auto defaults = [](const std::string& declarations) {
    return "<!DOCTYPE font [\n" + declarations + "]>\n<font><char/></font>";
  };
  const auto nested = [](int depth, int per_element) {
    std::string xml = "<font>\n";
    for (int i = 0; i < depth; ++i) {
      xml += "<n";
      for (int j = 0; j < per_element; ++j) {
        xml += " xmlns:p" + std::to_string(i) + "_" + std::to_string(j) + "=\"u\"";
      }
      xml += ">\n";
    }
    return xml + Repeat("</n>", depth) + "</font>";
  };
  const Case cases[] = {
      {"UTF-16LE",
       "\xFF\xFE" + Utf16("<?xml version=\"1.0\"?>\n<font" + Attributes(257) + "/>", true),
       too_many + "\r\nLine: 2"},
      {"UTF-16BE without a byte-order mark",
       Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n\n<font" + Attributes(257) + "/>",
             false),
       too_many + "\r\nLine: 3"},
      {"UTF-16 at the limit", "\xFF\xFE" + Utf16("<font" + Attributes(256) + "/>", true), "parsed"},
      {"an entity's replacement text", entity_tag(257),
       "In entity \"e\": " + too_many + "\r\nLine: 2"},
      {"an entity's replacement text at the limit", entity_tag(256), "parsed"},
      {"16 defaults of one element", defaults(declared_defaults(0, 16)), "parsed"},
      {"17 defaults of one element, one declared twice",
       defaults(declared_defaults(0, 1) + declared_defaults(0, 17)),
       "The element \"char\" has more than 16 attributes with default values\r\nLine: 19"},
      {"defaults that a parameter entity declares", defaults([] {
         std::string list;
         for (int i = 0; i < 17; ++i) list += " d" + std::to_string(i) + " CDATA &#34;v&#34;";
         return "<!ENTITY % d \"<!ATTLIST char" + list + ">\">\n%d;\n";
       }()),
       "The element \"char\" has more than 16 attributes with default values\r\nLine: 3"},
      {"implied and required attributes are no defaults",
       defaults("<!ATTLIST char i CDATA #IMPLIED>\n" +
                [] {
                  std::string list;
                  for (int i = 0; i < 40; ++i)
                    list += "<!ATTLIST char r" + std::to_string(i) + " CDATA #REQUIRED>";
                  return list;
                }()),
       "parsed"},
      {"256 namespace declarations in scope", nested(2, 128), "parsed"},
      {"257 namespace declarations in scope", nested(3, 86),
       "More than 256 namespace declarations are in scope\r\nLine: 4"},
      // The Windows build's libxml2 has no iconv and knows no UTF-7 itself: it refuses the
      // declaration before the guard sees the document.
      {"an encoding whose markup the guard cannot see",
       "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<font/>",
#ifdef _WIN32
       "Unsupported encoding UTF-7\r\nLine: 1"},
#else
       "The encoding \"UTF-7\" is not supported: use UTF-8, UTF-16, ISO-8859-n or Windows-125n"
       "\r\nLine: 1"},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReasonAndLine(c.document), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace quib
