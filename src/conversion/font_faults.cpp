/*
 * Checks a font's glyphs, kerning pairs and texture against one another and gathers what it finds
 * as faults in one list. FindFontFaults runs the checks in a fixed order, so the faults come out
 * grouped by check. The checks on rectangles share Within, which clips a glyph to the texture, and
 * HasArea, which leaves out glyphs that cover no pixels. One lookup of first glyphs serves both
 * the search for repeated characters and the search for kerning pairs without a glyph. Only the
 * search for invisible glyphs needs decoded pixels; without them a single fault carrying the
 * texture's error takes its place.
 */
#include "conversion/font_faults.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <unordered_map>

#include "conversion/glyph_channels.h"
#include "formats/text/character_names.h"

namespace quib {

namespace {

std::string RectangleText(const GlyphRecord& glyph) {
  return std::to_string(glyph.width) + " x " + std::to_string(glyph.height) + " at " +
         std::to_string(glyph.x) + ", " + std::to_string(glyph.y);
}

bool HasArea(const GlyphRecord& glyph) { return glyph.width > 0 && glyph.height > 0; }

// A glyph's rectangle within the texture, in pixels: [left, right) x [top, bottom).
struct Area {
  // 64 bits wide, so that the sum of a 32-bit position and a 32-bit side cannot overflow.
  std::int64_t left, top, right, bottom;
  bool operator==(const Area&) const = default;
};

// In a texture 256 wide, x -4 with width 10 gives 0 to 6, and x 250 gives 250 to 256. At x 300 the
// result is 300 to 256, left past right, which IsEmpty recognises; callers must expect such an
// area.
Area Within(const GlyphRecord& glyph, const TextureChunk& texture) {
  return {std::max<std::int64_t>(glyph.x, 0), std::max<std::int64_t>(glyph.y, 0),
          std::min<std::int64_t>(std::int64_t{glyph.x} + glyph.width, texture.scaleW),
          std::min<std::int64_t>(std::int64_t{glyph.y} + glyph.height, texture.scaleH)};
}

bool IsEmpty(const Area& area) { return area.left >= area.right || area.top >= area.bottom; }

void FindOutsideTexture(const BitmapFont& font, std::vector<FontFault>& faults) {
  for (const GlyphRecord& glyph : font.glyphs) {
    if (glyph.width < 0 || glyph.height < 0) {
      faults.push_back({FontFault::Kind::kOutsideTexture,
                        {glyph.id},
                        CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                            " has a negative side"});
      // A negative side is reported once, without also being compared with the texture's edges.
      continue;
    }
    if (!HasArea(glyph)) continue;
    const Area area = Within(glyph, font.texture);
    const Area whole{glyph.x, glyph.y, std::int64_t{glyph.x} + glyph.width,
                     std::int64_t{glyph.y} + glyph.height};
    // Clipping changed nothing, so the rectangle lies wholly inside the texture.
    if (area == whole) continue;
    faults.push_back({FontFault::Kind::kOutsideTexture,
                      {glyph.id},
                      CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                          " reaches past the texture of " + std::to_string(font.texture.scaleW) +
                          " x " + std::to_string(font.texture.scaleH)});
  }
}

// Glyphs are filed by the cells of a grid over the texture they cover, so only glyphs that share
// a cell are compared, and overlap only in a channel both draw in: glyphs packed in different
// channels at one place share no value. Glyphs that share one rectangle and its channels exactly
// show one picture for several characters, as fonts may; they are compared once, as one.
void FindOverlaps(const BitmapFont& font, std::vector<FontFault>& faults) {
  constexpr std::int64_t kCell = 32;
  struct Placed {
    Area area;
    std::uint8_t channels;
    std::size_t glyph;  // the first glyph with this rectangle and channels
  };
  std::vector<Placed> placed;
  // Keyed by the clipped rectangle and the channels, so emplace fails for a repeat and only its
  // first glyph is placed. Two glyphs that differ only in the part outside the texture count as
  // the same here.
  std::map<std::array<std::int64_t, 5>, std::size_t> rectangles;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord& glyph = font.glyphs[i];
    if (!HasArea(glyph)) continue;
    const Area area = Within(glyph, font.texture);
    if (IsEmpty(area)) continue;
    const std::uint8_t channels = GlyphChannels(glyph);
    if (rectangles
            .emplace(
                std::array<std::int64_t, 5>{area.left, area.top, area.right, area.bottom, channels},
                i)
            .second) {
      placed.push_back({area, channels, i});
    }
  }
  // Rounded up so that a partly filled last column has its own number: a width of 100 gives 131 /
  // 32 = 4 columns. With fewer, the last cell of one row would share its key with the first cell
  // of the next.
  const std::int64_t columns = (std::int64_t{font.texture.scaleW} + kCell - 1) / kCell;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells;
  std::size_t listed = 0;
  for (std::size_t p = 0; p < placed.size(); ++p) {
    const Area& area = placed[p].area;
    // The bottom and right edges are exclusive, hence the - 1: a glyph from 20 to 64 covers cell
    // rows 0 and 1, not 2.
    for (std::int64_t row = area.top / kCell; row <= (area.bottom - 1) / kCell; ++row) {
      for (std::int64_t column = area.left / kCell; column <= (area.right - 1) / kCell; ++column) {
        std::vector<std::size_t>& here = cells[row * columns + column];
        for (const std::size_t q : here) {
          if (!ShareAChannel(placed[q].channels, placed[p].channels)) continue;
          const Area& other = placed[q].area;
          // Across, areas 10 to 70 and 40 to 90 meet in cell columns 1 and 2. Their shared pixels,
          // 40 to 70, begin in column 1, so the pair is listed there and passed over in column 2.
          const Area shared{std::max(area.left, other.left), std::max(area.top, other.top),
                            std::min(area.right, other.right), std::min(area.bottom, other.bottom)};
          // A pair is found in every cell both cover; it is listed in the cell where their shared
          // pixels begin.
          if (IsEmpty(shared) || shared.top / kCell != row || shared.left / kCell != column) {
            continue;
          }
          // Tested when a further overlap turns up, so a font with exactly the limit gets no such
          // note. The return ends the whole search, not just this cell.
          if (listed == kMostOverlapsListed) {
            faults.push_back({FontFault::Kind::kOverlap,
                              {},
                              "more glyphs overlap; only the first " +
                                  std::to_string(kMostOverlapsListed) + " overlaps are listed"});
            return;
          }
          const GlyphRecord& first = font.glyphs[placed[q].glyph];
          const GlyphRecord& second = font.glyphs[placed[p].glyph];
          faults.push_back({FontFault::Kind::kOverlap,
                            {first.id, second.id},
                            CharacterText(first.id) + " (" + RectangleText(first) + ") and " +
                                CharacterText(second.id) + " (" + RectangleText(second) +
                                ") overlap"});
          ++listed;
        }
        // Added only after the comparisons, so a glyph never meets itself and a pair is met only
        // from its later glyph.
        here.push_back(p);
      }
    }
  }
}

void FindCharactersTwice(const BitmapFont& font, const FirstGlyphs& first_glyphs,
                         std::vector<FontFault>& faults) {
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord* first = first_glyphs.Find(font.glyphs[i].id);
    // Compared by address, so the lookup has to point into font.glyphs itself, as the subtraction
    // below also requires. For ids 65, 66, 65 the last glyph finds the first one, and is reported
    // as glyph 3 of 3 with glyph 1 taken.
    if (first == &font.glyphs[i]) continue;
    const auto first_index = static_cast<std::size_t>(first - font.glyphs.data());
    faults.push_back({FontFault::Kind::kCharacterTwice,
                      {font.glyphs[i].id},
                      CharacterText(font.glyphs[i].id) + " is listed again as glyph " +
                          std::to_string(i + 1) + " of " + std::to_string(font.glyphs.size()) +
                          "; the game takes glyph " + std::to_string(first_index + 1)});
  }
}

void FindKerningsWithoutGlyph(const BitmapFont& font, const FirstGlyphs& first_glyphs,
                              std::vector<FontFault>& faults) {
  for (const KerningRecord& kerning : font.kernings) {
    for (const std::int32_t id : {kerning.first, kerning.second}) {
      if (first_glyphs.Find(id) != nullptr) continue;
      faults.push_back({FontFault::Kind::kKerningWithoutGlyph,
                        {kerning.first, kerning.second},
                        "the kerning pair " + CharacterText(kerning.first) + ", " +
                            CharacterText(kerning.second) + " (amount " +
                            std::to_string(kerning.amount) + ") names " + CharacterText(id) +
                            ", which the font lacks"});
      // A pair that lacks both glyphs gives one fault, naming its first character.
      break;
    }
  }
}

// The channels named in a sentence: "" for the whole pixel or alpha, else " in its blue channel",
// " in its red and green channels".
std::string InkChannelsText(std::uint8_t ink_channels) {
  if (ink_channels & kAlphaChannel) return "";
  std::vector<const char*> names;
  if (ink_channels & kRedChannel) names.push_back("red");
  if (ink_channels & kGreenChannel) names.push_back("green");
  if (ink_channels & kBlueChannel) names.push_back("blue");
  std::string text = " in its ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names give "red, green and blue": a comma before the second, "and" before the last.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + (names.size() == 1 ? " channel" : " channels");
}

// The area is clipped to the texture chunk's size while rows are found by the picture's own width,
// so the picture must be at least as large as the chunk says. A glyph wholly outside the texture
// has no pixels to look at and is reported here as well as by FindOutsideTexture.
void FindInvisibleGlyphs(const BitmapFont& font, const RgbaPicture& texture,
                         std::vector<FontFault>& faults) {
  for (const GlyphRecord& glyph : font.glyphs) {
    if (!HasArea(glyph)) continue;
    const Area area = Within(glyph, font.texture);
    const std::uint8_t ink_channels = InkChannels(GlyphChannels(glyph));
    bool visible = false;
    for (std::int64_t y = area.top; y < area.bottom && !visible; ++y) {
      // Pixels take four bytes each, row after row: in a picture 256 wide, row 2 starts at byte
      // 2048.
      const unsigned char* row = &texture.pixels[(static_cast<std::size_t>(y) * texture.width) * 4];
      for (std::int64_t x = area.left; x < area.right; ++x) {
        if (HoldsInk(&row[x * 4], ink_channels)) {
          // One pixel with ink settles it; the outer loop stops on the same flag.
          visible = true;
          break;
        }
      }
    }
    if (visible) continue;
    faults.push_back({FontFault::Kind::kInvisibleGlyph,
                      {glyph.id},
                      CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                          " holds no visible pixel" + InkChannelsText(ink_channels)});
  }
}

}  // namespace

const char* FontFaultName(FontFault::Kind kind) {
  switch (kind) {
    case FontFault::Kind::kOutsideTexture:
      return "outside-texture";
    case FontFault::Kind::kOverlap:
      return "overlap";
    case FontFault::Kind::kCharacterTwice:
      return "character-twice";
    case FontFault::Kind::kKerningWithoutGlyph:
      return "kerning-without-glyph";
    case FontFault::Kind::kInvisibleGlyph:
      return "invisible-glyph";
    case FontFault::Kind::kUnreadableTexture:
      return "unreadable-texture";
  }
  return "";
}

std::vector<FontFault> FindFontFaults(const BitmapFont& font, const RgbaPicture* texture,
                                      const std::string& texture_error) {
  std::vector<FontFault> faults;
  FindOutsideTexture(font, faults);
  FindOverlaps(font, faults);
  const FirstGlyphs first_glyphs = font.Lookup();
  FindCharactersTwice(font, first_glyphs, faults);
  FindKerningsWithoutGlyph(font, first_glyphs, faults);
  if (texture != nullptr) {
    FindInvisibleGlyphs(font, *texture, faults);
  } else {
    faults.push_back(
        {FontFault::Kind::kUnreadableTexture,
         {},
         "the texture cannot be read, so no glyph's pixels were looked at: " + texture_error});
  }
  return faults;
}

}  // namespace quib
