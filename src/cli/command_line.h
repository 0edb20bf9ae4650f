#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quibconv {

// quibconv's exit statuses, which scripts test.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a file could not be converted or read
inline constexpr int kExitUsage = 2;   // the command line cannot run as given

enum class Command { kUnpack, kPack, kInfo, kTexture, kMakeFont, kCheck, kPreview, kAddGlyphs };

// What the user asked for, once the command line has been parsed and its options checked
// against the command.
struct Request {
  Command command = Command::kUnpack;
  std::vector<std::string> arguments;                   // files, and folders with recursive
  std::optional<std::filesystem::path> output_folder;   // -o: where the outputs go
  std::optional<std::filesystem::path> font_container;  // make-font, add-glyphs -o: the output
  bool recursive = false;
  bool keep_going = false;
  bool quiet = false;
  bool json = false;
  bool no_clobber = false;  // skip a file whose outputs exist
  bool verbose = false;     // print each file written
  bool picture = false;     // unpack also writes NAME.png; pack reads NAME.png for the texture
  // make-font: the options as given, checked but not yet interpreted (commands.h).
  std::string font_size, font_texture, font_chars, font_padding, font_spacing, font_like, font_face;
  bool unpacked = false;  // make-font: NAME.xml, NAME.dds and NAME.png instead of NAME.quib
  // check --text: texts, and folders with recursive; preview --text: the one text to draw
  std::vector<std::string> texts;
  std::vector<std::string> chars_from;  // make-font, add-glyphs --chars-from: texts to take from
  // The style of drawn letters, as given (style_options.h); match_style: the --like font's.
  std::string style_outline, style_outline_colour, style_shadow, style_bold;
  bool match_style = false;
  // preview: -o, the picture to write, and the options as given (commands.h).
  std::optional<std::filesystem::path> preview_picture;
  std::string preview_text, preview_text_file, preview_scale, preview_compare, preview_background;
  bool preview_boxes = false;
  // add-glyphs (commands.h); --size, --texture, --chars and --face as make-font's.
  std::string glyph_font;  // --font FONTFILE
  bool dry_run = false;
  bool no_compose = false;                  // --no-compose: every letter drawn from the font file
  std::string glyph_replace;                // --replace SET
  std::vector<std::string> glyph_pictures;  // each --glyph, as given (glyph_option.h)
};

// The request to run, or, when parsing already ended the run (help, version, a usage error that
// has been reported), the exit status.
struct ParsedCommandLine {
  std::optional<Request> request;
  int exit_status = 0;
};

// arguments: the words after the program's name, as UTF-8 (platform::Utf8Arguments).
ParsedCommandLine ParseCommandLine(std::vector<std::string> arguments);

// A command line that cannot run as given; found before any file is touched.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Prints the problem and the usage line on stderr; returns the usage exit status.
int ReportUsageError(const std::string& problem);

// An option's whole number from first to last, all of the text; none for anything else.
std::optional<long> ReadWholeNumber(std::string_view text, long first, long last);

}  // namespace quibconv
