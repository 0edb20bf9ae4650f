/*
 * Renders a font file into a game font by refining one FontAtlasOptions in stages. The command
 * line fills it first, the texts of --chars-from then widen its characters, and the container of
 * --like last supplies what neither gave. Each stage overwrites what an earlier one left, so their
 * order matters. Usage errors end the run before any text or font is read, and the later stages go
 * through RunBatch, whose exit status stops the run when it is not success. MakeFontFile then gets
 * the finished options, and the result is reported from what it returns.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/output_names.h"
#include "cli/output_plan.h"
#include "cli/style_options.h"
#include "errors/errors.h"
#include "files/output_file.h"
#include "formats/text/character_set.h"
#include "game_font/characters_in_texts.h"
#include "glyphs/messages.h"
#include "glyphs/style_estimate.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// Bounds both --padding and --spacing. Margin builds its message from this value, but the comment
// in make_font_command.h states 256 by hand.
constexpr std::uint32_t kLargestMargin = 256;
// Far beyond any collection of fonts.
constexpr long kLargestFace = 65535;

// Reads one optional margin; the option's name is passed in only for the message. An option that
// was not given keeps the fallback. For --padding, "12" gives 12, while "300" is refused as not a
// whole number from 0 to 256. The range check comes before the cast, so no negative number is
// turned into a huge unsigned one.
std::uint32_t Margin(const std::string& text, const char* option, std::uint32_t fallback) {
  if (text.empty()) return fallback;
  const auto value = ReadWholeNumber(text, 0, kLargestMargin);
  if (!value) {
    throw UsageError(std::string(option) + " " + text + " is not a whole number from 0 to " +
                     std::to_string(kLargestMargin));
  }
  return static_cast<std::uint32_t>(*value);
}

// What --size, --texture and --chars did not give, from the font to replace: its size, its
// texture's size (when it has one), its characters. Throws Exception when the container holds
// more characters than a set may.
void TakeWhatWasNotGiven(const Request& request, const quib::FontToReplace& like,
                         quib::FontAtlasOptions& options) {
  // The request's text is tested, not the value in options: by now options holds defaults that
  // look the same as values the user typed.
  if (request.font_size.empty()) options.pixel_size = like.size.size;
  // "--texture auto" counts as given here, so it keeps the atlas's own choice of size even beside
  // --like. Sides of zero or less are passed over, since the cast would make a negative one
  // enormous.
  if (request.font_texture.empty() && like.texture.scaleW > 0 && like.texture.scaleH > 0) {
    options.texture_width = static_cast<std::uint32_t>(like.texture.scaleW);
    options.texture_height = static_cast<std::uint32_t>(like.texture.scaleH);
  }
  // Either option is enough to keep the characters collected so far. With neither, options still
  // holds the default set, which the old font's characters replace.
  if (request.font_chars.empty() && request.chars_from.empty()) {
    // Thrown while the --like container is being read, so the fault is reported under that
    // container's name and not the font file's.
    if (like.characters.size() > quib::kLargestCharacterSet) {
      throw quib::Exception(quib::ContainerHasTooManyCharactersMessage(like.characters.size(),
                                                                       quib::kLargestCharacterSet));
    }
    options.characters = like.characters;
  }
}

// Before anything is drawn: -o names what is written, in an existing folder, and none of the
// files written (the unpacked font's three among them) is the font file or a text read for its
// characters. The --like container is read whole before anything is written, and is the very
// one meant to be replaced.
void CheckOutputs(const Request& request, const std::filesystem::path& font,
                  const std::vector<std::filesystem::path>& outputs) {
  const std::filesystem::path& output = *request.font_container;
  const std::filesystem::path folder = output.parent_path();
  // A bare "NAME.quib" has an empty parent path, which means the current folder, so there is
  // nothing to check.
  if (!folder.empty()) CheckOutputFolder(folder);
  for (const std::filesystem::path& written : outputs) {
    // The error code keeps is_directory from throwing. An output that does not exist yet gives
    // false and passes.
    std::error_code error;
    if (std::filesystem::is_directory(written, error)) {
      throw UsageError("-o " + quib::platform::PathText(written) +
                       ": a folder; make-font writes the file it names");
    }
  }
  // Comes after the folder test, so that a folder given to -o is called a folder and not a wrong
  // extension.
  CheckOutputName(request, output);
  std::vector<FileRead> read{{font, "the font file"}};
  for (const std::string& text : request.chars_from) {
    read.push_back({quib::platform::PathFromText(text), "a text of --chars-from"});
  }
  CheckWrittenAreNotRead("make-font", "-o", output, outputs, read);
}

// Characters for the report: U+0102 and so on, at most `shown` of them.
std::string CodeList(const std::vector<char32_t>& characters, std::size_t shown) {
  std::string list;
  for (std::size_t i = 0; i < characters.size() && i < shown; ++i) {
    // The longest code a 32-bit value can give, " U+FFFFFFFF", takes 12 bytes with its terminator.
    // The leading space separates the codes and also sets the first one off from the colon before
    // the list.
    char code[16];
    std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(characters[i]));
    list += code;
  }
  if (characters.size() > shown) list += " ...";
  return list;
}

// Adds the characters the texts of --chars-from use to those of --chars, each text's fault
// reported as check reports it. Returns the exit status.
int AddCharactersFromTexts(const Request& request, quib::FontAtlasOptions& options) {
  // One set gathers the characters of all the texts, so a character used in several of them counts
  // once.
  quib::CharactersUsed used;
  std::vector<std::filesystem::path> texts;
  for (const std::string& text : request.chars_from) {
    texts.push_back(quib::platform::PathFromText(text));
  }
  const FileAction read = [&](const std::filesystem::path& text) {
    quib::ReadTextCharacters(text, used);
    return FileOutcome{};
  };
  const int status = RunBatch(texts, read, {.quiet = true});
  // A text that failed ends the command here, before the characters gathered so far reach options.
  if (status != kExitSuccess) return status;
  std::vector<char32_t> characters;
  const std::vector<char32_t> from_texts = used.Sorted();
  // Both ranges must be in ascending order for set_union, which writes a character found in both
  // once: U+0041 U+0042 with U+0042 U+0043 gives three characters, not four.
  std::set_union(options.characters.begin(), options.characters.end(), from_texts.begin(),
                 from_texts.end(), std::back_inserter(characters));
  // The limit is applied to the union, because two sets that are each within it can exceed it
  // together. An empty union means that neither the texts nor --chars gave a character to draw.
  if (characters.empty() || characters.size() > quib::kLargestCharacterSet) {
    std::cerr << "quibconv: make-font: the texts"
              << (request.font_chars.empty() ? "" : " and --chars") << " ask for "
              << characters.size() << " characters to draw, and a font is made for 1 to "
              << quib::kLargestCharacterSet << '\n';
    return kExitFailed;
  }
  options.characters = std::move(characters);
  return kExitSuccess;
}

}  // namespace

// Reads only the request and opens no file. An option left out keeps the value FontAtlasOptions
// starts with, except the characters, which get a default set of their own here.
quib::FontAtlasOptions MakeFontOptionsOf(const Request& request) {
  quib::FontAtlasOptions options;
  if (!request.font_size.empty()) {
    const auto size = ReadWholeNumber(request.font_size, 1, quib::kLargestPixelSize);
    if (!size) {
      throw UsageError("--size " + request.font_size +
                       " is not a whole number of pixels from 1 to " +
                       std::to_string(quib::kLargestPixelSize));
    }
    options.pixel_size = static_cast<int>(*size);
  }
  const std::string& texture = request.font_texture;
  // Both an absent option and "auto" leave the texture's sides as FontAtlasOptions starts them.
  if (!texture.empty() && texture != "auto") {
    const std::size_t x = texture.find('x');
    const auto width = ReadWholeNumber(texture.substr(0, x), 4, quib::kLargestPictureSide);
    // Without an "x", find gives npos and npos + 1 wraps to 0, so substr would read the whole text
    // again and "512" would pass as 512x512. The test for npos makes it an error instead.
    const auto height = x == std::string::npos
                            ? std::nullopt
                            : ReadWholeNumber(texture.substr(x + 1), 4, quib::kLargestPictureSide);
    // "512x256" passes; "510x256" is refused, since 510 leaves 2 when divided by 4. The message
    // writes the upper bound out as 16384, so it has to change together with kLargestPictureSide.
    if (!width || !height || *width % 4 != 0 || *height % 4 != 0) {
      throw UsageError("--texture " + texture +
                       " is neither auto nor WxH with each side a multiple of 4 from 4 to 16384");
    }
    options.texture_width = static_cast<std::uint32_t>(*width);
    options.texture_height = static_cast<std::uint32_t>(*height);
  }
  // Characters taken from texts replace the default set; --chars adds to them.
  const std::string_view fallback = request.chars_from.empty() ? "cp1250" : "";
  try {
    // With --chars-from and no --chars there is nothing to parse, and AddCharactersFromTexts
    // supplies the set.
    if (!request.font_chars.empty() || !fallback.empty()) {
      options.characters =
          quib::ParseCharacterSet(request.font_chars.empty() ? fallback : request.font_chars);
    }
  } catch (const quib::InvalidCharacterSet& error) {
    throw UsageError("--chars: " + error.Problem());
  }
  // The current value is passed as the fallback, so the defaults stay defined in FontAtlasOptions
  // alone.
  options.padding = Margin(request.font_padding, "--padding", options.padding);
  options.spacing = Margin(request.font_spacing, "--spacing", options.spacing);
  if (!request.font_face.empty()) {
    const auto face = ReadWholeNumber(request.font_face, 0, kLargestFace);
    if (!face) {
      throw UsageError("--face " + request.font_face + " is not a whole number from 0 to " +
                       std::to_string(kLargestFace));
    }
    options.face = static_cast<unsigned>(*face);
  }
  return options;
}

int RunMakeFont(const Request& request) {
  quib::FontAtlasOptions options;
  // Taking the first argument and dereferencing font_container both rely on
  // CheckOptionsFitCommand, which refuses make-font without exactly one argument or without -o.
  const std::filesystem::path font = quib::platform::PathFromText(request.arguments.front());
  const std::filesystem::path container = *request.font_container;
  // Worked out from the name alone, before the name is checked: "-o NAME.txt" gives a list too,
  // and CheckOutputs then refuses it.
  const std::vector<std::filesystem::path> outputs = FilesWritten(FormWritten(request), container);
  StyleOptions style;
  try {
    options = MakeFontOptionsOf(request);
    style = StyleOptionsOf(request);
    options.style = StyleFrom(style);
    CheckOutputs(request, font, outputs);
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  }
  // Has to come after MakeFontOptionsOf, because the characters of --chars are already in options
  // and the texts are merged into them.
  if (!request.chars_from.empty()) {
    const int status = AddCharactersFromTexts(request, options);
    if (status != kExitSuccess) return status;
  }
  // The container to replace is read first, and its faults are its own.
  std::optional<quib::FontToReplace> like;
  if (!request.font_like.empty()) {
    // Fills like and options by reference. Running it as a batch of one file turns a fault in the
    // container into an exit status under that file's name.
    const FileAction read_like = [&](const std::filesystem::path& file) {
      like = quib::ReadFontToReplace(file);
      TakeWhatWasNotGiven(request, *like, options);
      if (request.match_style) {
        const quib::BitmapFont old_font = quib::ReadBitmapFont(file);
        const quib::GlyphStyle found =
            quib::EstimateStyle(old_font, quib::ReadBitmapFontTexture(old_font));
        if (!request.quiet) std::cout << DisplayName(file) << ": " << StyleText(found) << '\n';
        // Replaces the style set earlier from the options alone with one made from the same
        // options and the estimate.
        options.style = StyleFrom(style, found);
      }
      return FileOutcome{};
    };
    const int status =
        RunBatch({quib::platform::PathFromText(request.font_like)}, read_like, {.quiet = true});
    if (status != 0) return status;
  }
  const FileAction make = [&](const std::filesystem::path& file) {
    // Checked before the conversion, as the other commands do.
    if (request.no_clobber && AnyOutputExists(outputs)) return FileOutcome{.skipped = true};
    const quib::ExistingTarget existing = ExistingTargetFor(request.no_clobber);
    quib::MadeFont made;
    // An output that appears after the check above surfaces as EOutputExists, and the font then
    // counts as skipped instead of failed.
    try {
      // The pointer refers to like in the enclosing function, which outlives the batch; null means
      // that no container was given to replace.
      made = quib::MakeFontFile(file, container, options, request.unpacked, like ? &*like : nullptr,
                                existing);
    } catch (const quib::EOutputExists&) {
      return FileOutcome{.skipped = true};
    }
    // The warnings go to standard error even when the request is quiet; only the summary further
    // down is held back by it.
    if (!made.kerning_read) {
      std::cerr << "quibconv: warning: " << DisplayName(file)
                << " is not a TrueType or OpenType font: its kerning is not read, so the font "
                   "has no kerning pairs\n";
    }
    if (!made.missing.empty()) {
      std::cerr << "quibconv: warning: " << DisplayName(file) << " lacks " << made.missing.size()
                << " of the " << options.characters.size()
                << " characters asked for, left out:" << CodeList(made.missing, 32) << '\n';
    }
    if (!request.quiet) {
      // Adding half the area before dividing rounds to the nearest percent. For a 256 x 256
      // texture with 50200 pixels covered, (5020000 + 32768) / 65536 gives 77, where plain
      // division would give 76.
      const std::uint64_t area = std::uint64_t{made.texture_width} * made.texture_height;
      std::cout << DisplayName(container) << ": ";
      // Faces count from 0, so a file of three faces made with --face 1 prints "face 1 of 3 (0 to
      // 2)".
      if (made.face_count > 1) {
        std::cout << "face " << options.face << " of " << made.face_count << " (0 to "
                  << made.face_count - 1 << "), ";
      }
      std::cout << made.glyph_count << " glyphs, " << made.kerning_count
                << " kerning pairs, texture " << made.texture_width << " x " << made.texture_height
                << ", " << (made.covered_pixels * 100 + area / 2) / area
                << "% of it covered by glyph rectangles\n";
    }
    return FileOutcome{.written = outputs};
  };
  return RunBatch({font}, make,
                  {.keep_going = request.keep_going,
                   .quiet = request.quiet,
                   .verbose = request.verbose,
                   .count_skipped = request.no_clobber});
}

}  // namespace quibconv
