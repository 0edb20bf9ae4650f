#include "font_file/kerning.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "errors/errors.h"
#include "font_file/harfbuzz_objects.h"
#include "font_file/messages.h"
#include "font_file/text_shaper.h"

namespace quib {

namespace {

using harfbuzz::Blob;
using harfbuzz::Face;
using harfbuzz::Font;
using harfbuzz::Set;

constexpr hb_tag_t kKern = HB_TAG('k', 'e', 'r', 'n');

bool IsOwnScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
  const Blob table(hb_face_reference_table(face, tag));
  return hb_blob_get_length(table.get()) > 0;
}

bool GposHasKerning(hb_face_t* face) {
  hb_tag_t tags[64];
  for (unsigned start = 0;; start += 64) {
    unsigned count = 64;
    hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      if (tags[i] == kKern) return true;
    }
    if (count < 64) return false;
  }
}

// How the font kerns, as far as it can be seen without shaping.
enum class KerningKind {
  kNone,         // no kerning table at all
  kGposPairs,    // GPOS lookups that adjust pairs and read nothing around them
  kGposContext,  // GPOS lookups that also read glyphs before or after
  kKernTable,    // a kern table that lists its pairs
  kUnseen,       // another kern table or AAT's kerx, whose pairs are seen only by shaping them
};

// Font units to whole pixels at the size, rounded once, as FreeType scales kerning.
struct PixelScale {
  int pixel_size;
  unsigned units_per_em;

  std::int32_t Pixels(hb_position_t units) const {
    return static_cast<std::int32_t>(
        std::lround(static_cast<double>(units) * pixel_size / static_cast<double>(units_per_em)));
  }
};

constexpr std::uint64_t kCountPast = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kCountPast / b ? kCountPast : a * b;
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > kCountPast - b ? kCountPast : a + b;
}

// How a character stands when shaped alone (PairKerning::StandingOf).
enum class Standing { kPlain, kNominal, kShaped };

// One second character of a row and how far kerning moves it, in font units.
// 32 bits for the character's index (a set holds at most 65536), so that a kern table's pairs
// take 8 bytes each.
using Kerned = std::pair<std::uint32_t, hb_position_t>;

// Each pair is shaped as a text of its own, and the amount is how far kerning moves the second
// glyph. Shaping 50,000 two-letter texts one at a time is slow, so they are shaped in rows: one
// text per first character, every pair in it followed by a separator, a glyph that no kerning
// starts from and that keeps the pairs apart. Only what a row cannot vouch for is shaped alone:
// marks, which lookups may skip over, and characters that do not stand as their own glyph at
// their own advance (default ignorables, for one).
//
// A kern table that lists its pairs is read, not shaped: its pairs of plain characters are the
// table's own; a listed pair with a mark or an invisible character is shaped alone (the shaper
// skips them, or zeroes their advance), and so is every pair with a character the shaper
// replaces. The work grows with the pairs listed, not with the square of the characters. A glyph
// may stand for many characters, so a listed pair may kern many pairs of them: they are counted
// before any is held (CertainPairs), and a row holds its first character's alone.
//
// With GPOS, HarfBuzz says which glyphs the kerning lookups start from or name as seconds: a row
// is shaped only for a first character among them, and a second outside them is kerned as the
// separator is (a class-based lookup gives every glyph it does not list the same class).
class PairKerning {
 public:
  struct Separator {
    char32_t character;
    hb_codepoint_t glyph;
  };

  PairKerning(hb_font_t* font, hb_face_t* face, const std::vector<char32_t>& characters,
              PixelScale scale)
      : font_(font),
        face_(face),
        characters_(characters),
        scale_(scale),
        kerned_(font, true),
        plain_(font, false),
        kerning_read_(hb_set_create()) {
    const bool classes_marks = hb_ot_layout_has_glyph_classes(face);
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const char32_t character = characters[i];
      hb_codepoint_t glyph = 0;
      hb_font_get_nominal_glyph(font, character, &glyph);
      glyphs_.push_back(glyph);
      scripts_.push_back(hb_unicode_script(hb_unicode_funcs_get_default(), character));
      classes_.push_back(hb_ot_layout_get_glyph_class(face, glyph));
      // Without glyph classes, a shaper takes the nonspacing marks for marks.
      const bool mark =
          classes_marks ? classes_.back() == HB_OT_LAYOUT_GLYPH_CLASS_MARK
                        : hb_unicode_general_category(hb_unicode_funcs_get_default(), character) ==
                              HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
      standings_.push_back(StandingOf(character, glyph, mark));
      is_plain_.push_back(standings_.back() == Standing::kPlain);
      if (standings_.back() == Standing::kShaped) shaped_.push_back(i);
    }
    kind_ = Kind();
    for (const hb_codepoint_t glyph : glyphs_) {
      kerning_names_.push_back(hb_set_has(kerning_read_.get(), glyph));
    }
    if (kind_ == KerningKind::kGposPairs || kind_ == KerningKind::kUnseen) {
      separator_ = FindSeparator();
    }
  }

  // The seconds that kerning moves after the first, in the order of the characters.
  std::vector<Kerned> Row(std::size_t first) {
    std::vector<Kerned> row;
    if (kind_ == KerningKind::kNone || !StartsKerning(first)) return row;
    if (kind_ == KerningKind::kKernTable) return TableRow(first);
    std::vector<std::optional<hb_position_t>> units(characters_.size());
    if (separator_ && is_plain_[first]) ShapeRow(first, units);
    for (std::size_t second = 0; second < characters_.size(); ++second) {
      const hb_position_t amount = units[second] ? *units[second] : ShapePairAlone(first, second);
      if (amount != 0) row.emplace_back(static_cast<std::uint32_t>(second), amount);
    }
    return row;
  }

  // The pairs a kern table is sure to kern by whole pixels, counted from its list before any row
  // is made: those of plain characters. Shaping may add others; none for other kerning.
  std::uint64_t CertainPairs() const { return certain_table_pairs_; }

 private:
  // Also fills kerning_read_ when GPOS kerns.
  KerningKind Kind() {
    if (GposHasKerning(face_) && !hb_aat_layout_has_positioning(face_)) {
      const hb_tag_t features[] = {kKern, HB_TAG_NONE};
      const Set lookups(hb_set_create());
      hb_ot_layout_collect_lookups(face_, HB_OT_TAG_GPOS, nullptr, nullptr, features,
                                   lookups.get());
      const Set before(hb_set_create());
      const Set after(hb_set_create());
      for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);) {
        hb_ot_layout_lookup_collect_glyphs(face_, HB_OT_TAG_GPOS, lookup, before.get(),
                                           kerning_read_.get(), after.get(), nullptr);
      }
      return hb_set_is_empty(before.get()) && hb_set_is_empty(after.get())
                 ? KerningKind::kGposPairs
                 : KerningKind::kGposContext;
    }
    if (hb_aat_layout_has_positioning(face_)) return KerningKind::kUnseen;
    if (!HasTable(face_, kKern)) return KerningKind::kNone;
    const Blob table(hb_face_reference_table(face_, kKern));
    unsigned length = 0;
    const char* data = hb_blob_get_data(table.get(), &length);
    const std::optional<std::vector<GlyphPairKerning>> pairs = ReadKernTable(
        std::span(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(length)));
    if (!pairs) return KerningKind::kUnseen;
    ListTablePairs(*pairs);
    return KerningKind::kKernTable;
  }

  // The table's pairs by glyph, kept where they can kern a pair of the characters: by whole
  // pixels, or with a mark or an invisible character, whose pairs are shaped alone. Counts the
  // pairs of plain characters they kern by whole pixels, without making them.
  void ListTablePairs(const std::vector<GlyphPairKerning>& pairs) {
    for (std::size_t i = 0; i < characters_.size(); ++i) {
      if (standings_[i] == Standing::kShaped) continue;
      TableCharacters& of_glyph = table_characters_[glyphs_[i]];
      (is_plain_[i] ? of_glyph.plain : of_glyph.nominal).push_back(i);
    }
    for (const GlyphPairKerning& pair : pairs) {
      const auto firsts = table_characters_.find(pair.left);
      const auto seconds = table_characters_.find(pair.right);
      if (firsts == table_characters_.end() || seconds == table_characters_.end()) continue;
      const bool kerns = scale_.Pixels(pair.units) != 0;
      if (!kerns && firsts->second.nominal.empty() && seconds->second.nominal.empty()) continue;
      table_pairs_.push_back(pair);
      if (kerns) {
        certain_table_pairs_ = SaturatingSum(
            certain_table_pairs_,
            SaturatingProduct(firsts->second.plain.size(), seconds->second.plain.size()));
      }
    }
    std::sort(table_pairs_.begin(), table_pairs_.end(), [](const auto& a, const auto& b) {
      return std::pair(a.left, a.right) < std::pair(b.left, b.right);
    });
  }

  // The table's pairs: as listed between plain characters, shaped alone where a mark or an
  // invisible character takes part; and every pair with a character the shaper replaces.
  std::vector<Kerned> TableRow(std::size_t first) {
    std::vector<Kerned> row;
    const auto shape_alone = [&](std::size_t second) {
      const hb_position_t amount = ShapePairAlone(first, second);
      if (amount != 0) row.emplace_back(static_cast<std::uint32_t>(second), amount);
    };
    if (standings_[first] == Standing::kShaped) {
      for (std::size_t second = 0; second < characters_.size(); ++second) shape_alone(second);
      return row;
    }
    const auto listed =
        std::equal_range(table_pairs_.begin(), table_pairs_.end(),
                         GlyphPairKerning{static_cast<std::uint16_t>(glyphs_[first]), 0, 0},
                         [](const auto& a, const auto& b) { return a.left < b.left; });
    for (auto pair = listed.first; pair != listed.second; ++pair) {
      const TableCharacters& seconds = table_characters_.at(pair->right);
      if (!is_plain_[first]) {
        for (const std::size_t second : seconds.plain) shape_alone(second);
      } else if (scale_.Pixels(pair->units) != 0) {
        for (const std::size_t second : seconds.plain) {
          row.emplace_back(static_cast<std::uint32_t>(second), pair->units);
        }
      }
      for (const std::size_t second : seconds.nominal) shape_alone(second);
    }
    for (const std::size_t second : shaped_) shape_alone(second);
    std::sort(row.begin(), row.end());
    return row;
  }

  // How the character stands when shaped alone: as its own glyph at its own advance, plain
  // unless a mark; as its own glyph moved (a mark) or hidden (an invisible character, which
  // becomes the space at no advance), still its own glyph when kerned; or replaced.
  Standing StandingOf(char32_t character, hb_codepoint_t glyph, bool mark) {
    const TextShaper::Shaped shaped = plain_.Shape({character}, HB_SCRIPT_COMMON);
    if (shaped.count != 1) return Standing::kShaped;
    const hb_codepoint_t drawn = shaped.glyphs[0].codepoint;
    const hb_glyph_position_t& position = shaped.positions[0];
    if (drawn == glyph && !mark && position.x_offset == 0 &&
        position.x_advance == hb_font_get_glyph_h_advance(font_, glyph)) {
      return Standing::kPlain;
    }
    hb_codepoint_t space = 0;
    const bool hidden =
        hb_font_get_nominal_glyph(font_, U' ', &space) && drawn == space && position.x_advance == 0;
    return drawn == glyph || hidden ? Standing::kNominal : Standing::kShaped;
  }

  bool StartsKerning(std::size_t first) const {
    return kind_ != KerningKind::kGposPairs || kerning_names_[first];
  }

  // Whether the character, shaped alone, is its own glyph at its own advance.
  bool StandsAlone(char32_t character, hb_codepoint_t glyph) {
    const TextShaper::Shaped shaped = plain_.Shape({character}, HB_SCRIPT_COMMON);
    return shaped.count == 1 && shaped.glyphs[0].codepoint == glyph &&
           shaped.positions[0].x_advance == hb_font_get_glyph_h_advance(font_, glyph) &&
           shaped.positions[0].x_offset == 0;
  }

  // The script a pair is shaped in: the first character's own, else the second's.
  static hb_script_t PairScript(hb_script_t first, hb_script_t second) {
    if (IsOwnScript(first)) return first;
    if (IsOwnScript(second)) return second;
    return HB_SCRIPT_COMMON;
  }

  // Where the pair's two glyphs stand, shaped alone with kerning and without; none unless the
  // pair stays two glyphs both times.
  struct PairPositions {
    hb_glyph_position_t kerned[2];
    hb_glyph_position_t plain[2];
  };
  std::optional<PairPositions> ShapePair(const std::vector<std::uint32_t>& pair,
                                         hb_script_t script) {
    PairPositions positions;
    const TextShaper::Shaped with = kerned_.Shape(pair, script);
    if (with.count != 2) return std::nullopt;
    std::copy(with.positions, with.positions + 2, positions.kerned);
    const TextShaper::Shaped without = plain_.Shape(pair, script);
    if (without.count != 2) return std::nullopt;
    std::copy(without.positions, without.positions + 2, positions.plain);
    return positions;
  }

  hb_position_t ShapePairAlone(std::size_t first, std::size_t second) {
    const std::optional<PairPositions> shaped = ShapePair(
        {characters_[first], characters_[second]}, PairScript(scripts_[first], scripts_[second]));
    if (!shaped) return 0;
    return shaped->kerned[0].x_advance + shaped->kerned[1].x_offset -
           (shaped->plain[0].x_advance + shaped->plain[1].x_offset);
  }

  // Fills in the seconds a row can vouch for: one text per script the pairs are shaped in.
  void ShapeRow(std::size_t first, std::vector<std::optional<hb_position_t>>& units) {
    const hb_ot_layout_glyph_class_t separator_class =
        hb_ot_layout_get_glyph_class(face_, separator_->glyph);
    std::map<hb_script_t, std::vector<std::size_t>> seconds_by_script;
    std::vector<std::size_t> like_separator;
    for (std::size_t second = 0; second < characters_.size(); ++second) {
      if (!is_plain_[second]) continue;
      const hb_script_t script = PairScript(scripts_[first], scripts_[second]);
      if (kind_ == KerningKind::kGposPairs && !kerning_names_[second]) {
        if (classes_[second] == separator_class) {
          like_separator.push_back(second);
          seconds_by_script[script];
        }
        continue;
      }
      seconds_by_script[script].push_back(second);
    }
    std::map<hb_script_t, hb_position_t> separator_units;
    for (const auto& [script, seconds] : seconds_by_script) {
      const std::optional<hb_position_t> separator = ShapeRowText(first, seconds, script, units);
      if (separator) separator_units[script] = *separator;
    }
    for (const std::size_t second : like_separator) {
      const auto found = separator_units.find(PairScript(scripts_[first], scripts_[second]));
      if (found != separator_units.end()) units[second] = found->second;
    }
  }

  // first, second, separator; first, second, separator; ... and last first, separator,
  // separator. Fills in the seconds' amounts and gives the separator's, unless the characters
  // did not all come out as their own glyphs, in order.
  std::optional<hb_position_t> ShapeRowText(std::size_t first,
                                            const std::vector<std::size_t>& seconds,
                                            hb_script_t script,
                                            std::vector<std::optional<hb_position_t>>& units) {
    std::vector<std::uint32_t> text;
    text.reserve(3 * seconds.size() + 3);
    for (const std::size_t second : seconds) {
      text.insert(text.end(), {characters_[first], characters_[second], separator_->character});
    }
    text.insert(text.end(), {characters_[first], separator_->character, separator_->character});
    const TextShaper::Shaped shaped = kerned_.Shape(text, script);
    if (shaped.count != text.size()) return std::nullopt;
    for (unsigned at = 0; at < shaped.count; ++at) {
      if (shaped.glyphs[at].cluster != at) return std::nullopt;
    }
    for (std::size_t i = 0; i <= seconds.size(); ++i) {
      const unsigned at = static_cast<unsigned>(3 * i);
      const hb_codepoint_t second_glyph =
          i < seconds.size() ? glyphs_[seconds[i]] : separator_->glyph;
      if (shaped.glyphs[at].codepoint != glyphs_[first] ||
          shaped.glyphs[at + 1].codepoint != second_glyph) {
        return std::nullopt;
      }
    }
    // Without kerning every character here stands at its own advance, as checked when the
    // characters were sorted: only the kerned text needs shaping.
    const hb_position_t own_advance = hb_font_get_glyph_h_advance(font_, glyphs_[first]);
    const auto amount = [&](std::size_t i) {
      const unsigned at = static_cast<unsigned>(3 * i);
      return shaped.positions[at].x_advance + shaped.positions[at + 1].x_offset - own_advance;
    };
    for (std::size_t i = 0; i < seconds.size(); ++i) units[seconds[i]] = amount(i);
    return amount(seconds.size());
  }

  // The characters asked for first, then the rest of the font's. Under a kern table each
  // candidate is tried against every character, so only a few are.
  std::optional<Separator> FindSeparator() {
    int tried = 0;
    const auto try_candidate = [&](char32_t candidate) -> std::optional<Separator> {
      hb_codepoint_t glyph = 0;
      if (tried == 4 || !hb_font_get_nominal_glyph(font_, candidate, &glyph) ||
          hb_set_has(kerning_read_.get(), glyph) ||
          hb_ot_layout_get_glyph_class(face_, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK ||
          !StandsAlone(candidate, glyph)) {
        return std::nullopt;
      }
      if (kind_ == KerningKind::kGposPairs || KernsWithNone(candidate)) {
        return Separator{candidate, glyph};
      }
      ++tried;
      return std::nullopt;
    };
    for (const char32_t candidate : characters_) {
      if (const auto separator = try_candidate(candidate)) return separator;
    }
    const Set font_characters(hb_set_create());
    hb_face_collect_unicodes(face_, font_characters.get());
    for (hb_codepoint_t candidate = HB_SET_VALUE_INVALID;
         tried < 4 && hb_set_next(font_characters.get(), &candidate);) {
      if (const auto separator = try_candidate(candidate)) return separator;
    }
    return std::nullopt;
  }

  // Whether the candidate, before or after any of the characters, moves neither glyph, in every
  // script a pair may be shaped in.
  bool KernsWithNone(char32_t candidate) {
    const hb_script_t own = hb_unicode_script(hb_unicode_funcs_get_default(), candidate);
    for (std::size_t i = 0; i < characters_.size(); ++i) {
      for (const hb_script_t script :
           {PairScript(own, scripts_[i]), PairScript(scripts_[i], own)}) {
        if (!MovesNeither({candidate, characters_[i]}, script) ||
            !MovesNeither({characters_[i], candidate}, script)) {
          return false;
        }
      }
    }
    return true;
  }

  bool MovesNeither(const std::vector<std::uint32_t>& pair, hb_script_t script) {
    const std::optional<PairPositions> shaped = ShapePair(pair, script);
    if (!shaped) return false;
    for (unsigned at = 0; at < 2; ++at) {
      if (shaped->kerned[at].x_advance != shaped->plain[at].x_advance ||
          shaped->kerned[at].x_offset != shaped->plain[at].x_offset) {
        return false;
      }
    }
    return true;
  }

  hb_font_t* font_;
  hb_face_t* face_;
  const std::vector<char32_t>& characters_;
  const PixelScale scale_;
  TextShaper kerned_;
  TextShaper plain_;
  Set kerning_read_;  // the glyphs GPOS kerning starts from or names as seconds
  std::vector<hb_codepoint_t> glyphs_;
  std::vector<hb_script_t> scripts_;
  std::vector<hb_ot_layout_glyph_class_t> classes_;
  std::vector<bool> kerning_names_;  // whether GPOS kerning starts from or names the glyph
  std::vector<Standing> standings_;
  std::vector<bool> is_plain_;       // a row or the table holds it
  std::vector<std::size_t> shaped_;  // kShaped: every pair with one is shaped alone
  // The characters a glyph stands for that a kern table's pairs may name, plain or not.
  struct TableCharacters {
    std::vector<std::size_t> plain, nominal;
  };
  std::unordered_map<hb_codepoint_t, TableCharacters> table_characters_;
  std::vector<GlyphPairKerning> table_pairs_;  // as ListTablePairs keeps them, by left glyph
  std::uint64_t certain_table_pairs_ = 0;
  KerningKind kind_ = KerningKind::kNone;
  std::optional<Separator> separator_;
};

}  // namespace

std::vector<KerningRecord> FindKerningPairs(std::span<const unsigned char> font_bytes,
                                            unsigned face_index, int pixel_size,
                                            const std::vector<char32_t>& characters,
                                            std::size_t largest_count) {
  const Blob blob(hb_blob_create(reinterpret_cast<const char*>(font_bytes.data()),
                                 static_cast<unsigned>(font_bytes.size()), HB_MEMORY_MODE_READONLY,
                                 nullptr, nullptr));
  const Face face(hb_face_create(blob.get(), face_index));
  const Font font(hb_font_create(face.get()));
  const unsigned units_per_em = hb_face_get_upem(face.get());
  // Font units throughout, so that the pixels are rounded once, as FreeType scales kerning.
  hb_font_set_scale(font.get(), static_cast<int>(units_per_em), static_cast<int>(units_per_em));
  const PixelScale scale{pixel_size, units_per_em};
  PairKerning kerning(font.get(), face.get(), characters, scale);
  // Refused before a pair is held: a table that kerns one glyph after another kerns every pair
  // of the characters they stand for, which may be billions.
  if (kerning.CertainPairs() > largest_count) {
    throw Exception(TooManyKerningPairsMessage(largest_count));
  }

  std::vector<KerningRecord> pairs;
  for (std::size_t first = 0; first < characters.size(); ++first) {
    for (const auto& [second, units] : kerning.Row(first)) {
      const std::int32_t amount = scale.Pixels(units);
      if (amount == 0) continue;
      if (pairs.size() == largest_count) {
        throw Exception(TooManyKerningPairsMessage(largest_count));
      }
      pairs.push_back({static_cast<std::int32_t>(characters[first]),
                       static_cast<std::int32_t>(characters[second]), amount});
    }
  }
  return pairs;
}

}  // namespace quib
