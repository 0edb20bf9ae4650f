/*
 * Draws a text in one font, or in two for comparison, into one PNG picture. Options and names are
 * checked first, then the text is read, then each font with its texture; a failure at one of these
 * stages returns before the picture is drawn or written. Reading goes through Step, which reports
 * a failure under the name of the file or option concerned, and drawing and writing run as a batch
 * of one under the first font's name. The drawing also yields the characters each font lacks,
 * which are listed last and decide the exit status.
 */
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/character_list.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/output_names.h"
#include "cli/output_plan.h"
#include "containers/texture_picture.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "formats/text/character_names.h"
#include "game_font/bitmap_font.h"
#include "game_font/preview_text.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

using std::filesystem::path;

// What a failure of --text is told under, as a file's is under its name.
const path kTextOption = "--text";

// One font while it is being read. The drawing gets pointers to font and texture, so the object
// must stay in place until the preview is drawn.
struct FontToDraw {
  path file;
  quib::BitmapFont font;
  quib::RgbaPicture texture;
};

// Before anything is read: the picture is named as one, goes into an existing folder and is none
// of the files read, which it would replace with a picture of themselves.
void CheckPicture(const Request& request, const path& picture, const std::vector<FileRead>& read) {
  CheckOutputName(request, picture);
  const path folder = picture.parent_path();
  // A bare name such as a.png has an empty parent path, meaning the current folder, which needs no
  // check.
  if (!folder.empty()) CheckOutputFolder(folder);
  std::error_code error;
  // A name where nothing exists gives false with the error ignored, so a new picture passes.
  if (std::filesystem::is_directory(picture, error)) {
    throw UsageError("-o " + quib::platform::PathText(picture) +
                     ": a folder; preview writes the picture it names");
  }
  CheckWrittenAreNotRead("preview", "-o", picture, {picture}, read);
}

// Runs step under subject's name, as a batch of one prints a failure; returns the exit status.
int Step(const path& subject, const std::function<void()>& step) {
  // The path handed to the batch serves only as the subject of messages: the lambda ignores it,
  // and step captures what it needs.
  return RunBatch({subject},
                  [&step](const path&) {
                    step();
                    return FileOutcome{};
                  },
                  {.quiet = true});
}

// A font's label: its file name as the console shows it, a name that is not UTF-8 escaped.
std::u32string LabelOf(const path& file) {
  // The name goes through the same conversion as the text to draw, which returns lines; they are
  // joined because a label is a single line.
  std::u32string label;
  for (const std::u32string& line : quib::PreviewTextOf(DisplayName(file.filename()))) {
    label += line;
  }
  return label;
}

}  // namespace

std::string ColourText(const std::array<unsigned char, 3>& colour) {
  // Six digits and the terminating zero fit in the eight bytes, as each unsigned char prints as
  // exactly two digits.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour[0], colour[1], colour[2]);
  return text;
}

// An option left empty keeps the default that PreviewOptions starts with.
quib::PreviewOptions PreviewOptionsOf(const Request& request) {
  quib::PreviewOptions options;
  options.boxes = request.preview_boxes;
  if (const std::string& scale = request.preview_scale; !scale.empty()) {
    int value = 0;
    const auto [end, error] = std::from_chars(scale.data(), scale.data() + scale.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "2x"
    // would otherwise read as 2.
    if (error != std::errc{} || end != scale.data() + scale.size() || value < 1 ||
        value > quib::kLargestPreviewScale) {
      throw UsageError("--scale " + scale + " is not a whole number from 1 to " +
                       std::to_string(quib::kLargestPreviewScale));
    }
    options.scale = value;
  }
  if (const std::string& colour = request.preview_background; !colour.empty()) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(colour.data(), colour.data() + colour.size(), value, 16);
    // The length test refuses short forms such as "fff", and the end test refuses six characters
    // that are not all digits, such as "0x6070", where reading stops at the x. No sign is accepted
    // for an unsigned value.
    if (colour.size() != 6 || error != std::errc{} || end != colour.data() + colour.size()) {
      throw UsageError("--background " + colour +
                       " is not a colour RRGGBB of six hexadecimal digits, such as " +
                       ColourText(options.background));
    }
    // Each cast keeps the low eight bits: 606070 gives 0x60, 0x60 and 0x70.
    options.background = {static_cast<unsigned char>(value >> 16),
                          static_cast<unsigned char>(value >> 8),
                          static_cast<unsigned char>(value)};
  }
  return options;
}

// The request must carry a picture path and at least one argument, since both are taken without a
// test.
int RunPreview(const Request& request) {
  const path picture = *request.preview_picture;
  std::vector<path> font_files{quib::platform::PathFromText(request.arguments.front())};
  if (!request.preview_compare.empty()) {
    font_files.push_back(quib::platform::PathFromText(request.preview_compare));
  }
  const std::optional<path> text_file =
      request.preview_text_file.empty()
          ? std::nullopt
          : std::optional(quib::platform::PathFromText(request.preview_text_file));
  // Declared outside the try because the drawing needs it later. What can be refused about the
  // command line is checked inside, before the text or a font is read for drawing.
  quib::PreviewOptions options;
  try {
    options = PreviewOptionsOf(request);
    std::vector<FileRead> read;
    for (std::size_t i = 0; i < font_files.size(); ++i) {
      const std::string font = i == 0 ? "FONT" : "the font of --compare";
      const std::vector<path> files = quib::FilesOfFont(font_files[i]);
      for (std::size_t j = 0; j < files.size(); ++j) {
        // The first path is named as the font itself and the rest as its textures, so a clash with
        // -o says which one it is.
        read.push_back({files[j], j == 0 ? font : "a texture of " + font});
      }
    }
    if (text_file) read.push_back({*text_file, "the text of --text-file"});
    CheckPicture(request, picture, read);
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  }

  std::vector<std::u32string> lines;
  const int text_status = Step(text_file.value_or(kTextOption), [&] {
    lines = text_file ? quib::ReadPreviewTextFile(*text_file)
                      : quib::PreviewTextOf(request.preview_text);
  });
  if (text_status != kExitSuccess) return text_status;

  // Given its full size at once and never grown, so that the pointers taken into its elements
  // below stay valid.
  std::vector<FontToDraw> fonts(font_files.size());
  for (std::size_t i = 0; i < font_files.size(); ++i) {
    FontToDraw& font = fonts[i];
    font.file = font_files[i];
    int status = Step(font.file, [&] { font.font = quib::ReadBitmapFont(font.file); });
    if (status == kExitSuccess) {
      // The texture's path is known only once the font has been read, so this is a separate step,
      // and its failure is told under the texture's name.
      status = Step(font.font.texture_file,
                    [&] { font.texture = quib::ReadBitmapFontTexture(font.font); });
    }
    if (status != kExitSuccess) return status;
  }

  std::vector<quib::PreviewFont> drawn;
  for (const FontToDraw& font : fonts) {
    // Labels tell compared fonts apart; a single font gets an empty one.
    drawn.push_back({&font.font, &font.texture, fonts.size() > 1 ? LabelOf(font.file) : U""});
  }
  // Kept outside the action, as the list of missing characters is needed after the batch has run.
  quib::Preview preview;
  const FileAction draw = [&](const path& font) {
    // Under -n an existing picture is noticed here, before the work of drawing. A file that
    // appears between this test and the writing raises EOutputExists instead, and ends as skipped
    // in the same way.
    if (request.no_clobber && AnyOutputExists({picture})) return FileOutcome{.skipped = true};
    const quib::ExistingTarget existing = ExistingTargetFor(request.no_clobber);
    preview = quib::DrawPreview(lines, drawn, options);
    const quib::InputFile font_input(font);
    try {
      quib::WritePictureFile(preview.picture, picture, {&font_input}, existing);
    } catch (const quib::EOutputExists&) {
      return FileOutcome{.skipped = true};
    }
    return FileOutcome{.written = {picture}};
  };
  const int status = RunBatch(
      {font_files.front()}, draw,
      {.quiet = request.quiet, .verbose = request.verbose, .count_skipped = request.no_clobber});
  // A failed write returns here, so missing characters are listed only after a batch that
  // succeeded. If the picture was skipped before drawing, preview is still empty and the loop
  // finds nothing.
  if (status != kExitSuccess) return status;

  bool lacking = false;
  for (std::size_t i = 0; i < preview.missing.size(); ++i) {
    // missing runs parallel to fonts: entry i belongs to fonts[i].
    if (preview.missing[i].empty()) continue;
    lacking = true;
    std::cerr << "quibconv: " << DisplayName(fonts[i].file) << ": lacks "
              << preview.missing[i].size() << " character"
              << (preview.missing[i].size() == 1 ? "" : "s")
              << " of the text, drawn as boxes: " << CharacterList(preview.missing[i]) << '\n';
  }
  return lacking ? kExitFailed : kExitSuccess;
}

}  // namespace quibconv
