// ReadKernTable (fonts/kerning.h): the pairs a kern table lists, read from its bytes.

#include <algorithm>
#include <utility>

#include "font_file/kerning.h"

namespace quib {

namespace {

// The two headers: Microsoft's (version 0, 16-bit counts and lengths) and Apple's (version 1,
// 32-bit), and the coverage bits each gives a meaning.
struct KernLayout {
  std::size_t table_header;     // version and number of subtables
  std::size_t subtable_header;  // length, format and coverage
  unsigned horizontal_mask, horizontal_value;
  unsigned cross_stream, variation, override_others, minimum;
};
constexpr KernLayout kMicrosoft{4, 6, 0x01, 0x01, 0x04, 0x00, 0x08, 0x02};
constexpr KernLayout kApple{8, 8, 0x80, 0x00, 0x40, 0x20, 0x00, 0x00};

// Format 0's own header before its pairs: nPairs, searchRange, entrySelector, rangeShift.
constexpr std::size_t kPairListHeader = 8;
constexpr std::size_t kPairSize = 6;

std::uint32_t Read16(std::span<const unsigned char> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 8 | bytes[at + 1];
}

std::uint32_t Read32(std::span<const unsigned char> bytes, std::size_t at) {
  return Read16(bytes, at) << 16 | Read16(bytes, at + 2);
}

struct Subtable {
  std::size_t start;
  unsigned format;
  unsigned coverage;
  std::span<const unsigned char> pairs;  // format 0's, each kPairSize bytes
};

std::uint32_t KeyAt(std::span<const unsigned char> pairs, std::size_t index) {
  return Read32(pairs, index * kPairSize);
}

// Where a binary search over the pairs, as listed, finds the key: a shaper looks pairs up so,
// and a pair it cannot find in a table out of order kerns nothing.
std::optional<std::size_t> Search(std::span<const unsigned char> pairs, std::uint32_t key) {
  std::size_t low = 0;
  std::size_t high = pairs.size() / kPairSize;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::uint32_t found = KeyAt(pairs, middle);
    if (found == key) return middle;
    if (found < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

// The subtables, each checked against the table's length; empty when any is damaged.
std::optional<std::vector<Subtable>> ReadSubtables(std::span<const unsigned char> table,
                                                   const KernLayout& layout, std::uint64_t count) {
  std::vector<Subtable> subtables;
  std::size_t at = layout.table_header;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (table.size() - at < layout.subtable_header) return std::nullopt;
    Subtable subtable{at, 0, 0, {}};
    std::uint64_t length = 0;
    if (&layout == &kMicrosoft) {
      length = Read16(table, at + 2);
      subtable.format = table[at + 4];
      subtable.coverage = table[at + 5];
    } else {
      length = Read32(table, at);
      subtable.coverage = table[at + 4];
      subtable.format = table[at + 5];
    }
    if (length < layout.subtable_header || length > table.size() - at) return std::nullopt;
    const bool last = i + 1 == count;
    // The last subtable may run to the table's end whatever its length says.
    const std::size_t end = last ? table.size() : at + static_cast<std::size_t>(length);
    if (subtable.format == 0) {
      const std::size_t list = at + layout.subtable_header;
      if (end - list < kPairListHeader) return std::nullopt;
      const std::size_t pair_count = Read16(table, list);
      if ((end - list - kPairListHeader) / kPairSize < pair_count) return std::nullopt;
      subtable.pairs = table.subspan(list + kPairListHeader, pair_count * kPairSize);
    }
    subtables.push_back(subtable);
    if (last) break;
    at += static_cast<std::size_t>(length);
  }
  return subtables;
}

}  // namespace

std::optional<std::vector<GlyphPairKerning>> ReadKernTable(std::span<const unsigned char> table) {
  if (table.size() < 4) return std::vector<GlyphPairKerning>{};
  const KernLayout* layout = nullptr;
  std::uint64_t count = 0;
  if (Read16(table, 0) == 0) {
    layout = &kMicrosoft;
    count = Read16(table, 2);
  } else if (table.size() >= kApple.table_header && Read32(table, 0) == 0x00010000) {
    layout = &kApple;
    count = Read32(table, 4);
  } else {
    return std::vector<GlyphPairKerning>{};  // a version no shaper reads
  }
  const std::optional<std::vector<Subtable>> subtables = ReadSubtables(table, *layout, count);
  if (!subtables) return std::vector<GlyphPairKerning>{};

  std::size_t first_applied = 0;
  for (std::size_t i = 0; i < subtables->size(); ++i) {
    const unsigned coverage = (*subtables)[i].coverage;
    if (!(coverage & (layout->variation | layout->cross_stream)) &&
        (coverage & layout->override_others)) {
      first_applied = i;
    }
  }
  // Every applied entry as key and value, summed by key once sorted: 8 bytes an entry.
  std::vector<std::pair<std::uint32_t, std::int32_t>> entries;
  for (std::size_t i = 0; i < subtables->size(); ++i) {
    const Subtable& subtable = (*subtables)[i];
    if (subtable.format != 0) return std::nullopt;
    const unsigned coverage = subtable.coverage;
    if ((coverage & layout->variation) ||
        (coverage & layout->horizontal_mask) != layout->horizontal_value ||
        (coverage & layout->cross_stream) || i < first_applied) {
      continue;
    }
    if (coverage & layout->minimum) return std::nullopt;
    const std::size_t pair_count = subtable.pairs.size() / kPairSize;
    for (std::size_t pair = 0; pair < pair_count; ++pair) {
      const std::uint32_t key = KeyAt(subtable.pairs, pair);
      // A pair listed twice counts once: the one a search finds.
      if (Search(subtable.pairs, key) != pair) continue;
      const auto value = static_cast<std::int16_t>(Read16(subtable.pairs, pair * kPairSize + 4));
      entries.emplace_back(key, value);
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GlyphPairKerning> pairs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint32_t key = entries[i].first;
    if (i > 0 && entries[i - 1].first == key) {
      pairs.back().units += entries[i].second;
      continue;
    }
    pairs.push_back({static_cast<std::uint16_t>(key >> 16), static_cast<std::uint16_t>(key),
                     entries[i].second});
  }
  return pairs;
}

}  // namespace quib
