/*
 * Checks a font's records against each other and against its texture, and turns what is wrong into
 * faults with a sentence to read. FindFontFaults runs the checks one after another, each appending
 * to the same list, so the order of the calls is the order of the result. Rectangles are clipped
 * to the texture before they are compared or searched for ink, which keeps the work independent of
 * the sides a record states. The checks for repeated characters and kernings share one lookup that
 * points into the font's own glyphs. Only the search for ink needs the decoded pixels; the others
 * run without them.
 */
#include "game_font/font_faults.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "formats/text/character_names.h"
#include "formats/text/characters_without_ink.h"
#include "game_font/glyph_channels.h"
#include "game_font/glyph_rectangle.h"
#include "game_font/ink_in_rectangles.h"
#include "game_font/overlapping_rectangles.h"
#include "game_font/pixel_area.h"

namespace quib {

namespace {

std::string RectangleText(const GlyphRecord& glyph) {
  return std::to_string(glyph.width) + " x " + std::to_string(glyph.height) + " at " +
         std::to_string(glyph.x) + ", " + std::to_string(glyph.y);
}

// A zero side is no fault in itself: such a glyph is passed over by the checks of rectangles. A
// negative side also fails here, and is reported by FindOutsideTexture alone.
bool HasArea(const GlyphRecord& glyph) { return glyph.width > 0 && glyph.height > 0; }

// A glyph's rectangle within width x height pixels.
PixelArea Within(const GlyphRecord& glyph, std::int64_t width, std::int64_t height) {
  return GlyphRectangle(glyph).ClippedTo(width, height);
}

PixelArea Within(const GlyphRecord& glyph, const TextureChunk& texture) {
  return Within(glyph, texture.scaleW, texture.scaleH);
}

void FindOutsideTexture(const BitmapFont& font, std::vector<FontFault>& faults) {
  for (const GlyphRecord& glyph : font.glyphs) {
    // Handled apart, since HasArea below would pass over a negative side in silence; the continue
    // keeps it to one fault a glyph.
    if (glyph.width < 0 || glyph.height < 0) {
      faults.push_back({FontFault::Kind::kOutsideTexture,
                        {glyph.id},
                        CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                            " has a negative side"});
      continue;
    }
    // A rectangle lies inside when clipping leaves it unchanged. In a texture 256 wide, a glyph 16
    // wide at x 250 ends at 266, is clipped to 256 and so is reported.
    if (!HasArea(glyph) || Within(glyph, font.texture) == GlyphRectangle(glyph)) continue;
    faults.push_back({FontFault::Kind::kOutsideTexture,
                      {glyph.id},
                      CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                          " reaches past the texture of " + std::to_string(font.texture.scaleW) +
                          " x " + std::to_string(font.texture.scaleH)});
  }
}

// Overlaps are sought among the glyphs' rectangles within the texture, in the channels each draws
// in: glyphs packed in different channels at one place share no value. Glyphs that share one
// rectangle and its channels exactly show one picture for several characters, as fonts may; they
// are compared once, as one.
void FindOverlappingGlyphs(const BitmapFont& font, std::vector<FontFault>& faults) {
  std::vector<ChannelRectangle> pictures;
  // Grows in step with pictures, so an index into one is good for the other.
  std::vector<std::size_t> first_glyphs;  // of each picture
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::uint8_t>,
           std::size_t>
      seen;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord& glyph = font.glyphs[i];
    if (!HasArea(glyph)) continue;
    const ChannelRectangle picture{Within(glyph, font.texture), GlyphChannels(glyph)};
    // Nothing is left of a rectangle wholly outside the texture, which FindOutsideTexture reports.
    if (picture.area.Empty()) continue;
    const PixelArea& area = picture.area;
    // The key is the clipped area with its channels, and emplace succeeds only for a new key, so
    // the first glyph stands for all that share it. Rectangles that differ only past the edge
    // count as one too: in a texture 256 wide, widths 10 and 20 at x 250 both become 250 to 256.
    if (seen.emplace(std::tuple(area.left, area.top, area.right, area.bottom, picture.channels), i)
            .second) {
      pictures.push_back(picture);
      first_glyphs.push_back(i);
    }
  }
  const Overlaps overlaps = FindOverlaps(pictures, kMostOverlapsListed);
  for (const OverlappingPair& pair : overlaps.pairs) {
    // A pair holds indexes into pictures, not into the font's glyphs, so it has to go through
    // first_glyphs. The sentence then gives the sides as the record states them, unclipped.
    const GlyphRecord& first = font.glyphs[first_glyphs[pair.earlier]];
    const GlyphRecord& second = font.glyphs[first_glyphs[pair.later]];
    faults.push_back({FontFault::Kind::kOverlap,
                      {first.id, second.id},
                      CharacterText(first.id) + " (" + RectangleText(first) + ") and " +
                          CharacterText(second.id) + " (" + RectangleText(second) + ") overlap"});
  }
  // This fault concerns no particular glyph, so its list of characters is empty; code that reads
  // the list must allow for that.
  if (overlaps.more) {
    faults.push_back({FontFault::Kind::kOverlap,
                      {},
                      "more glyphs overlap; only the first " + std::to_string(kMostOverlapsListed) +
                          " overlaps are listed"});
  }
}

// Records are told apart by address, not by content, so first_glyphs must have been built from
// this very font and not from a copy. For ids 65, 66, 65 the third record is reported as glyph 3
// of 3, with glyph 1 the one taken.
void FindCharactersTwice(const BitmapFont& font, const FirstGlyphs& first_glyphs,
                         std::vector<FontFault>& faults) {
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord* first = first_glyphs.Find(font.glyphs[i].id);
    if (first == &font.glyphs[i]) continue;
    // Both pointers lie in the same vector, so their difference is the index; the sentence counts
    // from 1.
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
      // One fault a pair is enough: when both characters are lacking, only the first is named.
      break;
    }
  }
}

// The channels named in a sentence: "" for the whole pixel or alpha, else " in its blue channel",
// " in its red and green channels".
std::string InkChannelsText(std::uint8_t ink_channels) {
  // Alpha decides even when colour bits are set beside it.
  if (ink_channels & kAlphaChannel) return "";
  std::vector<const char*> names;
  if (ink_channels & kRedChannel) names.push_back("red");
  if (ink_channels & kGreenChannel) names.push_back("green");
  if (ink_channels & kBlueChannel) names.push_back("blue");
  std::string text = " in its ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by "and", those before it by commas: "red, green and blue".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + (names.size() == 1 ? " channel" : " channels");
}

// A blank rectangle is no fault for a character that draws nothing by its nature (a space).
bool MayBeBlank(const GlyphRecord& glyph) {
  // The sign is tested before the cast, which would turn a negative id into a huge code point.
  return glyph.id >= 0 && DrawsNothingByNature(static_cast<char32_t>(glyph.id));
}

// Each glyph's ink is looked for in the channels it draws in, the glyphs whose ink is in the same
// channels together, so that rectangles piled on one another cost no more than the texture's
// pixels once for each.
void FindInvisibleGlyphs(const BitmapFont& font, const RgbaPicture& texture,
                         std::vector<FontFault>& faults) {
  // Starts as true so that glyphs never looked at, those without area or allowed to be blank, are
  // not reported below.
  std::vector<bool> inked(font.glyphs.size(), true);
  std::map<std::uint8_t, std::vector<std::size_t>> by_ink_channels;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const GlyphRecord& glyph = font.glyphs[i];
    if (HasArea(glyph) && !MayBeBlank(glyph)) {
      // The key is the channels the ink is sought in, not those drawn in, so glyphs that differ
      // only in the latter still share one search.
      by_ink_channels[InkChannels(GlyphChannels(glyph))].push_back(i);
    }
  }
  for (const auto& [ink_channels, glyphs] : by_ink_channels) {
    std::vector<PixelArea> areas;
    for (const std::size_t i : glyphs) {
      // An area has to fit the picture really passed as well as the size the font states: with
      // scaleW 512 and a picture 256 wide, areas end at 256.
      areas.push_back(Within(font.glyphs[i],
                             std::min<std::int64_t>(font.texture.scaleW, texture.width),
                             std::min<std::int64_t>(font.texture.scaleH, texture.height)));
    }
    const std::vector<bool> with_ink = AreasWithInk(texture, areas, ink_channels);
    // Answer k belongs to area k, and so to glyph glyphs[k]. An area clipped to nothing must stay
    // in the list, or the later answers would go to the wrong glyphs.
    for (std::size_t k = 0; k < glyphs.size(); ++k) inked[glyphs[k]] = with_ink[k];
  }
  // A second walk over the glyphs puts the faults in the font's order; the groups above come in
  // the order of their channel bits.
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    if (inked[i]) continue;
    const GlyphRecord& glyph = font.glyphs[i];
    faults.push_back({FontFault::Kind::kInvisibleGlyph,
                      {glyph.id},
                      CharacterText(glyph.id) + ": its rectangle " + RectangleText(glyph) +
                          " holds no visible pixel" +
                          InkChannelsText(InkChannels(GlyphChannels(glyph)))});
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
  // Reached only by a value that is none of the enumerators. Without a default case, a compiler
  // can warn when a new kind is left out of the switch.
  return "";
}

std::vector<FontFault> FindFontFaults(const BitmapFont& font, const RgbaPicture* texture,
                                      const std::string& texture_error) {
  std::vector<FontFault> faults;
  FindOutsideTexture(font, faults);
  FindOverlappingGlyphs(font, faults);
  // Holds pointers into font.glyphs, so the glyphs must not change while the two checks below use
  // it.
  const FirstGlyphs first_glyphs = font.Lookup();
  FindCharactersTwice(font, first_glyphs, faults);
  FindKerningsWithoutGlyph(font, first_glyphs, faults);
  if (texture != nullptr) {
    FindInvisibleGlyphs(font, *texture, faults);
  } else {
    // Takes the place of the search for ink, so a result without invisible glyphs is not mistaken
    // for one where the pixels were checked.
    faults.push_back(
        {FontFault::Kind::kUnreadableTexture,
         {},
         "the texture cannot be read, so no glyph's pixels were looked at: " + texture_error});
  }
  return faults;
}

}  // namespace quib
