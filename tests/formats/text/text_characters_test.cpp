#include "formats/text/text_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text/text_reading.h"

namespace quib {
namespace {

std::string Utf16(const std::u16string& text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(TextCharacters, EveryCharacterToDrawWithItsLineAndColumn) {
  // Line breaks of every kind and tabs take no glyph; a space does, and a tab is one column.
  EXPECT_EQ(Read("a\xC5\x99\tb c\r\nd\re\n\n\xF0\x9F\x98\x80"),
            (std::vector<Seen>{{U'a', 1, 1},
                               {U'ř', 1, 2},
                               {U'b', 1, 4},
                               {U' ', 1, 5},
                               {U'c', 1, 6},
                               {U'd', 2, 1},
                               {U'e', 3, 1},
                               {U'\U0001F600', 5, 1}}));
}

TEST(TextCharacters, TheByteOrderMarkChoosesTheEncodingAndIsNoCharacter) {
  const std::vector<Seen> expected{{U'ž', 1, 1}, {U'\U0001F600', 1, 2}, {U'x', 2, 1}};
  EXPECT_EQ(Read("\xEF\xBB\xBF\xC5\xBE\xF0\x9F\x98\x80\nx"), expected);
  EXPECT_EQ(Read(Utf16(u"ž\U0001F600\r\nx", true)), expected);
  EXPECT_EQ(Read(Utf16(u"ž\U0001F600\r\nx", false)), expected);
  // A text shorter than a mark is UTF-8; one that only begins like a mark is read as UTF-8 too.
  EXPECT_EQ(Read("a"), (std::vector<Seen>{{U'a', 1, 1}}));
  EXPECT_EQ(ReadFailure("\xEF\xBBx"), "Error - Invalid UTF-8 byte 0x78 at line 1, column 1");
}

TEST(TextCharacters, WhatCannotBeReadIsAnErrorAtItsPlace) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"ab\xFF", "Error - Invalid UTF-8 byte 0xFF at line 1, column 3"},
      {"a\n\xC3(", "Error - Invalid UTF-8 byte 0x28 at line 2, column 1"},
      // a wrong byte in a character the text cuts short: found, read whole or a byte at a time
      {"\xE2(", "Error - Invalid UTF-8 byte 0x28 at line 1, column 1"},
      {"\xC0\x80", "Error - Invalid UTF-8 byte 0xC0 at line 1, column 1"},          // overlong
      {"x\xED\xA0\x80", "Error - Invalid UTF-8 byte 0xA0 at line 1, column 2"},     // a surrogate
      {"\xF4\x90\x80\x80", "Error - Invalid UTF-8 byte 0x90 at line 1, column 1"},  // > U+10FFFF
      {"ok\xE2\x82", "Error - The text ends inside a UTF-8 character at line 1, column 3"},
      {std::string("a\0b", 3),
       "Error - A NUL character (a UTF-16 text needs its byte-order mark) at line 1, column 2"},
      {Utf16(u"a\xDC00", true), "Error - Half a UTF-16 surrogate pair at line 1, column 2"},
      {Utf16(u"a\xD800", false), "Error - Half a UTF-16 surrogate pair at line 1, column 2"},
      {Utf16(u"a\xD800z", true), "Error - Half a UTF-16 surrogate pair at line 1, column 2"},
      {Utf16(u"a", true) + "b",
       "Error - The text ends inside a UTF-16 character at line 1, column 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFailure(c.text), c.message) << c.text;
}

TEST(TextCharacters, ACatalogueCountsItsTranslationsAlone) {
  // The msgid texts are the language translated from: their letters (here "Wq") must not hide a
  // letter the translation lacks, nor add one it does not use.
  const std::string catalogue =
      "# Czech\n"
      "#, fuzzy\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "msgctxt \"menu\"\n"
      "msgid \"Wq\"\n"
      "msgstr \"Ú\\t\\\"k\\\\\"\n"
      "\n"
      "msgid \"W\"\n"
      "msgid_plural \"Ws\"\n"
      "msgstr[0] \"ř\" \"\\x41\\101\"\n"
      "msgstr[1]   \"ěž\"\r\n"
      "  \"ů\"\n"
      "#~ msgid \"old\"\n"
      "#~ msgstr \"Q\"\n";
  const std::vector<Seen> seen = Read(catalogue, TextFileKind::kGettextCatalogue);
  // The header (the msgid "" entry) is no translation either.
  EXPECT_EQ(Characters(seen), U"Ú\"k\\řAAěžů");
  // Each at its own place in the file: an escape at its backslash.
  EXPECT_EQ(seen[0], (Seen{U'Ú', 9, 9}));
  EXPECT_EQ(seen[1], (Seen{U'"', 9, 12}));
  EXPECT_EQ(seen[2], (Seen{U'k', 9, 14}));
  EXPECT_EQ(seen[6], (Seen{U'A', 13, 20}));
  EXPECT_EQ(seen.back(), (Seen{U'ů', 15, 4}));
}

TEST(TextCharacters, ACataloguesHeaderIsNoTranslation) {
  // The header entry, an empty msgid without a context, holds the catalogue's own data: a
  // translator's name written with ř, í and á needs no glyph. Only that entry is passed over.
  const std::string header =
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: Hra 1.0\\n\"\n"
      "\"Last-Translator: Jiří Dvořák <jiri@example.cz>\\n\"\n"
      "\"Plural-Forms: nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;\\n\"\n";
  const struct {
    std::string catalogue;
    std::u32string counted;
  } cases[] = {
      {header + "\nmsgid \"Quit\"\nmsgstr \"Konec\"\n", U"Konec"},
      // two empty strings are still an empty msgid; a CR LF catalogue alike
      {"msgid \"\" \"\"\r\nmsgstr \"Jiří\"\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n", U"b"},
      // a msgid that begins empty and goes on on the next line is no header
      {"msgid \"\"\n\"Quit\"\nmsgstr \"\"\n\"Ukončit\"\n", U"Ukončit"},
      // nor is an escape alone
      {"msgid \"\\n\"\nmsgstr \"ř\"\n", U"ř"},
      // an empty msgid with a context is an entry like any other
      {header + "msgctxt \"menu\"\nmsgid \"\"\nmsgstr \"Hlavní\"\n", U"Hlavní"},
      // the entry after the header counts again, each of its plural forms
      {header + "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"soubor\"\n"
                "msgstr[1] \"soubory\"\nmsgstr[2] \"souborů\"\n",
       U"souborsouborysouborů"},
      // a header given without a msgstr text, then a context that begins the next entry
      {"msgid \"\"\nmsgstr \"\"\nmsgctxt \"a\"\nmsgid \"b\"\nmsgstr \"č\"\n", U"č"},
      // an obsolete header, like every obsolete entry, is a comment; the live one is not counted
      {"#~ msgid \"\"\n#~ msgstr \"á\"\n" + header + "msgid \"x\"\nmsgstr \"y\"\n", U"y"},
      // a msgstr before any msgid is no header: it counts, as it always did
      {"msgstr \"á\"\n", U"á"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Characters(Read(c.catalogue, TextFileKind::kGettextCatalogue)), c.counted)
        << c.catalogue;
  }
}

TEST(TextCharacters, ACatalogueThatCannotBeReadIsAnErrorAtItsPlace) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"msgid \"a\"\nmsgtext \"b\"\n",
       "Error - Not a keyword of a gettext catalogue: \"msgtext\" at line 2, column 1"},
      {"msgstr \"abc\n\"",
       "Error - A catalogue string is not closed on its line at line 1, column 12"},
      {"msgstr \"abc", "Error - A catalogue string is not closed at line 1, column 12"},
      {"msgstr \"a\\q\"", "Error - An escape a catalogue string cannot hold at line 1, column 10"},
      {"msgstr \"caf\\xE9\"",
       "Error - A catalogue escape that names a byte, not a character (write the character "
       "itself) at line 1, column 12"},
      {"\"orphan\"", "Error - Not a line of a gettext catalogue at line 1, column 1"},
      {"msgstr \"a\" b", "Error - Not a line of a gettext catalogue at line 1, column 12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFailure(c.text, TextFileKind::kGettextCatalogue), c.message) << c.text;
  }
}

}  // namespace
}  // namespace quib
