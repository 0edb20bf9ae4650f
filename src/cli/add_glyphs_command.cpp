#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/composed_report.h"
#include "cli/console_text.h"
#include "cli/output_plan.h"
#include "cli/style_options.h"
#include "conversion/add_glyphs.h"
#include "conversion/characters_in_texts.h"
#include "conversion/composed_glyphs.h"
#include "conversion/glyphs_from_font.h"
#include "conversion/input_file.h"
#include "conversion/make_font.h"
#include "conversion/sibling_path.h"
#include "conversion/style_estimate.h"
#include "errors/errors.h"
#include "fonts/font_atlas.h"
#include "formats/text/ascii.h"
#include "formats/text/character_names.h"
#include "formats/text/character_set.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

// The characters "already there" lists in full; past it, how many more.
constexpr std::size_t kCharactersListed = 32;

struct AddGlyphsPlan {
  fs::path game, font, output;
  std::vector<fs::path> texts;
  std::vector<char32_t> characters;     // from --chars; the texts' are added once read
  quib::GlyphsFromFontOptions drawing;  // its style set once GAME is read
  std::optional<quib::TextureSize> texture;
  StyleOptions style;
  bool styled = false;  // a style option or --match-style: the letters take the game's style
};

bool IsDescriptor(const fs::path& path) {
  return quib::EndsWithIgnoringAsciiCase(quib::platform::PathText(path.filename()), ".xml");
}

// The command line read, and the output checked before anything is read: it is in an existing
// folder, in GAME's form, and not the font file or a text.
AddGlyphsPlan PlanOf(const Request& request) {
  AddGlyphsPlan plan;
  plan.game = quib::platform::PathFromText(request.arguments.front());
  plan.font = quib::platform::PathFromText(request.glyph_font);
  plan.output = request.font_container.value_or(plan.game);
  for (const std::string& text : request.chars_from) {
    plan.texts.push_back(quib::platform::PathFromText(text));
  }
  // Read as make-font reads them, with its messages; what is not given is not taken.
  const quib::FontAtlasOptions options = MakeFontOptionsOf(request);
  if (!request.font_size.empty()) plan.drawing.pixel_size = options.pixel_size;
  if (options.texture_width) {
    plan.texture = quib::TextureSize{*options.texture_width, *options.texture_height};
  }
  if (!request.font_chars.empty()) plan.characters = options.characters;
  plan.drawing.face = options.face;
  plan.style = StyleOptionsOf(request);
  plan.styled = plan.style.AnyGiven() || request.match_style;
  if (IsDescriptor(plan.output) != IsDescriptor(plan.game)) {
    throw UsageError("-o " + quib::platform::PathText(plan.output) + ": add-glyphs writes " +
                     (IsDescriptor(plan.game) ? "a NAME.xml" : "a container") + " as GAME is");
  }
  const fs::path folder = plan.output.parent_path();
  if (!folder.empty()) CheckOutputFolder(folder);
  std::error_code error;
  if (fs::is_directory(plan.output, error)) {
    throw UsageError("-o " + quib::platform::PathText(plan.output) +
                     ": a folder; add-glyphs writes the file it names");
  }
  std::vector<fs::path> inputs = plan.texts;
  inputs.push_back(plan.font);
  for (const fs::path& input : inputs) {
    if (plan.output.lexically_normal() == input.lexically_normal() ||
        fs::equivalent(plan.output, input, error)) {
      throw UsageError(quib::platform::PathText(plan.output) + " is one of add-glyphs' inputs");
    }
  }
  return plan;
}

// The files written beside a descriptor, for -n.
std::vector<fs::path> OutputsOf(const fs::path& output) {
  if (!IsDescriptor(output)) return {output};
  return {output, quib::SiblingPath(output, ".dds"), quib::SiblingPath(output, ".png")};
}

std::string CharacterList(const std::vector<char32_t>& characters) {
  std::string list;
  for (std::size_t i = 0; i < characters.size() && i < kCharactersListed; ++i) {
    list += (i == 0 ? "" : ", ") + quib::CharacterText(static_cast<std::int32_t>(characters[i]));
  }
  if (characters.size() > kCharactersListed) {
    list += " and " + std::to_string(characters.size() - kCharactersListed) + " more";
  }
  return list;
}

// "cap height 14 px, baseline 17; DejaVu Sans at 19 px"
std::string MeasuredAndChosen(const quib::GameFont& game, const quib::GlyphsFromFont& drawn,
                              const fs::path& font) {
  using Matched = quib::GlyphsFromFont::Matched;
  std::string line;
  if (drawn.matched == Matched::kCapHeight) {
    line = "cap height " + std::to_string(*game.measures.cap_height) + " px, ";
  } else if (drawn.matched == Matched::kXHeight) {
    line = "x-height " + std::to_string(*game.measures.x_height) + " px, ";
  }
  line += "baseline " + std::to_string(*game.measures.baseline) + "; " +
          (drawn.face_name.empty() ? DisplayName(font) : EscapedText(drawn.face_name)) + " at " +
          std::to_string(drawn.pixel_size) + " px";
  if (drawn.matched == Matched::kGiven) line += " (--size)";
  return line;
}

std::string TextureText(quib::TextureSize size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The options given over the game's style as found, with --match-style, or else over its fill
// alone. The fill is the colour found deepest inside the game's letters, not the one measured
// (the most common of their opaque pixels), which is the outline's where strokes are thinner
// than their outline; on letters of one colour the two are that colour.
quib::GlyphStyle StyleToDraw(const Request& request, const StyleOptions& given,
                             const quib::GlyphStyle& found) {
  quib::GlyphStyle fill_alone;
  fill_alone.fill = found.fill;
  return StyleFrom(given, request.match_style ? found : fill_alone);
}

}  // namespace

int RunAddGlyphs(const Request& request) {
  AddGlyphsPlan plan;
  try {
    plan = PlanOf(request);
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  }
  const BatchOptions reading{.quiet = true};
  // Each input is read in turn, and a failure names its own file.
  if (!plan.texts.empty()) {
    quib::CharactersUsed used;
    const int status = RunBatch(
        plan.texts,
        [&](const fs::path& text) {
          quib::ReadTextCharacters(text, used);
          return FileOutcome{};
        },
        reading);
    if (status != 0) return status;
    std::vector<char32_t> all = used.Sorted();
    all.insert(all.end(), plan.characters.begin(), plan.characters.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    plan.characters = std::move(all);
  }
  std::optional<quib::GameFont> game;
  quib::GlyphStyle found;
  int status = RunBatch(
      {plan.game},
      [&](const fs::path& file) {
        game = quib::ReadGameFont(file);
        if (plan.styled) found = quib::EstimateStyle(game->font, game->texture);
        return FileOutcome{};
      },
      reading);
  if (status != 0) return status;

  std::vector<char32_t> already_there, wanted;
  {
    std::vector<std::int32_t> ids;
    for (const quib::GlyphRecord& glyph : game->font.glyphs) ids.push_back(glyph.id);
    std::sort(ids.begin(), ids.end());
    for (const char32_t character : plan.characters) {
      const bool there =
          std::binary_search(ids.begin(), ids.end(), static_cast<std::int32_t>(character));
      (there ? already_there : wanted).push_back(character);
    }
  }
  const std::string game_name = DisplayName(plan.game);
  if (!already_there.empty() && !request.quiet) {
    std::cout << game_name << ": already there: " << CharacterList(already_there) << '\n';
  }
  if (wanted.empty()) {
    if (!request.quiet) std::cout << game_name << ": nothing to add; nothing written\n";
    return kExitSuccess;
  }
  if (wanted.size() > quib::kLargestCharacterSet) {
    std::cerr << "quibconv: " << game_name << ": "
              << ConsoleMessage("Error - " + std::to_string(wanted.size()) +
                                " characters to add, more than the " +
                                std::to_string(quib::kLargestCharacterSet) + " a font is made for")
              << '\n';
    return kExitFailed;
  }

  if (plan.styled) {
    if (request.match_style && !request.quiet) {
      std::cout << game_name << ": " << StyleText(found) << '\n';
    }
    plan.drawing.style = StyleToDraw(request, plan.style, found);
  }

  std::optional<quib::GlyphsFromFont> drawn;
  std::vector<quib::ComposedLetter> composed;
  status = RunBatch(
      {plan.font},
      [&](const fs::path& file) {
        quib::InputFile font_file(file);
        const std::vector<unsigned char> bytes = quib::ReadFontFile(font_file);
        if (request.no_compose) {
          drawn = quib::DrawGlyphsFromFont(bytes, *game, wanted, plan.drawing);
        } else {
          quib::ComposedAndDrawn made =
              quib::ComposeAndDrawGlyphs(bytes, *game, wanted, {.drawing = plan.drawing});
          drawn = std::move(made.glyphs);
          composed = std::move(made.composed);
        }
        return FileOutcome{};
      },
      reading);
  if (status != 0) return status;
  if (!request.quiet)
    std::cout << game_name << ": " << MeasuredAndChosen(*game, *drawn, plan.font) << '\n';
  if (!request.quiet && !composed.empty()) {
    std::cout << game_name << ": " << ComposedLettersText(composed) << '\n';
  }
  if (!drawn->kerning_read) {
    std::cerr << "quibconv: warning: " << DisplayName(plan.font)
              << " is not a TrueType or OpenType font: its kerning is not read, so the new "
                 "letters have no kerning pairs\n";
  }

  const std::vector<fs::path> outputs = OutputsOf(plan.output);
  const FileAction add = [&](const fs::path&) {
    const quib::GlyphAddition addition = quib::PlanGlyphAddition(*game, drawn->added, plan.texture);
    // "texture 256 x 256 grows to 256 x 512: ...", or "texture 256 x 256, as it was"
    const std::string texture =
        "texture " + (addition.grows ? TextureText({game->texture.width, game->texture.height}) +
                                           " grows to " + TextureText(addition.texture) +
                                           ": the game must accept the larger texture"
                                     : TextureText(addition.texture) + ", as it was");
    if (request.quiet && addition.grows) {  // a warning: the game may refuse the texture
      std::cerr << "quibconv: warning: " << game_name << ": " << texture << '\n';
    }
    if (!request.quiet) {
      const auto count = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
      };
      std::cout << game_name << ": " << count(addition.records.size(), "glyph")
                << (request.dry_run ? " would be" : "") << " added, "
                << count(drawn->added.kernings.size(), "kerning pair") << "; " << texture << '\n';
    }
    if (request.dry_run) {
      for (const quib::GlyphRecord& glyph : addition.records) {
        std::cout << "  " << quib::CharacterText(glyph.id) << ": " << glyph.width << " x "
                  << glyph.height << " at " << glyph.x << ", " << glyph.y << '\n';
      }
      return FileOutcome{};
    }
    if (request.no_clobber && AnyOutputExists(outputs)) return FileOutcome{.skipped = true};
    const quib::ExistingTarget existing = ExistingTargetFor(request.no_clobber);
    try {
      return FileOutcome{.written = quib::WriteFontWithGlyphs(*game, drawn->added, addition,
                                                              plan.output, existing)};
    } catch (const quib::EOutputExists&) {
      return FileOutcome{.skipped = true};
    }
  };
  return RunBatch({plan.game}, add,
                  {.quiet = true, .verbose = request.verbose, .count_skipped = request.no_clobber});
}

}  // namespace quibconv
