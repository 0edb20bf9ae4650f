#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>

#include "cli/check_output.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/input_collection.h"
#include "cli/text_files.h"
#include "errors/errors.h"
#include "formats/text/character_set.h"
#include "game_font/bitmap_font.h"
#include "game_font/characters_in_texts.h"
#include "game_font/font_faults.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

// What a failure prints on stderr; the message as the report repeats it.
std::string ReportFailure(const fs::path& file, const quib::Exception& error) {
  const FailureText failure = DescribeFailure(file, error);
  std::cerr << failure.Line();
  return failure.message;
}

// The texts --text names, each folder (with -r) standing for the texts below it. Throws
// UsageError for a folder without -r or without a text below it.
std::vector<fs::path> CollectTexts(const Request& request) {
  std::vector<fs::path> texts;
  for (const std::string& argument : request.texts) {
    const std::vector<fs::path> found =
        CollectInputs({argument}, request.recursive, kTextFileExtensions);
    if (found.empty()) {
      throw UsageError(argument + ": no text below it (" + TextFileExtensionsText() + ")");
    }
    texts.insert(texts.end(), found.begin(), found.end());
  }
  return texts;
}

// The characters the font has a glyph for, sorted, each once. An id that is no character (a
// negative one lands past the last) matches nothing a text or a set asks for.
std::vector<char32_t> CharactersOf(const quib::BitmapFont& font) {
  std::vector<char32_t> characters;
  for (const quib::GlyphRecord& glyph : font.glyphs) {
    characters.push_back(static_cast<char32_t>(glyph.id));
  }
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return characters;
}

// Reads the font and looks for its faults; its characters go to characters.
FontCheck CheckFont(const fs::path& file, std::vector<char32_t>& characters) {
  FontCheck check{.file = quib::platform::PathText(file)};
  try {
    const quib::BitmapFont font = quib::ReadBitmapFont(file);
    characters = CharactersOf(font);
    std::optional<quib::RgbaPicture> texture;
    std::string texture_error;
    try {
      texture = quib::ReadBitmapFontTexture(font);
    } catch (const quib::Exception& error) {
      texture_error = DescribeFailure(file, error).message;
    }
    check.faults = quib::FindFontFaults(font, texture ? &*texture : nullptr, texture_error);
  } catch (const quib::Exception& error) {
    check.error = ReportFailure(file, error);
  }
  return check;
}

// The characters of set (sorted) that characters (sorted) lacks: the set as given, as make-font
// takes it.
std::vector<quib::MissingCharacter> MissingFromSet(const std::vector<char32_t>& set,
                                                   const std::vector<char32_t>& characters) {
  std::vector<char32_t> lacked;
  std::set_difference(set.begin(), set.end(), characters.begin(), characters.end(),
                      std::back_inserter(lacked));
  std::vector<quib::MissingCharacter> missing;
  for (const char32_t character : lacked) missing.push_back({character, 1, 0, {}});
  return missing;
}

// Reads the texts once against what every font has: a character some font lacks is tallied, and
// each font then keeps those of the tally it lacks itself.
void CountMissingInTexts(const std::vector<fs::path>& texts,
                         const std::vector<std::vector<char32_t>>& characters,
                         CheckReport& report) {
  std::vector<char32_t> in_every_font = characters.front();
  for (const std::vector<char32_t>& font : characters) {
    std::vector<char32_t> shared;
    std::set_intersection(in_every_font.begin(), in_every_font.end(), font.begin(), font.end(),
                          std::back_inserter(shared));
    in_every_font = std::move(shared);
  }
  quib::MissingCharacterTally tally(in_every_font);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    report.texts.push_back(quib::platform::PathText(texts[i]));
    tally.StartText(i);
    try {
      quib::ReadTextCharacters(texts[i], tally);
    } catch (const quib::Exception& error) {
      report.text_error = ReportFailure(texts[i], error);
      return;
    }
  }
  const std::vector<quib::MissingCharacter> tallied = tally.Missing();
  std::size_t font = 0;
  for (FontCheck& check : report.fonts) {
    if (check.error) continue;
    const std::vector<char32_t>& has = characters[font++];
    check.missing_counted = true;
    std::copy_if(tallied.begin(), tallied.end(), std::back_inserter(check.missing),
                 [&](const quib::MissingCharacter& missing) {
                   return !std::binary_search(has.begin(), has.end(), missing.character);
                 });
  }
}

bool AllWell(const CheckReport& report) {
  return !report.text_error &&
         std::all_of(report.fonts.begin(), report.fonts.end(), [](const FontCheck& font) {
           return !font.error && font.missing.empty() && font.faults.empty();
         });
}

}  // namespace

int RunCheck(const Request& request) {
  std::optional<std::vector<char32_t>> set;
  std::vector<fs::path> texts;
  try {
    if (!request.font_chars.empty()) set = quib::ParseCharacterSet(request.font_chars);
    texts = CollectTexts(request);
    for (const std::string& font : request.arguments) {
      std::error_code error;
      if (fs::is_directory(quib::platform::PathFromText(font), error)) {
        throw UsageError(font + ": is a folder; check takes each FONT by its name");
      }
    }
  } catch (const quib::InvalidCharacterSet& error) {
    return ReportUsageError("--chars: " + error.Problem());
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  } catch (const quib::Exception& error) {
    ReportFailure({}, error);
    return kExitFailed;
  }

  CheckReport report{.from_set = set.has_value()};
  std::vector<std::vector<char32_t>> characters;  // of each font read, in order
  for (const std::string& argument : request.arguments) {
    std::vector<char32_t> its_characters;
    report.fonts.push_back(CheckFont(quib::platform::PathFromText(argument), its_characters));
    if (!report.fonts.back().error) characters.push_back(std::move(its_characters));
  }
  if (set) {
    std::size_t font = 0;
    for (FontCheck& check : report.fonts) {
      if (check.error) continue;
      check.missing_counted = true;
      check.missing = MissingFromSet(*set, characters[font++]);
    }
  } else if (!texts.empty() && !characters.empty()) {
    CountMissingInTexts(texts, characters, report);
  }

  if (!request.quiet) {
    (request.json ? PrintCheckJson : PrintCheckText)(std::cout, report);
  }
  return ExitStatusOnceFlushed(AllWell(report) ? kExitSuccess : kExitFailed);
}

}  // namespace quibconv
