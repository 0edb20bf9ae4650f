/*
 * Feeds the same descriptor text to two readers, one that builds a tree and one that streams, and
 * requires the same result from both. OutcomeOf turns each run into an Outcome, either the
 * records' bytes or the class and message of the error, so failures are compared just as successes
 * are. The small string builders assemble the documents, some of them well formed and some broken
 * on purpose. Agreement alone does not show which result is right, so the last two tests check the
 * streaming reader against fixed messages, sizes and offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "errors/errors.h"
#include "formats/little_endian.h"
#include "reference/packed_records.h"

namespace quib {
namespace {

constexpr const char* kNull = "Could not convert variant of type (Null) into type (Integer)";

// What packing makes of a descriptor: the records' bytes, or the class and message of its error.
struct Outcome {
  // Empty after a failure: records read before the error are not part of the outcome.
  std::string bytes;
  // Empty means success; the other functions here test this field, not bytes, to tell the two
  // cases apart.
  std::string error_class;
  std::string message;
  // Compares all three fields, so two readers that fail with the same message but different
  // classes still count as different.
  bool operator==(const Outcome&) const = default;
};

// Used by the test macros to print a failed comparison. A success prints only its size, which
// keeps binary records out of the log; two successes of equal length therefore print alike even
// when their bytes differ.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  if (outcome.error_class.empty()) return out << outcome.bytes.size() << " bytes of records";
  return out << outcome.error_class << ": " << outcome.message;
}

// Takes a callable rather than a finished string, so that the reader runs inside the try block and
// its error is caught here.
template <class Read>
Outcome OutcomeOf(Read read) {
  try {
    return {read(), "", ""};
  } catch (const Exception& error) {
    // The error is caught by reference, so typeid gives the class actually thrown and not the
    // base. The spelling of name() depends on the compiler, which is why tests compare it with
    // another typeid name and never with a literal.
    return {"", typeid(error).name(), error.Message()};
  }
}

Outcome ThroughTree(const std::string& xml) {
  return OutcomeOf([&] { return PackedRecordsFromTree(xml); });
}
Outcome Streaming(const std::string& xml) {
  return OutcomeOf([&] { return PackedRecordsStreaming(xml); });
}

// Starts with a space because Font puts it straight after the tag name. The values 1 to 8 all
// differ, so two swapped fields would change the bytes.
constexpr const char* kFontValues =
    R"( u1="1" size="2" u3="3" u4="4" u5="5" scaleW="6" scaleH="7" p="8")";
constexpr const char* kChar =
    R"(<char id="65" x="1" y="2" width="3" height="4" xoffset="-2" yoffset="6" xadvance="7" page="0" chnl="15"/>)";
constexpr const char* kKern = R"(<kern first="65" second="66" amount="-1"/>)";
constexpr const char* kDds = R"(<dds scaleW="256" scaleH="128" u1="9" size="10"/>)";

// The extra text goes inside the start tag after the standard values and must bring its own
// leading space. Passing u1 again there makes a duplicate attribute.
std::string Font(const std::string& content, const std::string& tag = "font",
                 const std::string& extra = "") {
  return "<" + tag + kFontValues + extra + ">" + content + "</" + tag + ">";
}
std::string Chars(const std::string& entries) { return "<chars>" + entries + "</chars>"; }
std::string Kernings(const std::string& entries) { return "<kernings>" + entries + "</kernings>"; }

// Documents where the two readings could part: the order of the parts, every kind of node where
// a name is looked up or an entry counted, namespaces, entities, and failures in every order.
const std::string kDocuments[] = {
    Font(Chars(std::string(kChar) + kChar) + Kernings(kKern) + kDds),
    Font(std::string(kDds) + Kernings(std::string(kKern) + kKern) + Chars(kChar)),
    Font(Kernings(kKern) + kDds),
    Font(Chars(kChar)),
    Font(""),
    "<font/>",
    "<root/>",
    "<root><font" + std::string(kFontValues) + "/></root>",
    "<?font?>" + Font(Chars(kChar) + kDds),
    "<!-- c --><?other?>" + Font(Chars(kChar) + kDds) + "<?font?>",
    "<root/><?font data?>",
    "<!DOCTYPE font>" + Font(Chars(kChar) + kDds),
    "<!DOCTYPE font [<!ENTITY v \"12\"><!ENTITY g '" + std::string(kChar) + "'>]>" +
        Font(Chars("&g;&g;") + "<dds scaleW=\"&v;\" scaleH=\"1\" u1=\"1\" size=\"1\"/>"),
    "<!DOCTYPE font [<!ENTITY t \"text\"><!ENTITY w \" \">]>" + Font(Chars("&w;&w;") + kDds),
    "<!DOCTYPE font [<!ENTITY t \"text\"><!ENTITY w \" \">]>" + Font(Chars("&w;&t;") + kDds),
    Font("<?chars?>" + Chars(kChar) + kDds),
    Font("<?kernings?>" + Kernings(kKern) + "<?dds?>" + kDds),
    Font(Chars(kChar) + Chars(std::string(kChar) + kChar) + Kernings("") + Kernings(kKern) + kDds +
         "<dds/>"),
    Font("<Chars>" + std::string(kChar) + "</Chars><DDS/>" + kDds),
    Font(Chars(std::string(kChar) + "<!-- c -->") + kDds),
    Font(Chars(std::string(kChar) + "<![CDATA[x]]><![CDATA[y]]>") + kDds),
    Font(Chars("\n  " + std::string(kChar) + "\n  ") + kDds),
    Font(Chars(std::string(kChar) + "text") + kDds),
    Font(Chars(std::string(kChar) + "<?pi?>") + kDds),
    Font(Chars("<![CDATA[ ]]>") + kDds),
    Font(Chars(" <![CDATA[]]> ") + kDds),
    Font(Chars("&#32;&#10;") + kDds),
    Font(Chars("&#65;") + kDds),
    Font(Chars("<char id=\"1\"><inner/>text</char>") + kDds),
    Font(Chars("<char x:id=\"1\" xmlns:x=\"u\"/>") + kDds),
    Font(Chars("<char ID=\"1\"/>") + kDds),
    Font(Chars("<a/><b/>") + Kernings("<k/>") + "<dds/>"),
    Font(Kernings("<k/>") + Chars("<a/>") + "<dds/>"),
    Font(std::string("<dds/>") + Kernings("<k/>") + Chars(kChar)),
    Font(std::string("<dds scaleW=\"x\"/>") + Kernings(kKern) + Chars(kChar)),
    Font(Chars(kChar) + kDds, "font", " extra=\"1\""),
    Font(Chars(kChar) + kDds, "font", " u1=\"1\""),
    "<font u1=\"2147483648\"/>",
    "<font u1=\"7\" size=\"\"/>",
    "<font" + std::string(kFontValues) + " p=\"1\"/>",
    Font(Chars(kChar) + "<unclosed>"),
    "<font u1=\"x\"><a></b></font>",
    Font("<q:chars xmlns:q=\"urn:q\">" + std::string(kChar) + "</q:chars>" + kDds),
    "<q:font xmlns:q=\"urn:Quib\"" + std::string(kFontValues) + "><q:chars>" + kChar +
        "</q:chars><chars>" + kChar + kChar +
        "</chars><q:dds scaleW=\"1\" scaleH=\"1\" u1=\"1\" "
        "size=\"1\"/></q:font>",
    "<q:font xmlns:q=\"urn:Quib\"" + std::string(kFontValues) + "><x:chars xmlns:x=\"URN:QUIB\">" +
        kChar + "</x:chars>" + "<?dds?>" + kDds + "</q:font>",
    "<font xmlns=\"urn:q\"" + std::string(kFontValues) + "><chars xmlns=\"\">" + kChar +
        "</chars><chars>" + kChar + kChar + "</chars>" + kDds + "</font>",
    "<font xmlns=\"urn:q\"" + std::string(kFontValues) + "><?chars?>" + Chars(kChar) + kDds +
        "</font>",
    Font("<?x:chars?>" + Chars(kChar) + kDds),
    "<x:font xmlns:x=\"\"/>",
    Font(Chars("<char id=\"\t1\" x=\"1\r\n\" y=\"0x1F\" width=\"$1F\" height=\"True\" "
               "xoffset=\" 7 \" yoffset=\"&#9;2\" xadvance=\"+3\" page=\"-0\" chnl=\"12abc\"/>") +
         kDds),
    "",
    " ",
    "<",
    "\xEF\xBB\xBF" + Font(Chars(kChar) + kDds),
    std::string("\xFF\xFE<\0f\0o\0n\0t\0/\0>\0", 16),
    "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<font u1=\"\xE9\"/>",
};

TEST(StreamingFontReader, AgreesWithTheTreeOnEveryTrickyDocument) {
  for (const std::string& xml : kDocuments) {
    EXPECT_EQ(Streaming(xml), ThroughTree(xml)) << xml;
  }
}

// The same, with the parts large enough that they reach across the parser's blocks.
TEST(StreamingFontReader, AgreesWithTheTreeAcrossBlocks) {
  std::string many_chars;
  std::string many_kerns;
  // Each glyph adds 110 bytes and each kerning 47, giving about 880,000 and 376,000 bytes of text.
  for (int i = 0; i < 8000; ++i) {
    many_chars += "\n    " + std::string(kChar);
    many_kerns += "\n    " + std::string(kKern);
  }
  // The long CDATA section stands after 8000 good glyphs, so it is met only once all of them have
  // been read.
  const std::string failing_late = many_chars + "<![CDATA[" + std::string(300000, 'c') + "]]>";
  // The second and third documents hold the same faulty parts in opposite order, so the choice of
  // error cannot depend on which part comes first. In the last, one letter follows 300,000 spaces:
  // a reader judging the text by its first piece would take it for blank.
  for (const std::string& xml : {Font(Kernings(many_kerns) + Chars(many_chars) + kDds),
                                 Font(Chars(failing_late) + Kernings(many_kerns + "<k/>")),
                                 Font(Kernings(many_kerns + "<k/>") + Chars(failing_late)),
                                 Font(Chars(many_chars + std::string(300000, ' ') + "x"))}) {
    EXPECT_EQ(Streaming(xml), ThroughTree(xml));
  }
}

TEST(StreamingFontReader, TheFirstFailureInThePackersOrderWinsWhereverItStands) {
  // dds, then kernings, then chars in the document: the glyph's failure is the one reported.
  const std::string xml = Font(std::string("<dds/>") + Kernings("<k/>") +
                               Chars(std::string(kChar) + "<char id=\"99999999999\"/>"));
  EXPECT_EQ(Streaming(xml).message,
            "Overflow while converting variant of type (OleStr) into type (Integer)");
  // A parse error anywhere comes before every value.
  EXPECT_EQ(Streaming("<font u1=\"x\"/><").error_class, typeid(EDOMParseError).name());
}

TEST(StreamingFontReader, KeepsTheRecordsInFileOrderWhateverTheDocumentsOrder) {
  const Outcome outcome =
      Streaming(Font(std::string(kDds) + Kernings(kKern) + Chars(std::string(kChar) + kChar)));
  // Stops the test on failure, since bytes would then be empty and the reads below would run past
  // its end.
  ASSERT_EQ(outcome.error_class, "") << outcome;
  const std::string& bytes = outcome.bytes;
  // The sum is 180 bytes. The two glyphs start at 56 and take 40 bytes each, so the kernings part
  // starts at 136, its one 12-byte record at 144, and the dds part at 156.
  ASSERT_EQ(bytes.size(), 8u + 40 + 8 + 2 * 40 + 8 + 12 + 24);
  const auto word = [&](std::size_t offset) {
    return ReadInt32LE(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
  };
  EXPECT_EQ(word(52), 2);         // charCount
  EXPECT_EQ(word(56 + 20), -2);   // the first glyph's xoffset
  EXPECT_EQ(word(136 + 4), 1);    // kerningCount
  EXPECT_EQ(word(144 + 8), -1);   // amount
  EXPECT_EQ(word(156 + 4), 256);  // the dds element's scaleW
  EXPECT_EQ(Streaming(Font(Chars("<!--c-->"))).message, kNull);
}

}  // namespace
}  // namespace quib
