/*
 * Refuses a request whose options do not suit its command, by throwing UsageError at the first
 * rule broken. The rules run from those shared by several commands to those of add-glyphs and
 * make-font, and add-glyphs leaves partway for a list of its own. For preview, TakePreviewText has
 * to run first: it empties the general list of texts, which the rules accept for check alone. The
 * commands rely on what passes here, such as make-font having one argument and an output name.
 */
#include "cli/option_rules.h"

namespace quibconv {

namespace {

// add-glyphs takes one GAME, a font file and the characters, and make-font's options of size,
// texture, characters and face alone.
void CheckAddGlyphsOptions(const Request& request) {
  // These options have to be named here, since add-glyphs returns before the later rules and the
  // --json rule leaves it out.
  if (request.recursive || request.picture || request.keep_going || request.json) {
    throw UsageError("-r, --png, --keep-going and --json do not apply to add-glyphs");
  }
  if (!request.font_padding.empty() || !request.font_spacing.empty() ||
      !request.font_like.empty() || request.unpacked) {
    throw UsageError("--padding, --spacing, --like and --unpacked apply to make-font only");
  }
  if (request.arguments.size() != 1) throw UsageError("add-glyphs takes one GAME");
  // True when some letter has to be drawn from a font file. --chars without --font is refused,
  // --glyph alone passes without a font, and a request with none of them is refused for the
  // missing font.
  const bool from_font =
      !request.font_chars.empty() || !request.chars_from.empty() || !request.glyph_replace.empty();
  // Hand-drawn glyphs alone need no font file.
  if (request.glyph_font.empty() && (from_font || request.glyph_pictures.empty())) {
    throw UsageError("add-glyphs draws the letters from --font FONTFILE, which is missing");
  }
  // Reached with nothing to add only when --font was given, as the test above has already refused
  // the request without it.
  if (!from_font && request.glyph_pictures.empty()) {
    throw UsageError("add-glyphs adds the characters of --chars SET or --chars-from FILE...");
  }
}

}  // namespace

// Only the first broken rule is reported: info with both -o and -n hears about -o. A new option
// needs a rule here for the commands it does not suit, or they accept it without a word.
void CheckOptionsFitCommand(const Request& request) {
  if (request.command == Command::kInfo && request.output_folder) {
    throw UsageError("-o, --output-dir applies to unpack and pack; info writes nothing");
  }
  if (request.command == Command::kInfo && request.no_clobber) {
    throw UsageError("-n, --no-clobber applies to unpack and pack; info writes nothing");
  }
  if (request.command == Command::kInfo && request.verbose) {
    throw UsageError("-v, --verbose applies to unpack and pack; info writes nothing");
  }
  // Covers two commands only; check, preview, add-glyphs and make-font refuse --png in rules of
  // their own, with their own wording.
  if ((request.command == Command::kInfo || request.command == Command::kTexture) &&
      request.picture) {
    throw UsageError("--png applies to unpack and pack");
  }
  if (request.command == Command::kTexture && request.recursive) {
    throw UsageError("-r, --recursive applies to unpack, pack and info; texture takes files");
  }
  const bool check = request.command == Command::kCheck;
  const bool glyphs = request.command == Command::kAddGlyphs;
  const bool make_font = request.command == Command::kMakeFont;
  // add-glyphs and check are let through for different reasons: check takes --json, while
  // add-glyphs refuses it in CheckAddGlyphsOptions.
  if (request.command != Command::kInfo && !check && !glyphs && request.json) {
    throw UsageError("--json applies to info and check");
  }
  if (check && (request.output_folder || request.no_clobber || request.verbose || request.picture ||
                request.keep_going)) {
    throw UsageError(
        "-o, -n, -v, --png and --keep-going do not apply to check, which writes nothing");
  }
  // Preview passes only because TakePreviewText has moved its text out of this list; called in the
  // other order, a --text given before the command would be refused.
  if (!check && !request.texts.empty()) throw UsageError("--text applies to check and preview");
  if (check && !request.texts.empty() && !request.font_chars.empty()) {
    throw UsageError("check takes --text or --chars, not both");
  }
  // The FONT arguments of check are not searched for in folders, so without a --text folder -r
  // would have nothing to act on.
  if (check && request.recursive && request.texts.empty()) {
    throw UsageError("-r applies to check's --text folders, and no --text is given");
  }
  if (!make_font && !glyphs && !request.chars_from.empty()) {
    throw UsageError("--chars-from applies to make-font and add-glyphs");
  }
  if (!make_font && !glyphs && !check && !request.font_chars.empty()) {
    throw UsageError("--chars applies to make-font, add-glyphs and check");
  }
  // Presence is judged by non-empty text, so an option given an empty value counts as not given.
  const bool preview_options = !request.preview_text.empty() ||
                               !request.preview_text_file.empty() ||
                               !request.preview_scale.empty() || !request.preview_compare.empty() ||
                               !request.preview_background.empty() || request.preview_boxes;
  if (request.command != Command::kPreview && preview_options) {
    throw UsageError(
        "--text, --text-file, --scale, --boxes, --compare and --background apply to preview only");
  }
  if (request.command == Command::kPreview) {
    if (request.recursive || request.picture || request.keep_going) {
      throw UsageError("-r, --png and --keep-going do not apply to preview, which draws one font");
    }
    if (!request.preview_picture) {
      throw UsageError("preview writes the picture named by -o PICTURE.png, which is missing");
    }
    if (request.arguments.size() != 1) throw UsageError("preview takes one FONT");
    // The two sides are equal when both texts are missing and when both are given, so this one
    // comparison refuses both cases and lets through exactly one source.
    if (request.preview_text.empty() == request.preview_text_file.empty()) {
      throw UsageError("preview draws the text of --text TEXT or of --text-file FILE: give one");
    }
  }
  const bool style_options =
      !request.style_outline.empty() || !request.style_outline_colour.empty() ||
      !request.style_shadow.empty() || !request.style_bold.empty() || request.match_style;
  if (!make_font && !glyphs && style_options) {
    throw UsageError(
        "--outline, --outline-colour, --shadow, --bold and --match-style apply to make-font and "
        "add-glyphs");
  }
  // The return is needed: the rules below refuse --font, --replace, --glyph, --size and others
  // that add-glyphs does take.
  if (glyphs) {
    CheckAddGlyphsOptions(request);
    return;
  }
  // From here on the command is not add-glyphs, so its own options can be refused without testing
  // the command.
  if (!request.glyph_font.empty() || request.dry_run || request.no_compose) {
    throw UsageError("--font, --dry-run and --no-compose apply to add-glyphs only");
  }
  if (!request.glyph_replace.empty() || !request.glyph_pictures.empty()) {
    throw UsageError("--replace and --glyph apply to add-glyphs only");
  }
  const bool font_options = !request.font_size.empty() || !request.font_texture.empty() ||
                            !request.font_padding.empty() || !request.font_spacing.empty() ||
                            !request.font_like.empty() || !request.font_face.empty() ||
                            request.unpacked;
  if (!make_font && font_options) {
    throw UsageError(
        "--size, --texture, --chars, --padding, --spacing, --like, --face and --unpacked apply "
        "to make-font only");
  }
  if (request.command == Command::kMakeFont && (request.recursive || request.picture)) {
    throw UsageError("-r and --png do not apply to make-font");
  }
  if (request.command == Command::kMakeFont && request.keep_going) {
    throw UsageError("--keep-going does not apply to make-font, which makes one font");
  }
  // RunMakeFont dereferences this name without testing it again.
  if (request.command == Command::kMakeFont && !request.font_container) {
    throw UsageError("make-font writes the container named by -o NAME.quib, which is missing");
  }
  // Refuses none as well as several, since RunMakeFont takes the first argument and would ignore
  // the rest.
  if (request.command == Command::kMakeFont && request.arguments.size() != 1) {
    throw UsageError("make-font takes one FONTFILE");
  }
}

// With texts holding "Hello" and no preview text yet, preview_text becomes "Hello" and texts ends
// empty. A request without general texts is left as it is, so a --text given after the command
// stays in place.
void TakePreviewText(Request& request) {
  if (request.texts.empty()) return;
  // A text on each side of the command is refused like two before it, as otherwise one would
  // silently replace the other.
  if (request.texts.size() > 1 || !request.preview_text.empty()) {
    throw UsageError("preview draws one --text TEXT");
  }
  request.preview_text = request.texts.front();
  // Left filled, the list would make CheckOptionsFitCommand refuse the preview.
  request.texts.clear();
}

}  // namespace quibconv
