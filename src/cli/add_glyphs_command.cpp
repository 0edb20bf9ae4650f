#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/character_list.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/glyph_option.h"
#include "cli/output_names.h"
#include "cli/output_plan.h"
#include "cli/style_options.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/sibling_path.h"
#include "font_file/font_atlas.h"
#include "font_file/letter_case.h"
#include "formats/picture/texture_levels.h"
#include "formats/text/ascii.h"
#include "formats/text/character_names.h"
#include "formats/text/character_set.h"
#include "formats/text/utf8.h"
#include "game_font/characters_in_texts.h"
#include "game_font/stored_texture.h"
#include "glyphs/add_glyphs.h"
#include "glyphs/characters_to_add.h"
#include "glyphs/composed_glyphs.h"
#include "glyphs/glyphs_from_font.h"
#include "glyphs/hand_drawn_glyph.h"
#include "glyphs/make_font.h"
#include "glyphs/messages.h"
#include "glyphs/style_estimate.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

// The characters "already there" lists in full; past it, how many more.
constexpr std::size_t kCharactersListed = 32;

struct AddGlyphsPlan {
  fs::path game, font, output;
  std::vector<fs::path> texts;
  std::vector<char32_t> characters;              // from --chars; the texts' are added once read
  std::vector<char32_t> replaced;                // --replace
  std::vector<quib::HandDrawnGlyph> hand_drawn;  // --glyph, in the order given
  quib::GlyphsFromFontOptions drawing;           // its style set once GAME is read
  std::optional<quib::TextureSize> texture;
  StyleOptions style;
  bool styled = false;  // a style option or --match-style: the letters take the game's style
  bool output_is_game = false;  // no -o: GAME is replaced
};

// The command line read, and the output checked before anything is read: it is named for GAME's
// form and goes into an existing folder. Whether it would replace an input is known once GAME
// is read (CheckOutputsOf).
AddGlyphsPlan PlanOf(const Request& request) {
  AddGlyphsPlan plan;
  plan.game = quib::platform::PathFromText(request.arguments.front());
  plan.font = quib::platform::PathFromText(request.glyph_font);
  plan.output = request.font_container.value_or(plan.game);
  plan.output_is_game = !request.font_container;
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
  try {
    if (!request.glyph_replace.empty()) {
      plan.replaced = quib::ParseCharacterSet(request.glyph_replace);
    }
  } catch (const quib::InvalidCharacterSet& error) {
    throw UsageError("--replace: " + error.Problem());
  }
  for (const std::string& value : request.glyph_pictures) {
    quib::HandDrawnGlyph glyph = ReadGlyphOption(value);
    for (const quib::HandDrawnGlyph& earlier : plan.hand_drawn) {
      if (earlier.character == glyph.character) {
        throw UsageError("--glyph " +
                         quib::CharacterText(static_cast<std::int32_t>(glyph.character)) +
                         " is given twice");
      }
    }
    plan.hand_drawn.push_back(std::move(glyph));
  }
  // GAME itself named by -o is in its own form, whatever its name.
  if (!NameOneFile(plan.output, plan.game)) CheckOutputName(request, plan.output);
  const fs::path folder = plan.output.parent_path();
  if (!folder.empty()) CheckOutputFolder(folder);
  std::error_code error;
  if (fs::is_directory(plan.output, error)) {
    throw UsageError("-o " + quib::platform::PathText(plan.output) +
                     ": a folder; add-glyphs writes the file it names");
  }
  return plan;
}

// The files add-glyphs writes for the game as read: the output, and for a descriptor its
// texture, with the picture when that was the game's texture.
std::vector<fs::path> OutputsOf(const Request& request, const AddGlyphsPlan& plan,
                                const quib::GameFont& game) {
  return FilesWritten(FormWritten(request), plan.output,
                      game.font.texture_source == quib::BitmapFont::TextureSource::kPngFile);
}

// Throws UsageError when a file written would replace an input: a text, the font file, a
// picture or, unless GAME is replaced in place, one of GAME's own files.
void CheckOutputsOf(const AddGlyphsPlan& plan, const std::vector<fs::path>& outputs) {
  std::vector<FileRead> read;
  for (const fs::path& text : plan.texts) read.push_back({text, "a text of --chars-from"});
  if (!plan.font.empty()) read.push_back({plan.font, "the font file of --font"});
  for (const quib::HandDrawnGlyph& glyph : plan.hand_drawn) {
    read.push_back(
        {glyph.picture, "the picture of --glyph " +
                            quib::CharacterText(static_cast<std::int32_t>(glyph.character))});
  }
  if (!NameOneFile(plan.output, plan.game)) {
    const std::vector<fs::path> files = quib::FilesOfFont(plan.game);
    for (std::size_t i = 0; i < files.size(); ++i) {
      read.push_back({files[i], i == 0 ? "GAME" : "a texture of GAME"});
    }
  }
  CheckWrittenAreNotRead("add-glyphs", plan.output_is_game ? "GAME" : "-o", plan.output, outputs,
                         read);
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

// "replaced: U+0041 A, U+0067 g", and a word on each the game lists twice.
void ReportReplaced(const std::string& game_name, const quib::GameFont& game,
                    const quib::GlyphsToAdd& added) {
  const quib::FirstGlyphs there = game.font.Lookup();
  std::vector<char32_t> replaced;
  for (const quib::GlyphToAdd& glyph : added.glyphs) {
    if (there.Find(static_cast<std::int32_t>(glyph.character))) replaced.push_back(glyph.character);
  }
  if (replaced.empty()) return;
  std::sort(replaced.begin(), replaced.end());
  std::cout << game_name << ": replaced: " << CharacterList(replaced, kCharactersListed) << '\n';
  for (const char32_t character : replaced) {
    const auto id = static_cast<std::int32_t>(character);
    const auto records =
        std::count_if(game.font.glyphs.begin(), game.font.glyphs.end(),
                      [id](const quib::GlyphRecord& glyph) { return glyph.id == id; });
    if (records > 1) {
      std::cout << game_name << ": " << quib::CharacterText(id) << " is listed " << records
                << " times; its first record, the one a game draws, is replaced\n";
    }
  }
}

// "U+0159 ř drawn by hand from r.png: xoffset 0, yoffset 9, xadvance 8 (its bottom row on the
// baseline 23, advancing its width and 1)"
std::string HandDrawnText(const quib::HandDrawnGlyph& glyph, const quib::GlyphToAdd& added,
                          const quib::GameFont& game) {
  std::string line = quib::CharacterText(static_cast<std::int32_t>(glyph.character)) +
                     " drawn by hand from " + DisplayName(glyph.picture) + ": xoffset " +
                     std::to_string(added.xoffset) + ", yoffset " + std::to_string(added.yoffset) +
                     ", xadvance " + std::to_string(added.xadvance);
  if (glyph.placement) return line;
  return line + " (its bottom row on the baseline " + std::to_string(*game.measures.baseline) +
         ", advancing its width and " + std::to_string(quib::kHandDrawnGlyphGap) + ")";
}

// The letters the line names; past them, how many more.
constexpr std::size_t kLettersNamed = 16;

// A combining mark alone would sit on the character before it: it is named by its code.
std::string MarkText(char32_t mark) {
  if (quib::IsMark(mark)) return quib::CharacterText(static_cast<std::int32_t>(mark));
  std::string text;
  quib::AppendUtf8(mark, text);
  return text;
}

const char* SourceText(quib::ComposedLetter::MarkFrom from) {
  switch (from) {
    case quib::ComposedLetter::MarkFrom::kGame:
      return "game's";
    case quib::ComposedLetter::MarkFrom::kGameFlattened:
      return "game's, flattened";
    case quib::ComposedLetter::MarkFrom::kFont:
      break;
  }
  return "font's";
}

// "composed: č = c + ˇ (game's), Č = C + ˇ (game's, flattened), ď = d + ’ (font's)": each
// letter, its base, its mark and where the mark came from; the first of many, then how many more.
std::string ComposedLettersText(const std::vector<quib::ComposedLetter>& composed) {
  std::string text = "composed: ";
  for (std::size_t i = 0; i < composed.size() && i < kLettersNamed; ++i) {
    const quib::ComposedLetter& letter = composed[i];
    if (i > 0) text += ", ";
    quib::AppendUtf8(letter.character, text);
    text += " = ";
    quib::AppendUtf8(letter.base, text);
    text += " +";
    for (const char32_t mark : letter.mark) text += " " + MarkText(mark);
    text += std::string(" (") + SourceText(letter.from) + ")";
  }
  if (composed.size() > kLettersNamed) {
    text += " and " + std::to_string(composed.size() - kLettersNamed) + " more";
  }
  return text;
}

// "drawn from the font file, their base drawn anew: č (c), ď (d)": letters that could have been
// composed but for a base that --replace or --glyph draws anew.
std::string OnRedrawnText(const std::vector<quib::ComposedLetter>& letters) {
  std::string text = "drawn from the font file, their base drawn anew: ";
  for (std::size_t i = 0; i < letters.size() && i < kLettersNamed; ++i) {
    if (i > 0) text += ", ";
    quib::AppendUtf8(letters[i].character, text);
    text += " (";
    quib::AppendUtf8(letters[i].base, text);
    text += ")";
  }
  if (letters.size() > kLettersNamed) {
    text += " and " + std::to_string(letters.size() - kLettersNamed) + " more";
  }
  return text;
}

// "texture's 8 smaller levels made again with a triangle filter, as the game's were made": said
// whenever the texture has smaller levels, and how they are made.
std::string SmallerLevelsText(const quib::TextureStorage& storage, quib::TextureSize size,
                              bool dry_run) {
  const std::uint32_t smaller = storage.LevelsFor(size.width, size.height) - 1;
  std::string text = "texture's " + std::to_string(smaller) + " smaller level" +
                     (smaller == 1 ? "" : "s") + (dry_run ? " would be" : "") +
                     " made again with a " + quib::LevelFilterName(storage.FilterToUse()) +
                     " filter";
  return text + (storage.filter ? ", as the game's were made"
                                : ": the game's own filter could not be told from its levels");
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

  const std::vector<fs::path> outputs = OutputsOf(request, plan, *game);
  try {
    CheckOutputsOf(plan, outputs);
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  }
  // The rest of the batch's summary: written, skipped (-n), failed.
  const BatchOptions writing{.quiet = request.quiet,
                             .verbose = request.verbose,
                             .count_skipped = request.no_clobber && !request.dry_run};
  // Skipped before anything is drawn, as the other commands skip a file before converting it.
  if (writing.count_skipped && AnyOutputExists(outputs)) {
    return RunBatch(
        {plan.game}, [](const fs::path&) { return FileOutcome{.skipped = true}; }, writing);
  }

  const quib::CharactersToAdd characters =
      quib::SortCharactersToAdd(*game, plan.characters, plan.replaced, plan.hand_drawn);
  // Letters drawn from the font file stand on the game's baseline, and so does a hand-drawn one
  // without offsets: a game whose baseline cannot be measured fails under its own name, before
  // the file that gives the letters is read.
  const bool set_on_baseline =
      !characters.from_font.empty() ||
      std::any_of(plan.hand_drawn.begin(), plan.hand_drawn.end(),
                  [](const quib::HandDrawnGlyph& glyph) { return !glyph.placement; });
  if (set_on_baseline) {
    status = RunBatch(
        {plan.game},
        [&](const fs::path&) {
          quib::BaselineToSetOn(game->measures);
          return FileOutcome{};
        },
        reading);
    if (status != 0) return status;
  }
  const std::string game_name = DisplayName(plan.game);
  if (!characters.already_there.empty() && !request.quiet) {
    std::cout << game_name
              << ": already there: " << CharacterList(characters.already_there, kCharactersListed)
              << '\n';
  }
  if (characters.from_font.empty() && plan.hand_drawn.empty()) {
    if (!request.quiet) std::cout << game_name << ": nothing to add; nothing written\n";
    return kExitSuccess;
  }
  const std::size_t wanted = characters.from_font.size() + plan.hand_drawn.size();
  if (wanted > quib::kLargestCharacterSet) {
    std::cerr << "quibconv: " << game_name << ": "
              << ConsoleMessage(
                     quib::TooManyCharactersToAddMessage(wanted, quib::kLargestCharacterSet))
              << '\n';
    return kExitFailed;
  }

  if (plan.styled) {
    if (request.match_style && !request.quiet) {
      std::cout << game_name << ": " << StyleText(found) << '\n';
    }
    plan.drawing.style = StyleToDraw(request, plan.style, found);
  }

  quib::GlyphsToAdd added;
  if (!characters.from_font.empty()) {
    std::optional<quib::GlyphsFromFont> drawn;
    std::vector<quib::ComposedLetter> composed, on_redrawn;
    status = RunBatch(
        {plan.font},
        [&](const fs::path& file) {
          quib::InputFile font_file(file);
          const std::vector<unsigned char> bytes = quib::ReadFontFile(font_file);
          if (request.no_compose) {
            drawn = quib::DrawGlyphsFromFont(bytes, *game, characters.from_font, plan.drawing);
          } else {
            // Letters whose old pixels leave the texture are not composed on.
            std::set<char32_t> redrawn(plan.replaced.begin(), plan.replaced.end());
            for (const quib::HandDrawnGlyph& glyph : plan.hand_drawn) {
              redrawn.insert(glyph.character);
            }
            quib::ComposedAndDrawn made = quib::ComposeAndDrawGlyphs(
                bytes, *game, characters.from_font,
                {.drawing = plan.drawing, .redrawn = std::move(redrawn)});
            drawn = std::move(made.glyphs);
            composed = std::move(made.composed);
            on_redrawn = std::move(made.on_redrawn);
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
    if (!request.quiet && !on_redrawn.empty()) {
      std::cout << game_name << ": " << OnRedrawnText(on_redrawn) << '\n';
    }
    if (!drawn->kerning_read) {
      std::cerr << "quibconv: warning: " << DisplayName(plan.font)
                << " is not a TrueType or OpenType font: its kerning is not read, so the new "
                   "letters have no kerning pairs\n";
    }
    added = std::move(drawn->added);
  }
  for (const quib::HandDrawnGlyph& glyph : plan.hand_drawn) {
    status = RunBatch(
        {glyph.picture},
        [&](const fs::path&) {
          added.glyphs.push_back(quib::ReadHandDrawnGlyph(glyph, *game, added, plan.texture));
          return FileOutcome{};
        },
        reading);
    if (status != 0) return status;
    if (!request.quiet) {
      std::cout << game_name << ": " << HandDrawnText(glyph, added.glyphs.back(), *game) << '\n';
    }
    quib::DropPairsOf(glyph.character, added);
  }
  if (!request.quiet) ReportReplaced(game_name, *game, added);

  const FileAction add = [&](const fs::path&) {
    const quib::GlyphAddition addition = quib::PlanGlyphAddition(*game, added, plan.texture);
    // "texture 256 x 256 grows to 256 x 512: ...", or "texture 256 x 256, as it was"
    const std::string texture =
        "texture " + (addition.grows ? TextureText({game->texture.width, game->texture.height}) +
                                           " grows to " + TextureText(addition.texture) +
                                           ": the game must accept the larger texture"
                                     : TextureText(addition.texture) + ", as it was");
    // Said once the font is written, or for a dry run: what a skipped font would have had is not.
    const auto report = [&] {
      if (request.quiet && addition.grows) {  // a warning: the game may refuse the texture
        std::cerr << "quibconv: warning: " << game_name << ": " << texture << '\n';
      }
      if (request.quiet) return;
      const auto count = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
      };
      const auto replaced = static_cast<std::size_t>(
          std::count_if(addition.replaces.begin(), addition.replaces.end(),
                        [](const auto& replaces) { return replaces.has_value(); }));
      if (addition.cleared.PixelsLeft() > 0) {
        std::cout << game_name << ": " << count(addition.cleared.PixelsLeft(), "pixel")
                  << " of the old glyphs left in blocks they share with other glyphs\n";
      }
      std::cout << game_name << ": " << count(addition.records.size() - replaced, "glyph")
                << (request.dry_run ? " would be" : "") << " added, "
                << (replaced > 0 ? std::to_string(replaced) + " replaced, " : "")
                << count(added.kernings.size(), "kerning pair") << "; " << texture << '\n';
      if (game->storage.LevelsFor(addition.texture.width, addition.texture.height) > 1) {
        std::cout << game_name << ": "
                  << SmallerLevelsText(game->storage, addition.texture, request.dry_run) << '\n';
      }
    };
    // A warning: whatever the game makes of them, they do not show the new glyphs.
    if (game->storage.levels > 0 && game->storage.BytesAfterLevels() > 0) {
      std::cerr << "quibconv: warning: " << game_name << ": " << game->storage.BytesAfterLevels()
                << " bytes follow the texture's levels; they are kept as they were, without the "
                   "new glyphs\n";
    }
    if (request.dry_run) {
      report();
      for (std::size_t i = 0; i < addition.records.size(); ++i) {
        const quib::GlyphRecord& glyph = addition.records[i];
        std::cout << "  " << quib::CharacterText(glyph.id) << ": " << glyph.width << " x "
                  << glyph.height << " at " << glyph.x << ", " << glyph.y
                  << (addition.replaces[i] ? ", in place of the game's" : "") << '\n';
      }
      return FileOutcome{};
    }
    FileOutcome outcome;
    try {
      outcome.written = quib::WriteFontWithGlyphs(*game, added, addition, plan.output,
                                                  ExistingTargetFor(request.no_clobber));
    } catch (const quib::EOutputExists&) {  // one that appeared meanwhile, under -n
      return FileOutcome{.skipped = true};
    }
    report();
    return outcome;
  };
  return RunBatch({plan.game}, add, writing);
}

}  // namespace quibconv
