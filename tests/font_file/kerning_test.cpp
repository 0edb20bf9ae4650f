// Kerning pairs as the font gives them: held against FreeType's reading of the font's kern table,
// and against HarfBuzz shaping every pair as a text of its own.

#include "font_file/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "font_file/text_shaper.h"
#include "formats/text/character_set.h"
#include "support/debian_fonts.h"
#include "support/small_truetype.h"

namespace quib {
namespace {

const char* const kDejaVuSans = test::kDejaVuSansPath;
constexpr std::size_t kAnyCount = std::size_t{1} << 40;

// The pair's kerning in the font's kern table, in font units, as FreeType reads it.
long KernTableUnits(char32_t first, char32_t second) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
  EXPECT_TRUE(FT_HAS_KERNING(face));
  FT_Vector kerning{};
  EXPECT_EQ(FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                           FT_KERNING_UNSCALED, &kerning),
            0);
  const long units = kerning.x;
  const long units_per_em = face->units_per_EM;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  EXPECT_EQ(units_per_em, 2048);
  return units;
}

const KerningRecord* Find(const std::vector<KerningRecord>& pairs, char32_t first,
                          char32_t second) {
  for (const KerningRecord& pair : pairs) {
    if (pair.first == static_cast<std::int32_t>(first) &&
        pair.second == static_cast<std::int32_t>(second)) {
      return &pair;
    }
  }
  return nullptr;
}

TEST(Kerning, PairsHaveTheFontsValuesInPixels) {
  const std::vector<char32_t> characters{U' ', U'A', U'L', U'T', U'V', U'Y', U'a', U'o', U'y'};
  const std::vector<unsigned char> font = test::DejaVuSansBytes();
  for (const int size : {13, 32, 64}) {
    const std::vector<KerningRecord> pairs = FindKerningPairs(font, 0, size, characters, kAnyCount);
    for (const auto& [first, second] : std::vector<std::pair<char32_t, char32_t>>{
             {U'A', U'V'}, {U'T', U'o'}, {U'L', U'T'}, {U'V', U'a'}, {U'Y', U'o'}, {U'A', U'y'}}) {
      SCOPED_TRACE(std::to_string(size) + " px, " + char(first) + char(second));
      const long units = KernTableUnits(first, second);
      ASSERT_NE(units, 0);
      const long expected = std::lround(static_cast<double>(units) * size / 2048);
      const KerningRecord* pair = Find(pairs, first, second);
      if (expected == 0) {
        EXPECT_EQ(pair, nullptr);
      } else {
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->amount, expected);
      }
    }
    // A pair the font does not kern is left out.
    EXPECT_EQ(Find(pairs, U'o', U'o'), nullptr);
    for (const KerningRecord& pair : pairs) EXPECT_NE(pair.amount, 0);
  }
}

TEST(Kerning, AtThirtyTwoPixelsAVMovesTwoPixelsCloser) {
  // DejaVu Sans kerns A and V by -131 of its 2048 units: -2.05 pixels at 32.
  const std::vector<KerningRecord> pairs =
      FindKerningPairs(test::DejaVuSansBytes(), 0, 32, {U'A', U'V'}, kAnyCount);
  const KerningRecord* pair = Find(pairs, U'A', U'V');
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->amount, -2);
}

// The same font with its GPOS table hidden under another tag, so that HarfBuzz kerns by the
// kern table alone.
std::vector<unsigned char> WithoutGpos(std::vector<unsigned char> font) {
  const std::size_t tables = static_cast<std::size_t>(font[4]) << 8 | font[5];
  for (std::size_t entry = 12; entry < 12 + 16 * tables; entry += 16) {
    if (std::memcmp(&font[entry], "GPOS", 4) == 0) std::memcpy(&font[entry], "GPOT", 4);
  }
  return font;
}

hb_script_t ScriptOf(char32_t character) {
  return hb_unicode_script(hb_unicode_funcs_get_default(), character);
}

// Every pair shaped alone, kerned and not, in font units: slow and plain.
std::map<std::pair<char32_t, char32_t>, int> ShapedOneByOne(
    const std::vector<unsigned char>& bytes, const std::vector<char32_t>& characters) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const int units_per_em = static_cast<int>(hb_face_get_upem(face));
  hb_font_set_scale(font, units_per_em, units_per_em);
  std::map<std::pair<char32_t, char32_t>, int> amounts;
  {
    TextShaper kerned(font, true);
    TextShaper plain(font, false);
    const auto place = [](const TextShaper::Shaped& shaped) {
      return shaped.count == 2 ? shaped.positions[0].x_advance + shaped.positions[1].x_offset : 0;
    };
    for (const char32_t first : characters) {
      for (const char32_t second : characters) {
        const auto is_own = [](hb_script_t script) {
          return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
                 script != HB_SCRIPT_UNKNOWN;
        };
        const hb_script_t script = is_own(ScriptOf(first))    ? ScriptOf(first)
                                   : is_own(ScriptOf(second)) ? ScriptOf(second)
                                                              : HB_SCRIPT_COMMON;
        const int with = place(kerned.Shape({first, second}, script));
        const int without = place(plain.Shape({first, second}, script));
        if (with != without) amounts[{first, second}] = with - without;
      }
    }
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return amounts;
}

std::vector<unsigned char> SmallFont(char32_t first, char32_t last, std::int16_t kern_units) {
  const std::string font = test::SmallTrueTypeFont(first, last, kern_units);
  return {font.begin(), font.end()};
}

// Rows of pairs shaped together, with pairs taken from what the lookups name, must give what
// shaping each pair alone gives: GPOS pairs by class and by glyph, a kern table, no kerning,
// CFF outlines, marks, a soft hyphen and three scripts.
TEST(Kerning, EveryPairAsWhenShapedAlone) {
  std::vector<char32_t> characters = ParseCharacterSet("cp1250");
  for (const char32_t extra : {U'\u0301', U'\u0391', U'\u03A3', U'\u03BF', U'\u0410', U'\u0413',
                               U'\u043E', U'\u2014', U'\uFB01'}) {
    characters.push_back(extra);
  }
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  const std::vector<std::pair<std::string, std::vector<unsigned char>>> fonts{
      {"DejaVu Sans", test::DejaVuSansBytes()},
      {"DejaVu Sans by its kern table", WithoutGpos(test::DejaVuSansBytes())},
      {"DejaVu Serif Bold", test::DebianFontBytes(dejavu + "DejaVuSerif-Bold.ttf")},
      {"DejaVu Sans Mono", test::DebianFontBytes(dejavu + "DejaVuSansMono.ttf")},
      {"Nimbus Sans",
       test::DebianFontBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf")},
      {"a kern table of one glyph standing for every character", SmallFont(0, 0xFFFF, -100)}};
  for (const auto& [name, bytes] : fonts) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(bytes.empty());
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    std::vector<char32_t> present;
    for (const char32_t character : characters) {
      hb_codepoint_t glyph = 0;
      if (hb_font_get_nominal_glyph(font, character, &glyph)) present.push_back(character);
    }
    const int units_per_em = static_cast<int>(hb_face_get_upem(face));
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);

    std::map<std::pair<char32_t, char32_t>, int> found;
    for (const KerningRecord& pair : FindKerningPairs(bytes, 0, units_per_em, present, kAnyCount)) {
      found[{static_cast<char32_t>(pair.first), static_cast<char32_t>(pair.second)}] = pair.amount;
    }
    const auto expected = ShapedOneByOne(bytes, present);
    EXPECT_EQ(found, expected);
    if (name != "DejaVu Sans Mono") {
      EXPECT_GT(expected.size(), 500u);
    }
  }
}

// More pairs than the container can hold beside the glyphs are refused as they are found, not
// after all of them are: by a kern table and by GPOS alike.
TEST(Kerning, RefusesMorePairsThanAContainerHolds) {
  const std::vector<char32_t> characters = ParseCharacterSet("cp1250");
  for (const auto& bytes : {test::DejaVuSansBytes(), WithoutGpos(test::DejaVuSansBytes())}) {
    const std::size_t all = FindKerningPairs(bytes, 0, 2048, characters, kAnyCount).size();
    ASSERT_GT(all, 500u);
    EXPECT_EQ(FindKerningPairs(bytes, 0, 2048, characters, all).size(), all);
    try {
      FindKerningPairs(bytes, 0, 2048, characters, all - 1);
      ADD_FAILURE() << "more pairs than the limit were accepted";
    } catch (const Exception& error) {
      EXPECT_NE(std::string(error.what())
                    .find("The font kerns more than " + std::to_string(all - 1) +
                          " pairs of these characters, more than a container holds beside them"),
                std::string::npos)
          << error.what();
    }
  }
}

// The characters of the set the font has, as make-font draws them.
std::vector<char32_t> CharactersOf(const std::vector<unsigned char>& bytes, std::string_view set) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  std::vector<char32_t> present;
  for (const char32_t character : ParseCharacterSet(set)) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(font, character, &glyph)) present.push_back(character);
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return present;
}

// A kern table lists pairs of glyphs; a glyph that stands for many characters kerns every pair of
// them. Those pairs are counted from the list and refused past the limit before any is held: a
// table kerning one glyph after itself for every character to U+FFFF kerns some 3,600,000,000
// pairs, 29 GB held as rows of pairs.
TEST(Kerning, AKernTablesPairsOfGlyphsAreCountedInCharactersBeforeAnyIsHeld) {
  // 1000 units an em: -100 units at 16 px are -1.6 pixels, -2 once rounded; -20 round to 0.
  const std::vector<unsigned char> kerning = SmallFont(0, 0xFFFF, -100);
  const std::vector<unsigned char> unseen = SmallFont(0, 0xFFFF, -20);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_EQ(
      FT_New_Memory_Face(library, kerning.data(), static_cast<FT_Long>(kerning.size()), 0, &face),
      0);
  FT_Vector units{};
  ASSERT_EQ(FT_Get_Char_Index(face, U'\u0159'), 1u);
  ASSERT_EQ(FT_Get_Kerning(face, 1, 1, FT_KERNING_UNSCALED, &units), 0);
  EXPECT_EQ(units.x, -100) << "FreeType's reading of the table";
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const std::vector<char32_t> few = CharactersOf(kerning, "65-67");
  const std::vector<char32_t> all = CharactersOf(kerning, "0-65535");
  ASSERT_GT(all.size(), 60000u);
  // The container's limit beside the glyphs: header, size chunk and the two tables' headers take
  // 64 bytes, a glyph 40 and a pair 12, and the texture chunk begins below 2^31.
  const std::size_t container_limit = (0x7FFFFFFF - 64 - 40 * all.size()) / 12;
  const std::string refused = "Error - The font kerns more than ";
  const std::string beside = " pairs of these characters, more than a container holds beside them";
  const struct {
    const char* name;
    const std::vector<unsigned char>& font;
    const std::vector<char32_t>& characters;
    std::size_t limit;
    std::string outcome;  // the pairs found, or the refusal
  } cases[] = {
      {"3 characters, 9 pairs allowed", kerning, few, 9,
       "AA-2 AB-2 AC-2 BA-2 BB-2 BC-2 CA-2 CB-2 CC-2 "},
      {"3 characters, 8 pairs allowed", kerning, few, 8, refused + "8" + beside},
      {"3 characters by less than a pixel", unseen, few, 0, ""},
      {"every character to U+FFFF", kerning, all, container_limit,
       refused + std::to_string(container_limit) + beside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string outcome;
    try {
      for (const KerningRecord& pair : FindKerningPairs(c.font, 0, 16, c.characters, c.limit)) {
        outcome += static_cast<char>(pair.first);
        outcome += static_cast<char>(pair.second);
        outcome += std::to_string(pair.amount) + " ";
      }
    } catch (const Exception& error) {
      outcome = error.Message();
    }
    EXPECT_EQ(outcome, c.outcome);
  }
}

}  // namespace
}  // namespace quib
