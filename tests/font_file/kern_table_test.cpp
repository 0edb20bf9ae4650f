// A kern table's pairs read from its bytes: both headers, the subtables a shaper applies and
// those it passes over, and damaged tables, which give nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "font_file/kerning.h"

namespace quib {
namespace {

using Bytes = std::vector<unsigned char>;

// Font tables are big-endian: 0x1234 is written as 0x12, 0x34. Bits above the low sixteen are
// dropped by the casts.
void Put16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<unsigned char>(value >> 8));
  bytes.push_back(static_cast<unsigned char>(value));
}

// The high half goes first, so 0x00010000 becomes the bytes 0, 1, 0, 0.
void Put32(Bytes& bytes, std::uint32_t value) {
  Put16(bytes, value >> 16);
  Put16(bytes, value & 0xFFFF);
}

struct Pair {
  std::uint16_t left, right;
  std::int16_t units;
};

// The fields stand in this order so that a case can list the coverage and pairs alone and leave
// the rest at their defaults; a false length needs the format written before it.
struct Subtable {
  unsigned coverage;  // the flag bits
  std::vector<Pair> pairs;
  unsigned format = 0;
  std::optional<std::uint32_t> length;  // as written; the true length when empty
};

// A format-0 body: nPairs, searchRange, entrySelector, rangeShift, then the pairs.
Bytes PairList(const std::vector<Pair>& pairs) {
  Bytes body;
  Put16(body, static_cast<std::uint32_t>(pairs.size()));
  // These three search fields stay the same whatever the list; only the count before them follows
  // the number of pairs.
  Put16(body, 6);
  Put16(body, 0);
  Put16(body, 0);
  for (const Pair& pair : pairs) {
    Put16(body, pair.left);
    Put16(body, pair.right);
    // A negative value is stored in two's complement: -50 is written as 0xFFCE.
    Put16(body, static_cast<std::uint16_t>(pair.units));
  }
  return body;
}

// Version and count take 16 bits each, and each subtable has a 6-byte header with the format
// before the coverage. Two pairs make a body of 8 + 12 = 20 bytes, so their true length is 26.
Bytes MicrosoftTable(const std::vector<Subtable>& subtables) {
  Bytes table;
  Put16(table, 0);
  Put16(table, static_cast<std::uint32_t>(subtables.size()));
  for (const Subtable& subtable : subtables) {
    const Bytes body = PairList(subtable.pairs);
    Put16(table, 0);
    Put16(table, subtable.length.value_or(static_cast<std::uint32_t>(6 + body.size())) & 0xFFFF);
    table.push_back(static_cast<unsigned char>(subtable.format));
    table.push_back(static_cast<unsigned char>(subtable.coverage));
    table.insert(table.end(), body.begin(), body.end());
  }
  return table;
}

// Here version, count and length take 32 bits, the subtable header is 8 bytes, and coverage comes
// before format, the reverse of the Microsoft layout.
Bytes AppleTable(const std::vector<Subtable>& subtables) {
  Bytes table;
  Put32(table, 0x00010000);
  Put32(table, static_cast<std::uint32_t>(subtables.size()));
  for (const Subtable& subtable : subtables) {
    const Bytes body = PairList(subtable.pairs);
    Put32(table, subtable.length.value_or(static_cast<std::uint32_t>(8 + body.size())));
    table.push_back(static_cast<unsigned char>(subtable.coverage));
    table.push_back(static_cast<unsigned char>(subtable.format));
    Put16(table, 0);
    table.insert(table.end(), body.begin(), body.end());
  }
  return table;
}

using Found = std::vector<std::tuple<int, int, int>>;

// Keeps two answers apart: no value when the pairs alone cannot tell the kerning, and an empty
// list when there is nothing to apply. Sorting frees the cases from the order in which the pairs
// are returned.
std::optional<Found> Read(const Bytes& table) {
  const auto pairs = ReadKernTable(table);
  if (!pairs) return std::nullopt;
  Found found;
  for (const GlyphPairKerning& pair : *pairs) found.emplace_back(pair.left, pair.right, pair.units);
  std::sort(found.begin(), found.end());
  return found;
}

constexpr unsigned kHorizontal = 0x01, kMinimum = 0x02, kCrossStream = 0x04, kOverride = 0x08;
// The direction bit is reversed between the layouts: coverage 0 means vertical in a Microsoft
// table but horizontal in an Apple one, which is why the Apple cases pass 0 for ordinary pairs.
constexpr unsigned kAppleVertical = 0x80, kAppleCrossStream = 0x40, kAppleVariation = 0x20;

// Values add up across subtables, -50 and -7 giving -57, but a repeat inside one subtable does not
// add. A sum of 0 still stays in the list, as (3, 9) shows with 20 and -20.
TEST(KernTable, ReadsThePairsAShaperApplies) {
  const std::vector<Pair> two{{3, 4, -50}, {3, 9, 20}};
  const struct {
    std::string name;
    Bytes table;
    std::optional<Found> expected;
  } cases[] = {
      {"one subtable", MicrosoftTable({{kHorizontal, two}}), Found{{3, 4, -50}, {3, 9, 20}}},
      {"subtables add up",
       MicrosoftTable({{kHorizontal, two}, {kHorizontal, {{3, 4, -7}, {3, 9, -20}, {5, 6, 1}}}}),
       Found{{3, 4, -57}, {3, 9, 0}, {5, 6, 1}}},
      {"cross-stream and vertical subtables move nothing along the line",
       MicrosoftTable({{kHorizontal | kCrossStream, two}, {0, two}, {kHorizontal, {{1, 2, 5}}}}),
       Found{{1, 2, 5}}},
      {"an override sets aside the subtables before it",
       MicrosoftTable({{kHorizontal, two}, {kHorizontal | kOverride, {{3, 4, 8}}}}),
       Found{{3, 4, 8}}},
      {"a pair listed twice counts once", MicrosoftTable({{kHorizontal, {{3, 4, 1}, {3, 4, 1}}}}),
       Found{{3, 4, 1}}},
      {"the last subtable's length is not trusted: fonts outgrow its 16 bits",
       MicrosoftTable({{kHorizontal, two, 0, 6}}), Found{{3, 4, -50}, {3, 9, 20}}},
      {"Apple's header", AppleTable({{0, two}, {kAppleVertical, {{1, 2, 3}}}}),
       Found{{3, 4, -50}, {3, 9, 20}}},
      {"Apple's cross-stream and variation subtables",
       AppleTable({{kAppleCrossStream, two}, {kAppleVariation, two}, {0, {{1, 2, 3}}}}),
       Found{{1, 2, 3}}},
      {"a minimum subtable is seen only by shaping",
       MicrosoftTable({{kHorizontal | kMinimum, two}}), std::nullopt},
      {"a format other than 0 is seen only by shaping",
       MicrosoftTable({{kHorizontal, two}, {kHorizontal, {}, 2}}), std::nullopt},
      {"an unknown version kerns nothing", Bytes{0, 2, 0, 0}, Found{}},
      {"an empty table", Bytes{}, Found{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.table), c.expected);
  }
}

// A shaper does not apply a table that fails its checks: nothing is read from it, and nothing
// beyond it.
TEST(KernTable, ADamagedTableGivesNothing) {
  const std::vector<Pair> two{{3, 4, -50}, {3, 9, 20}};
  Bytes cut = MicrosoftTable({{kHorizontal, two}});
  // Takes the low byte of the last value: the count still says two pairs, but 11 of their 12 bytes
  // are left. The first pair is whole, yet it must not be returned either.
  cut.resize(cut.size() - 1);
  Bytes more_subtables = MicrosoftTable({{kHorizontal, two}});
  // Byte 3 is the low byte of the subtable count, so the table now claims three and holds one.
  more_subtables[3] = 3;
  const struct {
    std::string name;
    Bytes table;
  } cases[] = {
      {"pairs cut short", cut},
      {"more subtables than the table holds", more_subtables},
      {"a subtable's pairs beyond its length",
       MicrosoftTable({{kHorizontal, two, 0, 20}, {kHorizontal, two}})},
      {"a length beyond the table",
       MicrosoftTable({{kHorizontal, two, 0, 999}, {kHorizontal, two}})},
      {"a length shorter than its header", AppleTable({{0, two, 0, 4}, {0, two}})},
      {"Apple's header cut short", Bytes{0, 1, 0, 0, 0, 0}},
  };
  // In the false-length cases another subtable follows, because a wrong length on the last one is
  // tolerated. Of the true 26 bytes, a length of 20 leaves room for one pair where two are
  // counted; Apple's 4 is less than its 8-byte header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty list is expected, not a missing value, which would mean that shaping has to decide.
    EXPECT_EQ(Read(c.table), Found{});
  }
}

}  // namespace
}  // namespace quib
