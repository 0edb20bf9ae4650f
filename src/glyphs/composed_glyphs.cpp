#include "glyphs/composed_glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "containers/messages.h"
#include "errors/errors.h"
#include "font_file/decomposition.h"
#include "font_file/glyph_rendering.h"
#include "font_file/letter_case.h"
#include "font_file/mark_placement.h"
#include "font_file/messages.h"
#include "glyphs/style_estimate.h"

namespace quib {

namespace {

// Each combining mark and the spacing forms a game may draw it as, the first preferred: ˆ and ˜
// are the accents, ^ and ~ the ASCII signs a font draws larger.
struct SpacingMark {
  char32_t combining;
  char32_t spacing[2];
};
constexpr SpacingMark kSpacingMarks[] = {
    {U'\u0301', {U'\u00B4', 0}},         {U'\u030C', {U'\u02C7', 0}},
    {U'\u0308', {U'\u00A8', 0}},         {U'\u030A', {U'\u02DA', 0}},
    {U'\u030B', {U'\u02DD', 0}},         {U'\u0327', {U'\u00B8', 0}},
    {U'\u0328', {U'\u02DB', 0}},         {U'\u0307', {U'\u02D9', 0}},
    {U'\u0300', {U'\u0060', 0}},         {U'\u0302', {U'\u02C6', U'\u005E'}},
    {U'\u0303', {U'\u02DC', U'\u007E'}}, {U'\u0304', {U'\u00AF', 0}},
    {U'\u0306', {U'\u02D8', 0}},
};

// What the caron after a stem (ď) looks like, for the report.
constexpr char32_t kApostrophe = U'\u2019';

// Soft-dotted letters lose their dot under a mark above: í is ı with an acute.
constexpr std::pair<char32_t, char32_t> kDotless[] = {{U'i', U'\u0131'}, {U'j', U'\u0237'}};

std::optional<char32_t> DotlessOf(char32_t letter) {
  for (const auto& [dotted, dotless] : kDotless) {
    if (dotted == letter) return dotless;
  }
  return std::nullopt;
}

// Latvian's letters with a cedilla (Ģ ģ Ķ ķ Ļ ļ Ņ ņ Ŗ ŗ), which fonts draw with a comma below: the
// game's cedilla is not their mark, the font file's is.
constexpr char32_t kCommaBelow[] = {U'\u0122', U'\u0123', U'\u0136', U'\u0137', U'\u013B',
                                    U'\u013C', U'\u0145', U'\u0146', U'\u0156', U'\u0157'};

// A spacing mark much larger than the font file's mark on the letter is a sign of its own (the
// ASCII ^ and ~), not an accent: at most a quarter wider and twice as tall, and a pixel.
bool FitsAsMark(const InkBox& mark, const InkBox& font_mark, double scale) {
  return mark.Width() <= font_mark.Width() * scale * 1.25 + 1 &&
         mark.Height() <= font_mark.Height() * scale * 2 + 1;
}

const SpacingMark* SpacingOf(char32_t combining) {
  for (const SpacingMark& mark : kSpacingMarks) {
    if (mark.combining == combining) return &mark;
  }
  return nullptr;
}

// A picture with its place on the line: x from the pen, y from the line's top.
struct Placed {
  InkBox box;
  RgbaPicture picture;
};

class GameGlyphs {
 public:
  explicit GameGlyphs(const GameFont& game) : game_(game) {
    for (const GlyphRecord& glyph : game.font.glyphs) by_id_.emplace(glyph.id, &glyph);
  }

  const GlyphRecord* Find(char32_t character) const {
    const auto found = by_id_.find(static_cast<std::int32_t>(character));
    return found == by_id_.end() ? nullptr : found->second;
  }

  // The glyph's rectangle from the texture, at its offsets; empty when it lies outside it.
  Placed Whole(const GlyphRecord& glyph) const {
    return Cut(glyph, {0, 0, glyph.width, glyph.height});
  }

  // Its ink alone: the pixels of its rectangle that are not fully transparent.
  std::optional<Placed> Ink(const GlyphRecord& glyph) const {
    const Placed whole = Whole(glyph);
    InkBox ink{whole.box.Width(), whole.box.Height(), 0, 0};
    for (std::int64_t y = 0; y < whole.box.Height(); ++y) {
      for (std::int64_t x = 0; x < whole.box.Width(); ++x) {
        if (PixelAt(whole.picture, x, y)[3] == 0) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
               std::max(ink.bottom, y + 1)};
      }
    }
    if (ink.Empty()) return std::nullopt;
    return Cut(glyph, ink);
  }

 private:
  Placed Cut(const GlyphRecord& glyph, const InkBox& part) const {
    const RgbaPicture& texture = game_.texture;
    const bool inside = glyph.x >= 0 && glyph.y >= 0 && glyph.width > 0 && glyph.height > 0 &&
                        std::int64_t{glyph.x} + glyph.width <= texture.width &&
                        std::int64_t{glyph.y} + glyph.height <= texture.height;
    if (!inside || part.Empty()) return {};
    return {part.Moved(glyph.xoffset, glyph.yoffset),
            quib::Cut(texture, part.Moved(glyph.x, glyph.y))};
  }

  const GameFont& game_;
  std::map<std::int32_t, const GlyphRecord*> by_id_;
};

// The picture squeezed to height rows, each the average of the rows it covers; colours weighted
// by their alpha.
RgbaPicture Squeezed(const RgbaPicture& picture, std::uint32_t height) {
  RgbaPicture squeezed = TransparentPicture(picture.width, height);
  const double step = static_cast<double>(picture.height) / height;
  for (std::uint32_t row = 0; row < height; ++row) {
    const double from = row * step, to = (row + 1) * step;
    for (std::uint32_t column = 0; column < picture.width; ++column) {
      double alpha = 0, colour[3] = {0, 0, 0};
      for (auto source = static_cast<std::uint32_t>(from); source < picture.height && source < to;
           ++source) {
        const double weight = std::min<double>(to, source + 1) - std::max<double>(from, source);
        const unsigned char* pixel = PixelAt(picture, column, source);
        alpha += weight * pixel[3];
        for (int c = 0; c < 3; ++c) colour[c] += weight * pixel[3] * pixel[c];
      }
      unsigned char* target = PixelAt(squeezed, column, row);
      for (int c = 0; c < 3; ++c) {
        target[c] = alpha > 0 ? static_cast<unsigned char>(std::lround(colour[c] / alpha)) : 0;
      }
      target[3] = static_cast<unsigned char>(std::lround(alpha / step));
    }
  }
  return squeezed;
}

std::int64_t Rounded(double value) { return std::llround(value); }

// A picture's plain letter, inside its outline and shadow: the box of its fill's pixels from the
// picture's top left, and the middle of the fill across, weighted by it.
struct FillInk {
  InkBox box;
  double middle = 0;
};

// How much of each pixel is the letter's fill rather than its outline or shadow: the fill is
// painted over them, so on the channel where it differs most from the colour under it, a pixel's
// share of the way from that colour to the fill's, times its alpha. A plain letter's is its alpha,
// as is a letter's whose fill cannot be told from what lies under it.
class FillReader {
 public:
  explicit FillReader(const GlyphStyle& style) {
    const std::optional<RgbColour> under = style.outline > 0 ? std::optional(style.outline_colour)
                                           : style.shadow    ? std::optional(style.shadow->colour)
                                                             : std::nullopt;
    constexpr int kDistinct = 64;  // the least difference a channel is read by
    for (int c = 0; under && c < 3; ++c) {
      const int difference = style.fill[c] - (*under)[c];
      if (std::abs(difference) >= kDistinct && std::abs(difference) > std::abs(span_)) {
        channel_ = c;
        span_ = difference;
        under_ = (*under)[c];
      }
    }
  }

  bool ReadsAlpha() const { return channel_ < 0; }

  // From 0 to 255. A share below kNoise is the texture compression's error on the outline.
  double operator()(const unsigned char* pixel) const {
    if (channel_ < 0) return pixel[3];
    constexpr double kNoise = 1.0 / 8;
    const double share = static_cast<double>(pixel[channel_] - under_) / span_;
    return share < kNoise ? 0 : std::round(std::min(share, 1.0) * pixel[3]);
  }

 private:
  int channel_ = -1, span_ = 0, under_ = 0;
};

FillInk FillInkOf(const RgbaPicture& picture, const GlyphStyle& style) {
  const FillReader fill_of(style);
  FillInk ink{{picture.width, picture.height, 0, 0}, 0};
  double sum = 0, weight = 0;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const double fill = fill_of(PixelAt(picture, x, y));
      if (fill <= 0) continue;
      sum += (x + 0.5) * fill;
      weight += fill;
      ink.box = {std::min<std::int64_t>(ink.box.left, x), std::min<std::int64_t>(ink.box.top, y),
                 std::max<std::int64_t>(ink.box.right, x + 1),
                 std::max<std::int64_t>(ink.box.bottom, y + 1)};
    }
  }
  if (ink.box.Empty()) return fill_of.ReadsAlpha() ? FillInk{} : FillInkOf(picture, {});
  ink.middle = sum / weight;
  return ink;
}

// The plain letter's ink on the line, for a picture placed.
FillInk OnTheLine(const FillInk& ink, const Placed& placed) {
  return {{placed.box.left + ink.box.left, placed.box.top + ink.box.top,
           placed.box.left + ink.box.right, placed.box.top + ink.box.bottom},
          placed.box.left + ink.middle};
}

// Where the mark's picture goes against the game's base letter: its plain ink as far from the
// letter's as the font file's mark from its base letter's, the distances scaled; a mark above or
// below with its middle as far across from the letter's middle.
InkBox MarkBox(const MarkGeometry& placement, const FillInk& letter, const RgbaPicture& picture,
               const FillInk& mark, double scale) {
  const InkBox& base = placement.base_ink;
  const InkBox& font_mark = placement.mark_ink;
  const InkBox& ink = letter.box;
  std::int64_t left = 0, top = 0;
  if (placement.side == MarkSide::kBeside) {
    left = ink.right + Rounded((font_mark.left - base.right) * scale) - mark.box.left;
    top = ink.top + Rounded((font_mark.top - base.top) * scale) - mark.box.top;
  } else {
    const double middle = letter.middle + (placement.mark_middle - placement.base_middle) * scale;
    left = Rounded(middle - mark.middle);
    top = placement.side == MarkSide::kAbove
              ? ink.top - Rounded((base.top - font_mark.bottom) * scale) - mark.box.bottom
              : ink.bottom + Rounded((font_mark.top - base.bottom) * scale) - mark.box.top;
  }
  return {left, top, left + picture.width, top + picture.height};
}

// The base's pixels with the mark's over them, the greater alpha: the mark's colour where it has
// more fill than the base, so that neither's outline or shadow covers the other's fill.
GlyphToAdd Joined(char32_t character, const Placed& base, const FillReader& base_fill,
                  const Placed& mark, const FillReader& mark_fill, std::int32_t xadvance) {
  const InkBox box{std::min(base.box.left, mark.box.left), std::min(base.box.top, mark.box.top),
                   std::max(base.box.right, mark.box.right),
                   std::max(base.box.bottom, mark.box.bottom)};
  // A mark far from its letter (a game's letters far larger than the font file's) makes no
  // glyph larger than a texture, nor offsets past the record's.
  const auto fits = [](std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
  };
  if (box.Width() > kLargestPictureSide || box.Height() > kLargestPictureSide || !fits(box.left) ||
      !fits(box.top)) {
    throw Exception(GlyphsTooLargeMessage(kLargestPictureSide));
  }
  GlyphToAdd glyph;
  glyph.character = character;
  glyph.picture = TransparentPicture(static_cast<std::uint32_t>(box.Width()),
                                     static_cast<std::uint32_t>(box.Height()));
  Blit(base.picture, glyph.picture, base.box.left - box.left, base.box.top - box.top);
  for (std::int64_t y = 0; y < mark.box.Height(); ++y) {
    for (std::int64_t x = 0; x < mark.box.Width(); ++x) {
      const unsigned char* from = PixelAt(mark.picture, x, y);
      if (from[3] == 0) continue;
      unsigned char* to =
          PixelAt(glyph.picture, mark.box.left - box.left + x, mark.box.top - box.top + y);
      if (mark_fill(from) >= base_fill(to) || to[3] == 0) std::copy_n(from, 3, to);
      to[3] = std::max(to[3], from[3]);
    }
  }
  glyph.xoffset = static_cast<std::int32_t>(box.left);
  glyph.yoffset = static_cast<std::int32_t>(box.top);
  glyph.xadvance = xadvance;
  return glyph;
}

struct Composer {
  std::span<const unsigned char> font_bytes;
  const GameGlyphs& glyphs;
  const FontFace& font;
  int pixel_size;
  unsigned face;
  GlyphStyle game_style;  // the game's letters', to read their plain ink by
  GlyphStyle mark_style;  // the font file's marks are drawn in
  const std::set<char32_t>& redrawn;

  // The letter composed, or none when the game lacks its base or the font file cannot place its
  // marks.
  std::optional<std::pair<GlyphToAdd, ComposedLetter>> Compose(char32_t character) const {
    const std::optional<Decomposition> parts = DecompositionOf(character);
    if (!parts) return std::nullopt;
    char32_t base = parts->base;
    if (const std::optional<char32_t> dotless = DotlessOf(base);
        dotless && std::any_of(parts->marks.begin(), parts->marks.end(), IsMarkAbove)) {
      base = *dotless;
    }
    const GlyphRecord* base_glyph = redrawn.contains(base) ? nullptr : glyphs.Find(base);
    if (!base_glyph || !font.HasCharacter(base)) return std::nullopt;
    const bool font_places = font.HasCharacter(character) ||
                             std::all_of(parts->marks.begin(), parts->marks.end(),
                                         [&](char32_t mark) { return font.HasCharacter(mark); });
    const std::optional<Placed> base_ink = glyphs.Ink(*base_glyph);
    if (!font_places || !base_ink) return std::nullopt;
    const MarkPlacement placement =
        PlaceMark(font_bytes, face, character, base, pixel_size, mark_style);
    const MarkGeometry& measured = placement.measured;
    // A letter the font draws anew, or whose "mark" is as tall as the letter, is not composed.
    if (measured.mark_ink.Empty() || measured.base_ink.Empty() || placement.box.Empty() ||
        !measured.base_whole || measured.mark_ink.Height() >= measured.base_ink.Height()) {
      return std::nullopt;
    }
    const FillInk letter_ink = OnTheLine(FillInkOf(base_ink->picture, game_style), *base_ink);
    const auto height = static_cast<double>(letter_ink.box.Height());
    // Where the font file draws the letter as tall as the game's, its own hinted placement holds
    // as it is, unless hinting drew the accented letter's base otherwise (DejaVu's Å at 24 px);
    // else the large measure is scaled.
    const MarkGeometry& at_size = placement.at_size;
    const bool as_tall = at_size.base_ink.Height() == letter_ink.box.Height() &&
                         !at_size.mark_ink.Empty() && at_size.base_whole &&
                         at_size.mark_ink.Height() < at_size.base_ink.Height();
    const MarkGeometry& geometry = as_tall ? placement.at_size : measured;
    const double scale = height / geometry.base_ink.Height();

    ComposedLetter letter{character, base, {}, ComposedLetter::MarkFrom::kFont};
    std::optional<Placed> mark;
    const SpacingMark* spacing = parts->marks.size() == 1 ? SpacingOf(parts->marks[0]) : nullptr;
    const bool comma_below = std::find(std::begin(kCommaBelow), std::end(kCommaBelow), character) !=
                             std::end(kCommaBelow);
    if (spacing && geometry.side != MarkSide::kBeside && !comma_below) {
      for (const char32_t form : spacing->spacing) {
        const GlyphRecord* glyph =
            form != 0 && !redrawn.contains(form) ? glyphs.Find(form) : nullptr;
        if (!glyph || !(mark = glyphs.Ink(*glyph))) continue;
        if (!FitsAsMark(FillInkOf(mark->picture, game_style).box, geometry.mark_ink, scale)) {
          mark.reset();
          continue;
        }
        letter.mark = {form};
        letter.from = ComposedLetter::MarkFrom::kGame;
        break;
      }
    }
    if (mark) {
      // A capital's mark is as flat as the font file draws it on the capital. Squeezed, an
      // outline or shadow would grow thinner than the game's: the font file's mark, drawn in
      // the game's style, is flat with the outline whole.
      const auto flatter = std::max<std::int64_t>(1, Rounded(geometry.mark_ink.Height() * scale));
      const std::int64_t plain = FillInkOf(mark->picture, game_style).box.Height();
      if (IsLetter(character) && !IsSmallLetter(character) && flatter < plain) {
        if (game_style.DrawsMoreThanFill()) {
          mark.reset();
        } else {
          mark->picture = Squeezed(mark->picture, static_cast<std::uint32_t>(flatter));
          letter.from = ComposedLetter::MarkFrom::kGameFlattened;
        }
      }
    }
    if (!mark) {
      letter.from = ComposedLetter::MarkFrom::kFont;
      letter.mark.clear();
      mark = Placed{{},
                    {static_cast<std::uint32_t>(placement.box.Width()),
                     static_cast<std::uint32_t>(placement.box.Height()), placement.colours}};
      if (geometry.side == MarkSide::kBeside) {
        letter.mark = {kApostrophe};
      } else {
        for (const char32_t combining : parts->marks) {
          const SpacingMark* known = SpacingOf(combining);
          letter.mark += known ? known->spacing[0] : combining;
        }
      }
    }
    const GlyphStyle& drawn_in =
        letter.from == ComposedLetter::MarkFrom::kFont ? mark_style : game_style;
    mark->box =
        MarkBox(geometry, letter_ink, mark->picture, FillInkOf(mark->picture, drawn_in), scale);
    const std::int64_t extra = std::max<std::int64_t>(
        0, Rounded(measured.extra_advance * height / measured.base_ink.Height()));
    const auto advance = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        base_glyph->xadvance + extra, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    GlyphToAdd glyph = Joined(character, glyphs.Whole(*base_glyph), FillReader(game_style), *mark,
                              FillReader(drawn_in), advance);
    // The base letter stands at its own offsets from the pen: the picture's top left is as far
    // from its place in the game's texture.
    glyph.from_game =
        TexturePoint{std::int64_t{base_glyph->x} + glyph.xoffset - base_glyph->xoffset,
                     std::int64_t{base_glyph->y} + glyph.yoffset - base_glyph->yoffset};
    return std::pair{std::move(glyph), letter};
  }
};

// The pairs of the game's and of the new letters again with each composed letter in place of its
// base, on either side or both, leaving out pairs already listed.
std::vector<KerningRecord> KerningAsBases(const GameFont& game,
                                          const std::vector<KerningRecord>& drawn,
                                          const std::vector<ComposedLetter>& composed) {
  std::set<std::int32_t> games;
  for (const GlyphRecord& glyph : game.font.glyphs) games.insert(glyph.id);
  std::multimap<std::int32_t, std::int32_t> by_base;  // the letter kerned as, the composed one
  for (const ComposedLetter& letter : composed) {
    // One the game has keeps the game's pairs, as a letter drawn in its place does.
    if (games.contains(static_cast<std::int32_t>(letter.character))) continue;
    const std::optional<Decomposition> parts = DecompositionOf(letter.character);
    by_base.emplace(static_cast<std::int32_t>(parts->base),
                    static_cast<std::int32_t>(letter.character));
  }
  std::set<std::pair<std::int32_t, std::int32_t>> listed;
  const auto stand_ins = [&](std::int32_t letter) {
    std::vector<std::int32_t> letters{letter};
    const auto [from, to] = by_base.equal_range(letter);
    for (auto it = from; it != to; ++it) letters.push_back(it->second);
    return letters;
  };
  std::uint64_t count = 0;
  for (const std::vector<KerningRecord>* pairs : {&game.font.kernings, &drawn}) {
    for (const KerningRecord& pair : *pairs) {
      listed.emplace(pair.first, pair.second);
      count += by_base.count(pair.first) + by_base.count(pair.second) +
               by_base.count(pair.first) * by_base.count(pair.second);
    }
  }
  // Beyond what a container's 32-bit offsets reach, the pairs are not even gathered.
  if (count > std::numeric_limits<std::int32_t>::max() / KerningRecord::kSize) {
    throw Exception(kTooManyRecordsMessage);
  }
  std::vector<KerningRecord> added;
  for (const std::vector<KerningRecord>* pairs : {&game.font.kernings, &drawn}) {
    for (const KerningRecord& pair : *pairs) {
      if (!by_base.contains(pair.first) && !by_base.contains(pair.second)) continue;
      for (const std::int32_t first : stand_ins(pair.first)) {
        for (const std::int32_t second : stand_ins(pair.second)) {
          if (!listed.emplace(first, second).second) continue;
          added.push_back({first, second, pair.amount});
        }
      }
    }
  }
  return added;
}

ComposedAndDrawn Compose(std::span<const unsigned char> font_bytes, const GameFont& game,
                         const std::vector<char32_t>& characters,
                         const ComposedGlyphsOptions& options) {
  const ChosenSize size = ChooseGlyphSize(font_bytes, game, characters, options.drawing);
  ComposedAndDrawn result;
  const FontFace font(font_bytes, options.drawing.face, size.pixel_size);
  std::vector<char32_t> to_draw;
  std::vector<GlyphToAdd> composed;
  if (CanPlaceMarks(font_bytes, options.drawing.face)) {
    const GameGlyphs glyphs(game);
    // A plain request leaves the font file's mark in the game's own style: on an outlined game a
    // plain mark beside the outlined letter it stands on would look foreign.
    const GlyphStyle game_style = EstimateStyle(game.font, game.texture);
    GlyphStyle mark_style = options.drawing.style;
    if (mark_style.IsPlain()) {
      mark_style = game_style;
      if (!game_style.DrawsMoreThanFill()) mark_style.fill = game.measures.colour;
    }
    // The font file's marks are drawn at the size that fits the game's letters in their style.
    GlyphsFromFontOptions marks_drawing = options.drawing;
    marks_drawing.style = mark_style;
    const bool own_style = !options.drawing.style.IsPlain() || !mark_style.DrawsMoreThanFill();
    const int mark_size =
        options.drawing.pixel_size || own_style
            ? size.pixel_size
            : ChooseGlyphSize(font_bytes, game, characters, marks_drawing).pixel_size;
    const Composer composer{font_bytes,           glyphs,     font,       mark_size,
                            options.drawing.face, game_style, mark_style, options.redrawn};
    std::uint64_t area = 0;
    for (const char32_t character : characters) {
      const std::optional<Decomposition> parts = DecompositionOf(character);
      if (parts && options.redrawn.contains(parts->base) && glyphs.Find(parts->base)) {
        result.on_redrawn.push_back({character, parts->base});
      }
      if (auto made = composer.Compose(character)) {
        area += std::uint64_t{made->first.picture.width} * made->first.picture.height;
        if (area > std::uint64_t{kLargestPictureSide} * kLargestPictureSide) {
          throw Exception(GlyphsTooLargeMessage(kLargestPictureSide));
        }
        composed.push_back(std::move(made->first));
        result.composed.push_back(made->second);
      } else {
        to_draw.push_back(character);
      }
    }
  } else {
    to_draw = characters;
  }
  if (!to_draw.empty()) {
    GlyphsFromFontOptions drawing = options.drawing;
    drawing.pixel_size = size.pixel_size;
    drawing.kern_as_bases = true;
    result.glyphs = DrawGlyphsFromFont(font_bytes, game, to_draw, drawing);
  } else {
    result.glyphs.face_name = FontFaceName(font_bytes, options.drawing.face);
    result.glyphs.pixel_size = size.pixel_size;
  }
  result.glyphs.matched = size.matched;
  std::vector<KerningRecord> pairs =
      KerningAsBases(game, result.glyphs.added.kernings, result.composed);
  result.glyphs.added.kernings.insert(result.glyphs.added.kernings.end(), pairs.begin(),
                                      pairs.end());
  std::vector<GlyphToAdd>& all = result.glyphs.added.glyphs;
  all.insert(all.end(), std::make_move_iterator(composed.begin()),
             std::make_move_iterator(composed.end()));
  std::stable_sort(all.begin(), all.end(), [](const GlyphToAdd& a, const GlyphToAdd& b) {
    return a.character < b.character;
  });
  return result;
}

}  // namespace

ComposedAndDrawn ComposeAndDrawGlyphs(std::span<const unsigned char> font_bytes,
                                      const GameFont& game, const std::vector<char32_t>& characters,
                                      const ComposedGlyphsOptions& options) {
  QUIB_ASSERT(std::adjacent_find(characters.begin(), characters.end(),
                                 std::greater_equal<>()) == characters.end());  // sorted, each once
  return ReportingOutOfMemory([&] { return Compose(font_bytes, game, characters, options); });
}

}  // namespace quib
