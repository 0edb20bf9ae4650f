#pragma once

#include <hb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quib {

// Shapes short texts with HarfBuzz the same way every time: left to right, in a given script, in
// no particular language (the user's locale must not change a font's kerning), with every
// feature off but kerning, which is on or off as asked. The atlas holds each character's own
// glyph, so substitutions, ligatures and mark placement have no part in its kerning.
class TextShaper {
 public:
  TextShaper(hb_font_t* font, bool kerning);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  struct Shaped {
    const hb_glyph_info_t* glyphs = nullptr;
    const hb_glyph_position_t* positions = nullptr;
    unsigned count = 0;
  };

  // Valid until the next call.
  Shaped Shape(const std::vector<std::uint32_t>& text, hb_script_t script);

 private:
  hb_font_t* font_;
  hb_buffer_t* buffer_;
  std::vector<hb_feature_t> features_;
};

}  // namespace quib
