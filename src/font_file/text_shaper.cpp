/*
 * Shapes texts with HarfBuzz using a feature list fixed at construction and one buffer reused by
 * each call. Shape refills the buffer and hands back pointers into it, which is why a result lasts
 * only until the next call. The font is borrowed: the destructor releases the buffer alone, so the
 * font must outlive the shaper.
 */
#include "font_file/text_shaper.h"

namespace quib {

namespace {

// Every feature HarfBuzz turns on by itself for left-to-right text, bar kerning.
constexpr const char* kOtherFeatures[] = {"-abvm", "-blwm", "-calt", "-ccmp", "-clig", "-curs",
                                          "-dist", "-dlig", "-liga", "-locl", "-ltra", "-ltrm",
                                          "-mark", "-mkmk", "-rand", "-rclt", "-rlig", "-rvrn"};

}  // namespace

TextShaper::TextShaper(hb_font_t* font, bool kerning) : font_(font), buffer_(hb_buffer_create()) {
  for (const char* text : kOtherFeatures) {
    hb_feature_t feature;
    if (hb_feature_from_string(text, -1, &feature)) features_.push_back(feature);
  }
  hb_feature_t kern;
  if (hb_feature_from_string(kerning ? "+kern" : "-kern", -1, &kern)) features_.push_back(kern);
}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

TextShaper::Shaped TextShaper::Shape(const std::vector<std::uint32_t>& text, hb_script_t script) {
  // After shaping, the buffer holds glyphs rather than characters, so it must be emptied before
  // new text goes in.
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf32(buffer_, text.data(), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  hb_segment_properties_t properties{};
  properties.direction = HB_DIRECTION_LTR;
  properties.script = script;
  properties.language = hb_language_from_string("und", -1);
  hb_buffer_set_segment_properties(buffer_, &properties);
  hb_shape(font_, buffer_, features_.data(), static_cast<unsigned>(features_.size()));
  Shaped shaped;
  shaped.glyphs = hb_buffer_get_glyph_infos(buffer_, &shaped.count);
  // There is one position for each glyph info, so the count already taken serves both arrays.
  shaped.positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
  return shaped;
}

}  // namespace quib
