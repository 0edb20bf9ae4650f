/*
 * Builds the corpus by crossing small tables of number bodies, separators, signs and decorations,
 * and by adding hand-picked lists for forms that do not combine regularly. Each Add function feeds
 * one shared Corpus, which drops texts made before, so the tables may overlap freely and the first
 * function to make a text decides its place. LocaleReadingsCorpus runs the functions in a fixed
 * sequence and then moves the collected texts out. The texts are UTF-8 and unescaped.
 */
#include "locale_readings/corpus.h"

#include <initializer_list>
#include <set>
#include <string_view>

#include "locale_readings/escaped_text.h"

namespace quib {

namespace {

// UTF-8 bytes C2 A0 here and E2 80 AF for the narrow one below. Both are built at run time during
// static initialisation, so the corpus must not be requested from another source file's static
// initialiser.
const std::string kNoBreakSpace = Utf8FromCodePoint(0xA0);
const std::string kNarrowNoBreakSpace = Utf8FromCodePoint(0x202F);

// Collects texts once each, in the order they are first made.
class Corpus {
 public:
  // The set's insert reports whether the text was new, and a duplicate keeps its first position.
  // "0" without a fraction, for example, is made 14 times by the separator loops and stored once.
  void Add(const std::string& text) {
    if (seen_.insert(text).second) texts_.push_back(text);
  }
  // Takes the literal lists below; each view is copied into a string, so nothing the list points
  // to has to outlive the call.
  void Add(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) Add(std::string(text));
  }
  // Empties texts_ but not seen_, so this is the last call on a Corpus: a text added again
  // afterwards would still count as a duplicate and be lost.
  std::vector<std::string> Take() { return std::move(texts_); }

 private:
  // Serves only the duplicate check. Its own order is sorted, which is why texts_ keeps the order
  // of making separately.
  std::set<std::string> seen_;
  std::vector<std::string> texts_;
};

// A number's digits written with a group separator between groups of three (none when empty)
// and a fraction after the decimal separator (none when the fraction is empty).
std::string Written(std::string_view integer, std::string_view fraction, std::string_view group,
                    std::string_view decimal) {
  std::string out;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // A separator goes before a digit when the digits left, itself included, are a multiple of
    // three. "1234567" gets one at i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567. The
    // test for i != 0 keeps "007" from starting with a separator.
    if (i != 0 && (integer.size() - i) % 3 == 0) out += group;
    out += integer[i];
  }
  // An empty integer part is allowed: "" and "5" give ".5" or ",5".
  if (!fraction.empty()) out.append(decimal).append(fraction);
  return out;
}

// The separators the measured locales use, and a few they do not.
std::vector<std::string> GroupSeparators() {
  // Comma and point are also decimal separators, so some texts use one character for both jobs:
  // 1000 and 25 with two commas become "1,000,25".
  return {"", ",", ".", " ", kNoBreakSpace, kNarrowNoBreakSpace, "'"};
}
std::vector<std::string> DecimalSeparators() { return {".", ","}; }

// Numbers at the limits of 32 bits, around them and at rounding midpoints, as integer and
// fraction digits.
struct Number {
  // Digits are kept as text, so leading zeros and values wider than 32 bits come out exactly as
  // listed.
  std::string_view integer;
  std::string_view fraction;
};
// 2147483647 is the largest signed 32-bit value and 4294967295 the largest unsigned one, each
// followed by its successor. The halves tell rounding rules apart: half to even turns 0.5, 1.5,
// 2.5 and 3.5 into 0, 2, 2 and 4, while half away from zero gives 1, 2, 3 and 4. 2147483647.4 and
// 2147483647.5 lie on either side of the point where rounding can leave the signed range.
constexpr Number kNumbers[] = {
    {"0", ""},           {"7", ""},           {"12", ""},          {"007", ""},
    {"1000", ""},        {"1234567", ""},     {"2147483647", ""},  {"2147483648", ""},
    {"4294967295", ""},  {"4294967296", ""},  {"99999999999", ""}, {"0", "5"},
    {"1", "5"},          {"2", "5"},          {"2", "51"},         {"3", "5"},
    {"0", "49"},         {"", "5"},           {"", "6"},           {"0", "06"},
    {"0", "050"},        {"12", "0"},         {"2147483647", "4"}, {"2147483647", "5"},
    {"2147483646", "5"}, {"2147483648", "5"}, {"1", "999"},        {"1000", "25"},
};

// Crosses 28 numbers with 7 group separators, 2 decimal separators and 2 signs, 784 combinations.
// Many coincide: "7" has no place for either separator, so its 28 combinations leave just "7" and
// "-7".
void AddWrittenNumbers(Corpus& corpus) {
  for (const Number& number : kNumbers) {
    for (const std::string& group : GroupSeparators()) {
      for (const std::string& decimal : DecimalSeparators()) {
        for (std::string_view sign : {"", "-"}) {
          corpus.Add(std::string(sign) + Written(number.integer, number.fraction, group, decimal));
        }
      }
    }
  }
}

// Decorations around a few numbers: signs, parentheses, white space and currency symbols before
// and after, and exponents after.
void AddDecoratedNumbers(Corpus& corpus) {
  // The same value with a comma and with a point, so that whichever is the locale's decimal
  // separator, the other is tried too. The last body holds a no-break space as group separator.
  const std::vector<std::string> bodies = {"12", "1,5", "1.5", "1" + kNoBreakSpace + "000"};
  // Bytes above ASCII are written as escapes: E2 82 AC is the euro sign and C2 A3 the pound sign.
  const std::vector<std::string> before = {"",
                                           "+",
                                           "-",
                                           "(",
                                           "-(",
                                           "(-",
                                           "--",
                                           " ",
                                           "\t",
                                           kNoBreakSpace,
                                           "- ",
                                           "$",
                                           "$ ",
                                           "-$",
                                           "$-",
                                           "\xE2\x82\xAC",
                                           "\xE2\x82\xAC ",
                                           "K\xC4\x8D",
                                           "z\xC5\x82",
                                           "\xC2\xA3"};
  const std::vector<std::string> after = {"",
                                          "-",
                                          "+",
                                          ")",
                                          "-)",
                                          ")-",
                                          " ",
                                          "\t",
                                          "\n",
                                          kNoBreakSpace,
                                          " -",
                                          "$",
                                          " $",
                                          "\xE2\x82\xAC",
                                          " \xE2\x82\xAC",
                                          kNoBreakSpace + "\xE2\x82\xAC",
                                          " K\xC4\x8D",
                                          "K\xC4\x8D",
                                          " z\xC5\x82",
                                          "z\xC5\x82",
                                          "e3",
                                          "E-2",
                                          "e+1",
                                          "e",
                                          "e-",
                                          "%",
                                          "."};
  // The full cross product, 4 bodies by 20 prefixes by 27 suffixes. It deliberately includes pairs
  // that do not match, such as "(12" without its closing parenthesis and "-12-" with a sign at
  // both ends.
  for (const std::string& body : bodies) {
    for (const std::string& prefix : before) {
      for (const std::string& suffix : after) corpus.Add(prefix + body + suffix);
    }
  }
}

void AddExponents(Corpus& corpus) {
  // Several entries reach a limit or a midpoint through the exponent: 25e-1 is 2.5, and
  // 2.1474836475e9 and 21474836475e-1 are both 2147483647.5. 1e308 still fits a double, while
  // 1e309 and 2e308 exceed its largest value of about 1.8e308. 0e999 pairs an outsized exponent
  // with a value of zero.
  corpus.Add({"1e3",
              "1E3",
              "1e+3",
              "1e-3",
              "1e--3",
              "1e+-3",
              "1e-+3",
              "-1e3",
              "1e3-",
              "1e3+",
              "(1e3)",
              "1.5e3",
              "1,5e3",
              "1.5E-1",
              "1,5E-1",
              "15e-1",
              "25e-1",
              "35e-1",
              "5e-1",
              "6e-2",
              "5e-2",
              "51e-2",
              "1e9",
              "2.147483647e9",
              "2,147483647e9",
              "2.1474836475e9",
              "21474836475e-1",
              "1e10",
              "-2.147483648e9",
              "1e308",
              "1e309",
              "2e308",
              "1e-30",
              "0e999",
              "1e3,5",
              "1e3.5",
              "1e3e3",
              "e3",
              "E",
              ".e1",
              "1.e1",
              ".5e1",
              "1e 3",
              "1 e3",
              "$1e3",
              "1e3$",
              "&H1e3",
              "0x1e3",
              "1d3",
              " 1e3 "});
}

// Hexadecimal and octal forms, and those of the strict reading.
void AddPrefixedNumbers(Corpus& corpus) {
  // The long forms sit on the limits of 32 bits: &H7FFFFFFF and &H80000000 on either side of the
  // sign bit, &HFFFFFFFF and &O37777777777 at 2^32 - 1, &H100000000 and &O40000000000 at 2^32.
  // &H0000001F and $000000001F show whether digits are counted or the value is. Bare prefixes and
  // digits outside the base, such as &HG and &O8, are there as well.
  const std::vector<std::string> bodies = {"&H1F",
                                           "&h1f",
                                           "&H0",
                                           "&H",
                                           "&H7FFFFFFF",
                                           "&H80000000",
                                           "&HFFFFFFFF",
                                           "&H100000000",
                                           "&H0000001F",
                                           "&HG",
                                           "&H1G",
                                           "&O17",
                                           "&o17",
                                           "&O8",
                                           "&O",
                                           "&O37777777777",
                                           "&O40000000000",
                                           "&H1F.5",
                                           "&H1,000",
                                           "&H E",
                                           "$1F",
                                           "0x1F",
                                           "x1F",
                                           "0X1f",
                                           "$FFFFFFFF",
                                           "$80000000",
                                           "$100000000",
                                           "$000000001F",
                                           "0x",
                                           "$1G",
                                           "$12",
                                           "x",
                                           "&",
                                           "&X1F"};
  for (const std::string& body : bodies) {
    for (std::string_view sign : {"", "-", "+", " ", "("}) {
      std::string text = std::string(sign) + body;
      // The opening parenthesis alone gets a partner, so "(" with "&H1F" gives "(&H1F)".
      if (sign == "(") text += ")";
      corpus.Add(text);
    }
    // Trailing decorations are tried only on the bare body, which makes seven texts a body in all.
    corpus.Add(body + " ");
    corpus.Add(body + "-");
  }
}

void AddTruthWords(Corpus& corpus) {
  // Besides the English words there are truth words of other languages, near misses such as "Tru",
  // and words between number signs. In "Fa\xC5\x82sz" the escape ends at the s because that is not
  // a hexadecimal digit; a letter from a to f there would be taken into the escape.
  corpus.Add({"True",
              "TRUE",
              "true",
              "tRuE",
              "False",
              "FALSE",
              "false",
              "fAlSe",
              "#TRUE#",
              "#FALSE#",
              "#true#",
              "#False#",
              "#TRUE",
              "TRUE#",
              " True",
              "True ",
              " False ",
              "Tru",
              "Truee",
              "Wahr",
              "Falsch",
              "Pravda",
              "Nepravda",
              "Prawda",
              "Fa\xC5\x82sz",
              "Vrai",
              "Faux",
              "yes",
              "no",
              "On",
              "Off",
              "T",
              "F",
              "-True",
              "(True)",
              "True\t",
              kNoBreakSpace.c_str()});
}

// White space alone and around a number, of every kind the readings might take for it.
void AddWhiteSpace(Corpus& corpus) {
  // None of the functions called earlier makes the empty text.
  corpus.Add("");
  // The list reaches past Unicode's White_Space property: 0x1C, 0x1F, 0x200B and 0xFEFF do not
  // have it.
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1F,
                             0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2009, 0x200B,
                             0x2028, 0x202F, 0x205F, 0x3000, 0xFEFF};
  for (char32_t space : spaces) {
    const std::string s = Utf8FromCodePoint(space);
    // Besides leading and trailing positions, the character stands where a group separator would,
    // before three digits ("1" + s + "000") and before one ("1" + s + "5"). For an ordinary space
    // "1 000" already exists from the written numbers and is dropped.
    for (const std::string& text : {s, s + s, s + "5", "5" + s, s + "-5" + s, "1" + s + "000",
                                    "1" + s + "5", s + "True", "True" + s, s + "&H1F"}) {
      corpus.Add(text);
    }
  }
}

// Texts a hand-edited descriptor may hold that fit no number form.
void AddMalformed(Corpus& corpus) {
  // Some entries are digits outside ASCII: Arabic-Indic and full-width forms of 12, a superscript
  // two and the one-half sign. The last one has many leading zeros before a small value, so its
  // length alone says nothing about overflow.
  corpus.Add({"12abc",
              "abc",
              "1.2.3",
              "1,2,3",
              "1..5",
              "1,,5",
              "--5",
              "++5",
              "+-5",
              "-+5",
              "5--",
              "(12",
              "12)",
              "((12))",
              "(12))",
              "()",
              "-",
              "+",
              ".",
              ",",
              "$",
              "(-12",
              "-(12)",
              "12-)",
              "1-2",
              "1+2",
              "0 0",
              "1_000",
              "1'000",
              "١٢",
              "\xEF\xBC\x91\xEF\xBC\x92",
              "12\xC2\xB2",
              "½",
              "1/2",
              "0b101",
              "1L",
              "12u",
              "NaN",
              "Infinity",
              "-0",
              "+0",
              "-0.0",
              "00",
              "0.",
              ".0",
              "000000000000000000000000000012"});
}

}  // namespace

// Reordering these calls reorders the corpus, since a text stays where it was first made.
std::vector<std::string> LocaleReadingsCorpus() {
  Corpus corpus;
  AddWrittenNumbers(corpus);
  AddDecoratedNumbers(corpus);
  AddExponents(corpus);
  AddPrefixedNumbers(corpus);
  AddTruthWords(corpus);
  AddWhiteSpace(corpus);
  AddMalformed(corpus);
  return corpus.Take();
}

}  // namespace quib
