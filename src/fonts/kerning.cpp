#include "fonts/kerning.h"

#include <hb.h>

#include <cmath>
#include <memory>
#include <optional>

#include "errors/errors.h"

namespace quib {

namespace {

template <class T, void (*Destroy)(T*)>
struct Destroyer {
  void operator()(T* object) const { Destroy(object); }
};
using Blob = std::unique_ptr<hb_blob_t, Destroyer<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Destroyer<hb_face_t, hb_face_destroy>>;
using Font = std::unique_ptr<hb_font_t, Destroyer<hb_font_t, hb_font_destroy>>;
using Buffer = std::unique_ptr<hb_buffer_t, Destroyer<hb_buffer_t, hb_buffer_destroy>>;

// Ligatures and contextual forms would merge or change the pair; only kerning is wanted.
constexpr const char* kPlainFeatures[] = {"-liga", "-clig", "-dlig", "-rlig", "-calt"};

// How far the second character stands from the first's pen position, in font units.
class PairShaper {
 public:
  PairShaper(hb_font_t* font, bool kerning) : font_(font), buffer_(hb_buffer_create()) {
    for (const char* text : kPlainFeatures) AddFeature(text);
    AddFeature(kerning ? "+kern" : "-kern");
  }

  // Empty when the pair does not stay two glyphs.
  std::optional<hb_position_t> SecondPlace(char32_t first, char32_t second) {
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_clear_contents(buffer);
    const std::uint32_t pair[] = {first, second};
    hb_buffer_add_utf32(buffer, pair, 2, 0, 2);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font_, buffer, features_.data(), static_cast<unsigned>(features_.size()));
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    if (count != 2) return std::nullopt;
    return positions[0].x_advance + positions[1].x_offset;
  }

 private:
  void AddFeature(const char* text) {
    hb_feature_t feature;
    if (hb_feature_from_string(text, -1, &feature)) features_.push_back(feature);
  }

  hb_font_t* font_;
  Buffer buffer_;
  std::vector<hb_feature_t> features_;
};

}  // namespace

std::vector<KerningRecord> FindKerningPairs(std::span<const unsigned char> font_bytes,
                                            int pixel_size,
                                            const std::vector<char32_t>& characters) {
  const Blob blob(hb_blob_create(reinterpret_cast<const char*>(font_bytes.data()),
                                 static_cast<unsigned>(font_bytes.size()), HB_MEMORY_MODE_READONLY,
                                 nullptr, nullptr));
  const Face face(hb_face_create(blob.get(), 0));
  const Font font(hb_font_create(face.get()));
  const unsigned units_per_em = hb_face_get_upem(face.get());
  // Font units throughout, so that the pixels are rounded once, as FreeType scales kerning.
  hb_font_set_scale(font.get(), static_cast<int>(units_per_em), static_cast<int>(units_per_em));
  PairShaper kerned(font.get(), true);
  PairShaper plain(font.get(), false);

  std::vector<KerningRecord> pairs;
  for (const char32_t first : characters) {
    // Where the second glyph stands by the first's own advance: most pairs are not kerned, and
    // those are found without shaping them a second time.
    hb_codepoint_t first_glyph = 0;
    hb_font_get_nominal_glyph(font.get(), first, &first_glyph);
    const hb_position_t nominal = hb_font_get_glyph_h_advance(font.get(), first_glyph);
    for (const char32_t second : characters) {
      const auto with = kerned.SecondPlace(first, second);
      if (!with || *with == nominal) continue;
      const auto without = plain.SecondPlace(first, second);
      if (!without || *with == *without) continue;
      const double pixels =
          static_cast<double>(*with - *without) * pixel_size / static_cast<double>(units_per_em);
      const auto amount = static_cast<std::int32_t>(std::lround(pixels));
      if (amount == 0) continue;
      pairs.push_back(
          {static_cast<std::int32_t>(first), static_cast<std::int32_t>(second), amount});
    }
  }
  return pairs;
}

}  // namespace quib
