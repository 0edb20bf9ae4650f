// Each kind of text read by its own syntax: the characters it shows, its escapes decoded, and
// what it does not allow an error at its place. Every case is also read a byte at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text/apple_strings.h"
#include "formats/text/json_text.h"
#include "formats/text/text_reading.h"

namespace quib {
namespace {

// One accepted text. Characters() drops the places before the comparison, so a row proves which
// characters come out and in what order; where they stand is held by
// AnEscapedCharacterStandsAtItsBackslash.
struct Shown {
  TextFileKind kind;
  std::string text;
  // The characters of all the text's values run together with no separator. Line breaks and tabs
  // leave nothing here, even when written as escapes: JSON's \b\f\n\r\t adds just \b\f.
  std::u32string shown;
};

// One text that must fail. ReadFailure reads it whole and byte by byte, and both readings must
// give the same message.
struct Refused {
  TextFileKind kind;
  std::string text;
  // Compared in full, place included. Lines and columns count from 1; a fault at the end of the
  // text stands one column past its last character, so the unclosed "abc (four characters) is
  // reported at column 5.
  std::string message;
};

constexpr TextFileKind kJson = TextFileKind::kJson;
constexpr TextFileKind kProperties = TextFileKind::kJavaProperties;
constexpr TextFileKind kStrings = TextFileKind::kAppleStrings;
constexpr TextFileKind kYaml = TextFileKind::kYaml;

TEST(TextSyntaxes, EachKindShowsItsTextsWithTheirEscapesRead) {
  const Shown cases[] = {
      // JSON: string values, never member names; numbers and words are no text
      {kJson,
       "{\"menu.start\": \"Za\\u010d\\u00edt\", \"Ř\": [\"\\ud83d\\ude00\", 12, -0.5e+3, true,\n"
       "  null, false, 0, {\"k\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\"}, [], {}]}\n",
       U"Začít\U0001F600\"\\/\b\f"},
      {kJson, "\"top\"", U"top"},
      {kJson, " [ \"a\" , \"\\u00C1\" ] ", U"aÁ"},
      // Java properties: values alone, each escape read, a line joined at its last backslash
      {kProperties,
       "# Ř comment\n"
       "! ž comment \\\n"
       "after.comment=ý\n"
       "menu.start = Za\\u010d\\u00edt\n"
       "menu.quit:Konec\n"
       "key\\ with\\ spaces value\\tx\n"
       "long = first \\\n"
       "       second\r\n"
       "emoji=\\uD83D\\uDE00\n"
       "escaped=\\=\\:\\\\\\#\\q\n"
       "k\\u00e9y=v\n"
       "  spaced   =   ú\n"
       "alone\n"
       "empty=\n"
       "colon :  = x\n",
       U"ýZačítKonecvaluexfirst second\U0001F600=:\\#qvú= x"},
      // Apple strings: values alone, and a key alone that is its own value
      {kStrings,
       "/* Menu, ř */\n"
       "\"menu.start\" = \"Za\\U010d\\u00edt\";\n"
       "// ž\n"
       "\"quit\" = 'Konec';\n"
       "unquoted_key = unquoted.value-1 ;\n"
       "\"emoji\"=\"\\UD83D\\UDE00\";\n"
       "\"multi\" = \"a\n"
       "b\";\n"
       "\"escaped\" = \"\\\"\\\\\\'\\q\\101\\U41Z\";\n"
       "\"Alone\";\n"
       "\"slash\" = /path;\n",
       U"ZačítKonecunquoted.value-1\U0001F600ab\"\\'qAAZAlone/path"},
      // YAML without a backslash: every character as it stands
      {kYaml, "title: Začít\n", U"title: Začít"},
  };
  // A mismatch does not stop the loop, so the printed text tells which row failed.
  for (const Shown& c : cases) EXPECT_EQ(Characters(Read(c.text, c.kind)), c.shown) << c.text;
}

TEST(TextSyntaxes, AnEscapedCharacterStandsAtItsBackslash) {
  // č at the backslash of its escape, í right after it, Á after the joined line's white space.
  EXPECT_EQ(Read("{\"a\": \"Z\\u010d\\u00edt\"}", kJson),
            (std::vector<Seen>{{U'Z', 1, 8}, {U'č', 1, 9}, {U'í', 1, 15}, {U't', 1, 21}}));
  EXPECT_EQ(Read("a=\\uD83D\\uDE00\\\n  \\u00C1", kProperties),
            (std::vector<Seen>{{U'\U0001F600', 1, 3}, {U'Á', 2, 3}}));
  // The closing quote ends the three-digit escape. The key ř turns out to be its own value when
  // the ";" comes, yet it must keep the place where it was read, 2:2.
  EXPECT_EQ(Read("\"k\" = \"\\U10d\";\n\"ř\";", kStrings),
            (std::vector<Seen>{{U'č', 1, 8}, {U'ř', 2, 2}}));
}

// Read as UTF-8, E9 would open a three-byte sequence and the line break after it would be an
// error, so the encoding has to be passed in. With the mark, C3 A9 is one é, where Latin-1 would
// give two characters. The literal is split after \xBF because C++ would otherwise take the "a" as
// another hexadecimal digit.
TEST(TextSyntaxes, AJavaPropertiesFileThatIsNotUtf8IsIso88591) {
  // The reader is told so (by the file's reading); é is the byte E9, ß DF.
  EXPECT_EQ(Characters(Read("a=caf\xE9\nb=\\u00df\xDF", kProperties, UnmarkedEncoding::kLatin1)),
            U"caféßß");
  // A byte-order mark still decides.
  EXPECT_EQ(Characters(Read("\xEF\xBB\xBF"
                            "a=\xC3\xA9",
                            kProperties, UnmarkedEncoding::kLatin1)),
            U"é");
}

// Which place is reported depends on the fault: a bad escape or half a pair at its backslash, a
// bad number or word at its first character, a missing sign where something else stands instead,
// and an unfinished text at its end.
TEST(TextSyntaxes, WhatAKindDoesNotAllowIsAnErrorAtItsPlace) {
  // One bracket more than the limit. The last one is refused where it stands, column 513, before
  // the missing closing brackets could matter. The expected message spells out 512, so a change to
  // the constant needs that row changed too.
  const std::string deep(JsonText::kDeepestNesting + 1, '[');
  const Refused cases[] = {
      // malformed escapes
      {kJson, "{\"a\": \"\\x\"}",
       "Error - An escape a JSON string cannot hold at line 1, column 8"},
      {kJson, "[\"\\u01\"]",
       "Error - An escape of a UTF-16 code unit needs four hexadecimal digits at line 1, column 3"},
      {kJson, "[\"ok\",\n \"\\ud83d\"]",
       "Error - Half a UTF-16 surrogate pair at line 2, column 3"},
      {kJson, "\"\\ud83dx\"", "Error - Half a UTF-16 surrogate pair at line 1, column 2"},
      {kJson, "\"\\ud83d\\u0041\"", "Error - Half a UTF-16 surrogate pair at line 1, column 2"},
      {kJson, "\"a\\ude00\"", "Error - Half a UTF-16 surrogate pair at line 1, column 3"},
      {kJson, "\"\\u0000\"", "Error - A NUL character at line 1, column 2"},
      // JSON's syntax
      {kJson, "{\"a\" \"b\"}", "Error - Not JSON: \":\" was expected at line 1, column 6"},
      {kJson, "[1 2]", "Error - Not JSON: \",\" or \"]\" was expected at line 1, column 4"},
      {kJson, "{\"a\":1]", "Error - Not JSON: \",\" or \"}\" was expected at line 1, column 7"},
      {kJson, "{\"a\":1,}",
       "Error - Not JSON: a name in double quotes was expected at line 1, column 8"},
      {kJson, "{a:1}",
       "Error - Not JSON: a name in double quotes was expected at line 1, column 2"},
      {kJson, "[,]", "Error - Not JSON: a value was expected at line 1, column 2"},
      {kJson, "[01]", "Error - Not JSON: no number or word of JSON at line 1, column 2"},
      {kJson, "[1.]", "Error - Not JSON: no number or word of JSON at line 1, column 2"},
      {kJson, "[tru]", "Error - Not JSON: no number or word of JSON at line 1, column 2"},
      {kJson, "-", "Error - Not JSON: no number or word of JSON at line 1, column 1"},
      {kJson, "\"ab\n\"", "Error - A JSON string is not closed on its line at line 1, column 4"},
      {kJson, "\"a\tb\"",
       "Error - A control character in a JSON string (write it as an escape) at line 1, column 3"},
      {kJson, "", "Error - The JSON text holds no value at line 1, column 1"},
      {kJson, "\n  ", "Error - The JSON text holds no value at line 2, column 3"},
      {kJson, "[\"a\"",
       "Error - The JSON text ends before its arrays and objects are closed at line 1, column 5"},
      {kJson, "\"abc", "Error - The JSON text ends inside a string at line 1, column 5"},
      {kJson, "{} {}", "Error - Not JSON: more after the text's value at line 1, column 4"},
      {kJson, deep, "Error - JSON nested too deeply (more than 512 levels) at line 1, column 513"},
      // Java properties
      {kProperties, "a=\\u00g1",
       "Error - An escape of a UTF-16 code unit needs four hexadecimal digits at line 1, column 3"},
      {kProperties, "a=\\u12",
       "Error - An escape of a UTF-16 code unit needs four hexadecimal digits at line 1, column 3"},
      {kProperties, "a=x\\uD83D\nb=y", "Error - Half a UTF-16 surrogate pair at line 1, column 4"},
      {kProperties, "a=\\u0000", "Error - A NUL character at line 1, column 3"},
      // Apple strings
      {kStrings, "\"a\" = \"b\"",
       "Error - Not an entry of a strings file: \";\" was expected at line 1, column 10"},
      {kStrings, "\"a\" \"b\";",
       "Error - Not an entry of a strings file: \"=\" or \";\" was expected at line 1, column 5"},
      {kStrings, "\"a\" = ;",
       "Error - Not an entry of a strings file: a value was expected at line 1, column 7"},
      {kStrings, "= \"b\";",
       "Error - Not an entry of a strings file: a key was expected at line 1, column 1"},
      {kStrings, "\"a\" = \"\\U\";",
       "Error - An escape of a UTF-16 code unit needs a hexadecimal digit at line 1, column 8"},
      {kStrings, "\"a\" = \"\\200\";",
       "Error - An octal escape past 177 names a byte, not a character (write the character "
       "itself) at line 1, column 8"},
      {kStrings, "\"a\" = \"\\0\";", "Error - A NUL character at line 1, column 8"},
      {kStrings, "\"a\" = \"\\UD83Dx\";",
       "Error - Half a UTF-16 surrogate pair at line 1, column 8"},
      {kStrings, "\"a\" = \"b\";\n/* open",
       "Error - A comment of the strings file is not closed at line 2, column 8"},
      {kStrings, "\"a\" = \"b",
       "Error - A string of the strings file is not closed at line 1, column 9"},
      {kStrings, "\"a\" = \"b\" // no end",
       "Error - Not an entry of a strings file: \";\" was expected at line 1, column 20"},
      {kStrings, "\"a\" = /",
       "Error - Not an entry of a strings file: \";\" was expected at line 1, column 8"},
      // YAML's escapes are not read, so a backslash is refused
      {kYaml, "title: \"Za\\u010d\"",
       "Error - A backslash: a YAML text is read as it stands, its escapes are not (write each "
       "character itself, or give the text as JSON or a gettext catalogue) at line 1, column 11"},
  };
  for (const Refused& c : cases) EXPECT_EQ(ReadFailure(c.text, c.kind), c.message) << c.text;
}

// The bound is on a key shown as its own value, not on keys in general: the same overlong key
// passes when a value follows it.
TEST(TextSyntaxes, AStringsKeyAloneIsKeptUpToItsBound) {
  // Exactly at the bound, so this key must still come out whole; one more k takes it past.
  const std::string longest(AppleStrings::kLongestKeyKept, 'k');
  EXPECT_EQ(Characters(Read("\"" + longest + "\";", kStrings)).size(), longest.size());
  EXPECT_EQ(Characters(Read("\"" + longest + "k\" = \"v\";", kStrings)), U"v");
  // The fault is found at the ";", where the key proves to stand alone. The opening quote is
  // column 1, the 65537 letters fill 2 to 65538, the closing quote is 65539 and the ";" 65540.
  // Both numbers in the message follow from kLongestKeyKept and must change with it.
  EXPECT_EQ(ReadFailure("\"" + longest + "k\";", kStrings),
            "Error - A key alone longer than 65536 characters, taken as its own value at line 1, "
            "column 65540");
}

}  // namespace
}  // namespace quib
