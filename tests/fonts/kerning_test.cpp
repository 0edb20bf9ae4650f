// Kerning pairs as the font gives them: held against FreeType's reading of the font's kern table.

#include "fonts/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/dejavu_sans.h"

namespace quib {
namespace {

const char* const kDejaVuSans = test::kDejaVuSansPath;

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
    const std::vector<KerningRecord> pairs = FindKerningPairs(font, size, characters);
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
      FindKerningPairs(test::DejaVuSansBytes(), 32, {U'A', U'V'});
  const KerningRecord* pair = Find(pairs, U'A', U'V');
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->amount, -2);
}

}  // namespace
}  // namespace quib
