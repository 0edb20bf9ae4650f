/*
 * Turns the style options from command-line text into values, lays them over a style already
 * found, and describes the result in words. StyleOptionsOf does the reading and throws UsageError
 * at the first option it cannot accept. What was not given stays distinct from what was given as
 * zero or none, because StyleFrom replaces only what was given and keeps the found style for the
 * rest. The fill colour has no option here and passes through unchanged.
 */
#include "cli/style_options.h"

#include <charconv>
#include <cstdio>

#include "cli/command_line.h"

namespace quibconv {

namespace {

const std::string kLargest = std::to_string(quib::kLargestStyleWidth);

// Relies on ReadWholeNumber to refuse a value outside first to last; both bounds are ints, so the
// cast then loses nothing.
std::optional<int> WholeNumber(std::string_view text, int first, int last) {
  const std::optional<long> value = ReadWholeNumber(text, first, last);
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<quib::RgbColour> ColourOf(std::string_view text) {
  // The exact length keeps the three reads of two characters below within the text.
  if (text.size() != 6) return std::nullopt;
  quib::RgbColour colour{};
  for (std::size_t i = 0; i < 3; ++i) {
    const char* first = text.data() + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, colour[i], 16);
    // Both characters of a pair must be used: in "1G0000" the first pair stops after the 1 and the
    // colour is refused.
    if (error != std::errc{} || end != first + 2) return std::nullopt;
  }
  return colour;
}

std::string HexOf(const quib::RgbColour& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour[0], colour[1], colour[2]);
  return text;
}

// DX,DY or DX,DY,RRGGBB.
std::optional<quib::GlyphShadow> ShadowOf(const std::string& text, bool& colour_given) {
  // For "1,-2,404040" the commas are at 1 and 4, so dx is "1", dy is the two characters "-2" and
  // the colour is what follows.
  const std::size_t first = text.find(',');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = text.find(',', first + 1);
  const auto dx = WholeNumber(std::string_view(text).substr(0, first), -quib::kLargestStyleWidth,
                              quib::kLargestStyleWidth);
  // Without a second comma, second is npos and the length comes out very large; substr cuts it at
  // the end of the text, so dy takes all that remains.
  const auto dy = WholeNumber(std::string_view(text).substr(first + 1, second - first - 1),
                              -quib::kLargestStyleWidth, quib::kLargestStyleWidth);
  // Offsets of 0,0 are refused; no shadow is asked for with none, which the caller handles before
  // calling this.
  if (!dx || !dy || (*dx == 0 && *dy == 0)) return std::nullopt;
  quib::GlyphShadow shadow{*dx, *dy, {}};
  colour_given = second != std::string::npos;
  if (colour_given) {
    // A further comma stays in this piece, which is then not six digits and is refused.
    const auto colour = ColourOf(std::string_view(text).substr(second + 1));
    if (!colour) return std::nullopt;
    shadow.colour = *colour;
  }
  return shadow;
}

}  // namespace

StyleOptions StyleOptionsOf(const Request& request) {
  StyleOptions given;
  if (!request.style_outline.empty()) {
    // 0 is a valid value and means no outline, which overrides one found; an empty optional leaves
    // the found one.
    given.outline = WholeNumber(request.style_outline, 0, quib::kLargestStyleWidth);
    if (!given.outline) {
      throw UsageError("--outline " + request.style_outline +
                       " is not a whole number of pixels from 0 to " + kLargest);
    }
  }
  if (!request.style_outline_colour.empty()) {
    given.outline_colour = ColourOf(request.style_outline_colour);
    if (!given.outline_colour) {
      throw UsageError("--outline-colour " + request.style_outline_colour +
                       " is not a colour RRGGBB of six hexadecimal digits");
    }
    // An outline not given and one given as 0 both leave nothing to colour. With --match-style the
    // outline may come from the matched font, so the colour is accepted alone.
    if (!request.match_style && given.outline.value_or(0) == 0) {
      throw UsageError("--outline-colour colours an outline: give --outline N or --match-style");
    }
  }
  if (!request.style_shadow.empty()) {
    // Set for none as well: shadow_given with an empty shadow is how StyleFrom learns to remove a
    // found shadow.
    given.shadow_given = true;
    if (request.style_shadow != "none") {
      given.shadow = ShadowOf(request.style_shadow, given.shadow_colour_given);
      if (!given.shadow) {
        throw UsageError("--shadow " + request.style_shadow +
                         " is neither none nor DX,DY[,RRGGBB] with whole offsets from -" +
                         kLargest + " to " + kLargest + ", not both 0, and a colour of six " +
                         "hexadecimal digits");
      }
    }
  }
  if (!request.style_bold.empty()) {
    double bold = 0;
    const std::string& text = request.style_bold;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), bold, std::chars_format::fixed);
    // The fixed format takes no exponent, so "1e1" stops at the e and fails the end test.
    // from_chars does read "nan", for which every comparison is false; hence !(bold >= 0) and not
    // bold < 0.
    if (error != std::errc{} || end != text.data() + text.size() || !(bold >= 0) ||
        bold > quib::kLargestStyleWidth) {
      throw UsageError("--bold " + text + " is not a number of pixels from 0 to " + kLargest);
    }
    given.bold = bold;
  }
  if (request.match_style && request.command == Command::kMakeFont && request.font_like.empty()) {
    throw UsageError("--match-style matches the font given by --like OLD.quib, which is missing");
  }
  return given;
}

quib::GlyphStyle StyleFrom(const StyleOptions& given, const quib::GlyphStyle& found) {
  quib::GlyphStyle style = found;
  if (given.outline) style.outline = *given.outline;
  if (given.outline_colour) style.outline_colour = *given.outline_colour;
  if (given.shadow_given) {
    // Copied before style.shadow is overwritten, as its colour may be needed: with 1,1 404040
    // found, --shadow 2,2 gives 2,2 404040. If no shadow was found, the colour stays as ShadowOf
    // initialised it.
    const std::optional<quib::GlyphShadow> found_shadow = style.shadow;
    style.shadow = given.shadow;
    // A shadow given without its colour keeps the colour found, if any.
    if (style.shadow && !given.shadow_colour_given && found_shadow) {
      style.shadow->colour = found_shadow->colour;
    }
  }
  if (given.bold) style.bold = *given.bold;
  return style;
}

std::string StyleText(const quib::GlyphStyle& style) {
  std::string text = "fill " + HexOf(style.fill) + ", outline ";
  // The outline's colour is left out at width 0, where nothing would be drawn in it.
  text += style.outline > 0 ? std::to_string(style.outline) + " px " + HexOf(style.outline_colour)
                            : std::string("none");
  text += ", shadow ";
  text += style.shadow ? std::to_string(style.shadow->dx) + "," + std::to_string(style.shadow->dy) +
                             " " + HexOf(style.shadow->colour)
                       : std::string("none");
  return text;
}

}  // namespace quibconv
