#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "files/input_file.h"
#include "formats/text/windows_code_pages.h"
#include "platform/utf8_decoder.h"
#include "reference/descriptor_reader.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::TempFolder;
using test::WriteFile;

// A parse error's message, split at its CR LF line breaks.
std::vector<std::string> ParseErrorLines(std::string_view bytes) {
  try {
    ParseDescriptor(bytes);
  } catch (const EDOMParseError& error) {
    std::vector<std::string> lines;
    std::string_view rest = error.Message();
    for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;) {
      lines.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 2);
    }
    lines.emplace_back(rest);
    return lines;
  }
  return {"no error"};
}

// The glyph ids and the font's u1 of a small font, the values every encoding must give alike.
std::vector<std::int32_t> FontValues(const DescriptorDocument& document) {
  const NodeRef font = *FindChild(document, kDocumentNode, "font");
  std::vector<std::int32_t> values = {AttributeAsInteger(document, font, "u1")};
  const NodeRef chars = *FindChild(document, font, "chars");
  for (std::size_t i = 0; i < ChildCount(document, chars); ++i) {
    values.push_back(AttributeAsInteger(document, ChildAt(document, chars, i), "id"));
  }
  return values;
}

std::string Utf16(std::string_view ascii, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

constexpr const char* kBody =
    "<font u1=\"-7\">\r\n  <!-- glyphs -->\r\n  <chars>\r\n    <char id=\"65\"/>\r\n"
    "    <char id=\"66\"/>\r\n  </chars>\r\n</font>\r\n";

TEST(DescriptorLoading, EveryEncodingGivesTheSameValues) {
  const std::string declared_1250 = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n";
  const std::string body = kBody;
  // A comment with letters beyond ASCII, in the document's own encoding.
  const std::string comment_1250 = "<!-- \x8A\x9E\xE8 -->";  // Š ž č
  const std::string comment_latin1 = "<!-- \xE9\xFC -->";    // é ü
  const std::string comment_utf8 = "<!-- \xC5\xA0\xC5\xBE -->";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-8 without declaration", body},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + comment_utf8 + body},
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + comment_utf8 + body},
      {"Windows-1250 declared", declared_1250 + comment_1250 + body},
      {"ISO-8859-1 declared",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + comment_latin1 + body},
      {"UTF-16LE with byte-order mark", Utf16("<?xml version=\"1.0\"?>" + body, false)},
      {"UTF-16BE with byte-order mark", Utf16(body, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FontValues(ParseDescriptor(c.bytes)), (std::vector<std::int32_t>{-7, 65, 66}));
  }
}

// The Windows code pages (unpacking declares Windows-1250) are read from the converter's own
// tables on every system: each of their letters must read as the system's own converter reads
// it, and the letter count shows that the system knew every byte the table knows.
TEST(DescriptorLoading, EveryWindowsCodePageLetterReadsAsTheSystemReadsIt) {
  for (int code_page = 1250; code_page <= 1258; ++code_page) {
    const std::string encoding = "windows-" + std::to_string(code_page);
    SCOPED_TRACE(encoding);
    std::string letters;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      std::string ignored;
      const std::string one(1, static_cast<char>(byte));
      if (DecodeWindowsCodePage(code_page, one, ignored)) letters += one;
    }
    ASSERT_GT(letters.size(), 100u);
    const DescriptorDocument document = ParseDescriptor(
        "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<font name=\"" + letters + "\"/>");
    // One letter at a time, and a space after it: the system's converter for Windows-1258 joins
    // a letter with the accent after it and holds a letter back until it sees what follows,
    // where the code page itself (and Windows) keeps every byte a character of its own.
    std::string expected;
    for (char letter : letters) {
      std::string one;
      platform::Utf8Decoder(encoding).Decode(std::string{letter, ' '}, one);
      if (one.ends_with(' ')) one.pop_back();
      expected += one;
    }
    const NodeRef font = *FindChild(document, kDocumentNode, "font");
    EXPECT_EQ(AttributeText(document, font, "name"), expected);
  }
}

TEST(DescriptorLoading, MalformedAndUndecodableDocumentsFailWithTheLineAndItsStart) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string line;     // the second line of the message
    std::string excerpt;  // the third
  };
  const Case cases[] = {
      {"empty file", "", "Line: 1", ""},
      {"white space only", " \r\n", "Line: 2", ""},
      {"mismatched end tag", "<font>\r\n  <chars>\r\n  </kernings>\r\n</font>", "Line: 3",
       "  </kernings>"},
      // The parser names the element left open.
      {"unclosed element", "<font>\n<chars>\n", "Line: 2", "<chars>"},
      {"attribute without quotes", "<font>\n<char id=1/>\n</font>", "Line: 2", "<char id=1/>"},
      {"two root elements", "<font/>\n<font/>", "Line: 2", "<font/>"},
      {"undeclared prefix", "<font>\n<x:chars/>\n</font>", "Line: 2", "<x:chars/>"},
      {"undefined entity", "<font>\n<char id=\"&one;\"/>\n</font>", "Line: 2",
       "<char id=\"&one;\"/>"},
      {"byte Windows-1250 leaves undefined",
       "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<font>\n<char id=\"\x81\"/>\n</font>",
       "Line: 3", "<char id=\""},
      {"invalid UTF-8", "<font>\n<char id=\"1\" name=\"\xC3\x28\"/>\n</font>", "Line: 2",
       "<char id=\"1\" name=\""},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?>\n<font/>", "Line: 1",
       "<?xml version=\"1.0\" encoding=\"x-no-such\""},
      {"UTF-16 with an odd last byte", Utf16("<font/>\n", false) + "x", "Line: 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = ParseErrorLines(c.bytes);
    ASSERT_EQ(lines.size(), 3u) << lines[0];
    EXPECT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[1], c.line);
    EXPECT_EQ(lines[2], c.excerpt);
  }
}

TEST(DescriptorLoading, TheExcerptIsTheFirstFortyCharactersOfTheDecodedLine) {
  // Line 2 is 9 ASCII characters and then letters that take two bytes in UTF-8 ("ž", 0x9E in
  // Windows-1250); the error is the missing end of that element.
  const std::string long_line_1250 = "<font a=\"" + std::string(50, '\x9E') + "\"";
  const std::string expected = "<font a=\"" + [] {
    std::string letters;
    for (int i = 0; i < 31; ++i) letters += "\xC5\xBE";
    return letters;
  }();
  const std::vector<std::string> lines = ParseErrorLines(
      "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n" + long_line_1250 + " <\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Line: 2");
  EXPECT_EQ(lines[2], expected);
}

TEST(DescriptorLoading, LoadsTheWholeFileWhateverThePosition) {
  TempFolder folder;
  const auto path = folder / "font.xml";
  WriteFile(path, "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n" + std::string(kBody));
  InputFile file(path);
  char skipped[16];
  ASSERT_EQ(file.Read(skipped, sizeof skipped), sizeof skipped);
  const DescriptorDocument document = LoadDescriptor(file);
  EXPECT_EQ(FontValues(document), (std::vector<std::int32_t>{-7, 65, 66}));
}

// The file is parsed block by block and never held whole, so the excerpt of a parse error far
// into it is read from the file again: in UTF-8 and in an encoding that must be decoded.
TEST(DescriptorLoading, AParseErrorFarIntoTheFileQuotesItsLine) {
  TempFolder folder;
  const auto path = folder / "font.xml";
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "<a x=\"\xE9\"/>\n";  // about 300 KiB
  for (const std::string& declaration :
       {std::string("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"), std::string()}) {
    std::string body = lines;
    if (declaration.empty()) {  // UTF-8: the same text with its two-byte character
      body.clear();
      for (int i = 0; i < 20000; ++i) body += "<a x=\"\xC3\xA9\"/>\n";
    }
    WriteFile(path, declaration + "<font>\n" + body + "<b x=\"\xC3\xA9\xE9\" <\n</font>\n");
    InputFile file(path);
    try {
      LoadDescriptor(file);
      ADD_FAILURE() << "no error";
    } catch (const EDOMParseError& error) {
      const std::string& message = error.Message();
      const int line = declaration.empty() ? 20002 : 20003;
      EXPECT_NE(message.find("\r\nLine: " + std::to_string(line) + "\r\n<b x=\""),
                std::string::npos)
          << message;
    }
  }
}

TEST(DescriptorLoading, AFileLargerThanTheParserTakesIsRefusedUnread) {
  TempFolder folder;
  const auto path = folder / "huge.xml";
  WriteFile(path, "<font/>");
  std::filesystem::resize_file(path, std::uintmax_t{1} << 31);  // sparse: costs no disk space
  InputFile file(path);
  try {
    LoadDescriptor(file);
    ADD_FAILURE() << "no error";
  } catch (const EDOMParseError& error) {
    EXPECT_EQ(error.Message(),
              "The descriptor is too large to parse: 2147483648 bytes, at most 2147483647");
  }
}

}  // namespace
}  // namespace quib
