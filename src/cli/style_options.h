#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "font_file/glyph_style.h"

namespace quibconv {

// The style options as given on the command line, read; each empty when not given.
struct StyleOptions {
  std::optional<int> outline;
  std::optional<quib::RgbColour> outline_colour;
  bool shadow_given = false;  // --shadow, with none for no shadow
  std::optional<quib::GlyphShadow> shadow;
  bool shadow_colour_given = false;
  std::optional<double> bold;

  bool AnyGiven() const { return outline || outline_colour || shadow_given || bold; }
};

// Throws UsageError naming the option that cannot be read: an outline outside 0 to
// kLargestStyleWidth pixels, a colour that is not six hexadecimal digits, a shadow that is not
// DX,DY[,RRGGBB] with each offset within kLargestStyleWidth and not both 0, a bold strength
// outside 0 to kLargestStyleWidth; --outline-colour without an outline to colour, make-font's
// --match-style without --like (add-glyphs' matches GAME).
StyleOptions StyleOptionsOf(const Request& request);

// The style to draw in: the options given over what was found (the plain style by default).
quib::GlyphStyle StyleFrom(const StyleOptions& given, const quib::GlyphStyle& found = {});

// "fill FFFFFF, outline 2 px 000000, shadow 1,1 404040", "outline none" and "shadow none" for
// those without.
std::string StyleText(const quib::GlyphStyle& style);

}  // namespace quibconv
