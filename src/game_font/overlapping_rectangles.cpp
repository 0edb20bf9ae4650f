#include "game_font/overlapping_rectangles.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <set>
#include <utility>

#include "errors/errors.h"
#include "game_font/glyph_channels.h"

namespace quib {

namespace {

// The pairs found so far, each once, as (later, earlier): so in the order they are listed in.
using FoundPairs = std::set<std::pair<std::size_t, std::size_t>>;

// The bottoms of the rectangles a sweep is within, each at the leaf of its rectangle's rank by
// top, in a tree that keeps below each node the bottom reaching furthest down: the rectangles
// among the first leaves that reach below a row are found in time that grows with how many they
// are, not with how many the sweep is within.
class ActiveBottoms {
 public:
  explicit ActiveBottoms(std::size_t leaves)
      : leaves_(std::bit_ceil(std::max<std::size_t>(leaves, 1))), furthest_(2 * leaves_, kNone) {}

  // Holds bottom at the leaf, or nothing (kNone).
  void Set(std::size_t leaf, std::int64_t bottom) {
    std::size_t node = leaves_ + leaf;
    furthest_[node] = bottom;
    for (node /= 2; node >= 1; node /= 2) {
      furthest_[node] = std::max(furthest_[2 * node], furthest_[2 * node + 1]);
    }
  }

  // Calls visit(leaf) for each leaf before end whose bottom is below row, until visit returns
  // false; returns false when it did.
  template <class Visitor>
  bool VisitBelow(std::size_t end, std::int64_t row, Visitor&& visit) const {
    return Visit(1, 0, leaves_, end, row, visit);
  }

  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();

 private:
  template <class Visitor>
  bool Visit(std::size_t node, std::size_t first, std::size_t last, std::size_t end,
             std::int64_t row, Visitor& visit) const {
    if (first >= end || furthest_[node] <= row) return true;
    if (node >= leaves_) return visit(node - leaves_);
    const std::size_t middle = first + (last - first) / 2;
    return Visit(2 * node, first, middle, end, row, visit) &&
           Visit(2 * node + 1, middle, last, end, row, visit);
  }

  std::size_t leaves_;
  std::vector<std::int64_t> furthest_;  // a heap's layout: node n's children are 2n and 2n + 1
};

// Adds to found the pairs among members (rectangles sharing one channel, in ascending order) whose
// pixels meet, until found holds more than most; returns false then. Columns are swept left to
// right: a rectangle begins at its left column and ends at its right, which it no longer covers
// (ends come before beginnings at one column), and as it begins it meets every rectangle the
// sweep is within whose rows reach its own.
bool SweepChannel(std::span<const ChannelRectangle> rectangles,
                  const std::vector<std::size_t>& members, std::size_t most, FoundPairs& found) {
  std::vector<std::size_t> by_top = members;
  std::sort(by_top.begin(), by_top.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(rectangles[a].area.top, a) < std::pair(rectangles[b].area.top, b);
  });
  std::vector<std::int64_t> tops(by_top.size());
  std::vector<std::size_t> leaf_of(members.empty() ? 0 : members.back() + 1);
  for (std::size_t leaf = 0; leaf < by_top.size(); ++leaf) {
    tops[leaf] = rectangles[by_top[leaf]].area.top;
    leaf_of[by_top[leaf]] = leaf;
  }

  struct Event {
    std::int64_t column;
    bool begins;
    std::size_t rectangle;
  };
  std::vector<Event> events;
  events.reserve(2 * members.size());
  for (const std::size_t member : members) {
    events.push_back({rectangles[member].area.left, true, member});
    events.push_back({rectangles[member].area.right, false, member});
  }
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::pair(a.column, a.begins) < std::pair(b.column, b.begins);
  });

  ActiveBottoms active(by_top.size());
  for (const Event& event : events) {
    const std::size_t leaf = leaf_of[event.rectangle];
    if (!event.begins) {
      active.Set(leaf, ActiveBottoms::kNone);
      continue;
    }
    const PixelArea& area = rectangles[event.rectangle].area;
    // The rectangles beginning above this one's bottom and reaching below its top.
    const auto end = static_cast<std::size_t>(
        std::lower_bound(tops.begin(), tops.end(), area.bottom) - tops.begin());
    const bool room = active.VisitBelow(end, area.top, [&](std::size_t other_leaf) {
      const std::size_t other = by_top[other_leaf];
      found.emplace(std::max(other, event.rectangle), std::min(other, event.rectangle));
      return found.size() <= most;
    });
    if (!room) return false;
    active.Set(leaf, area.bottom);
  }
  return true;
}

// The pairs among the first `count` rectangles, up to most + 1 of them.
FoundPairs PairsAmongFirst(std::span<const ChannelRectangle> rectangles, std::size_t count,
                           std::size_t most) {
  FoundPairs found;
  std::vector<std::vector<std::size_t>> swept;  // the members of each channel swept
  for (const std::uint8_t channel : {kBlueChannel, kGreenChannel, kRedChannel, kAlphaChannel}) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < count; ++i) {
      if (rectangles[i].channels & channel) members.push_back(i);
    }
    // Glyphs of the whole pixel, as most fonts' are, are the same members in every channel.
    if (std::find(swept.begin(), swept.end(), members) != swept.end()) continue;
    if (!SweepChannel(rectangles, members, most, found)) break;
    swept.push_back(std::move(members));
  }
  return found;
}

Overlaps Listed(const FoundPairs& found) {
  Overlaps overlaps;
  for (const auto& [later, earlier] : found) overlaps.pairs.push_back({earlier, later});
  return overlaps;
}

}  // namespace

Overlaps FindOverlaps(std::span<const ChannelRectangle> rectangles, std::size_t most) {
  for (const ChannelRectangle& rectangle : rectangles) {
    QUIB_ASSERT(!rectangle.area.Empty() && rectangle.channels != 0);
  }
  const std::size_t count = rectangles.size();
  FoundPairs found = PairsAmongFirst(rectangles, count, most);
  if (found.size() <= most) return Listed(found);

  // More than most pairs: those listed are the pairs among the longest run of first rectangles
  // that holds at most most, then the next rectangle's with the earlier ones. The run is found
  // by doubling and then halving, so that a font whose first glyphs pile up costs little.
  std::size_t fits = 1, too_many = count;
  for (std::size_t probe = 2; probe < too_many; probe *= 2) {
    if (PairsAmongFirst(rectangles, probe, most).size() > most) {
      too_many = probe;
      break;
    }
    fits = probe;
  }
  while (too_many - fits > 1) {
    const std::size_t middle = fits + (too_many - fits) / 2;
    (PairsAmongFirst(rectangles, middle, most).size() > most ? too_many : fits) = middle;
  }
  Overlaps overlaps = Listed(PairsAmongFirst(rectangles, fits, most));
  const ChannelRectangle& next = rectangles[fits];
  for (std::size_t earlier = 0; earlier < fits && overlaps.pairs.size() < most; ++earlier) {
    const ChannelRectangle& other = rectangles[earlier];
    if (ShareAChannel(other.channels, next.channels) && other.area.SharesPixelsWith(next.area)) {
      overlaps.pairs.push_back({earlier, fits});
    }
  }
  QUIB_ASSERT(overlaps.pairs.size() == most);
  overlaps.more = true;
  return overlaps;
}

}  // namespace quib
