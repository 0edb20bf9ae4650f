#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "cli/console_text.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// The problem, then how to get it right; the form of every usage error, CLI11's own included.
std::string UsageErrorText(const std::string& problem) {
  return "quibconv: " + problem +
         "\nUsage: quibconv {unpack|pack|info|texture} [OPTIONS] [--] FILE...\n"
         "       quibconv make-font FONTFILE -o NAME.quib [OPTIONS]\n"
         "       quibconv add-glyphs GAME --font FONTFILE --chars SET [OPTIONS]\n"
         "Run 'quibconv --help' for every command and option.\n";
}

// The commands, as bits, for what belongs to some of them: an option, an example.
enum Commands : unsigned {
  kUnpack = 1,
  kPack = 2,
  kInfo = 4,
  kTexture = 8,
  kMakeFont = 16,
  kAddGlyphs = 32,
  kAllCommands = 63
};

struct Example {
  unsigned commands;
  const char* command_line;
  const char* what_it_does;
};
constexpr Example kExamples[] = {
    {kUnpack, "quibconv unpack fonts/arial.quib", "writes fonts/arial.xml and fonts/arial.dds"},
    {kPack, "quibconv pack -o out fonts/arial.dds",
     "reads fonts/arial.xml too, writes out/arial.quib"},
    {kUnpack, "quibconv unpack --png fonts/arial.quib",
     "writes fonts/arial.png too, for an editor"},
    {kPack, "quibconv pack --png fonts/arial.png",
     "the edited picture and fonts/arial.xml -> arial.quib"},
    {kTexture, "quibconv texture fonts/arial.dds",
     "writes fonts/arial.png (and a .png back to a .dds)"},
    {kUnpack, "quibconv unpack -r --keep-going fonts",
     "every *.quib below fonts, then \"N converted, M failed\""},
    {kInfo, "quibconv info --json fonts/arial.quib", "the container's values as one JSON document"},
    {kMakeFont,
     "quibconv make-font DejaVuSans.ttf -o fonts/dejavu.quib --size 24 --chars 32-126,160-255",
     "renders the font's glyphs into a new container"},
    {kMakeFont,
     "quibconv make-font DejaVuSans.ttf -o fonts/greek.quib --chars U+0020-U+007E,U+0370-U+03FF",
     "the characters as a Unicode chart writes them"},
    {kAddGlyphs, "quibconv add-glyphs fonts/game.quib --font DejaVuSans.ttf --chars cp1250",
     "adds the letters of Windows-1250 the game's font lacks, in its own size and colour"},
    {kAddGlyphs, "quibconv add-glyphs fonts/game.xml --font wqy-microhei.ttc --chars-from cs.po",
     "the characters a translation uses, into game.xml and game.dds"},
};

// The help's footer for the commands given: their examples, each command line with what it does
// beside it (or below it, when it is too long), and the exit statuses.
std::string HelpFooter(unsigned commands) {
  constexpr std::size_t kIndent = 2;
  constexpr std::size_t kCommandColumns = 41;
  std::string footer = "Examples:\n";
  for (const Example& example : kExamples) {
    if ((example.commands & commands) == 0) continue;
    std::string line = std::string(kIndent, ' ') + example.command_line;
    line.resize(std::max(line.size() + 1, kIndent + kCommandColumns), ' ');
    if (line.size() > kIndent + kCommandColumns) {
      line.back() = '\n';
      line.append(kIndent + kCommandColumns, ' ');
    }
    footer += line + example.what_it_does + "\n";
  }
  return footer +
         "\nExit status: 0 when every file was converted (or read), 1 when one failed, 2 for a "
         "usage error.";
}

// The name of the positional of the commands that take any number of files.
constexpr const char* kFiles = "FILE";

// Positionals as the usage line names them, FILE... or FONTFILE: without CLI11's brackets, as
// none may be left out, and without a type, as each is a path.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_positional() ? "" : CLI::Formatter::make_option_opts(option);
  }
  std::string make_option_usage(const CLI::Option* option) const override {
    const std::string name = option->get_name();
    return name == kFiles ? name + "..." : name;
  }
};

// add-glyphs takes one GAME, a font file and the characters, and make-font's options of size,
// texture, characters and face alone.
void CheckAddGlyphsOptions(const Request& request, bool make_font_only_options) {
  if (request.recursive || request.picture || request.keep_going || request.json) {
    throw UsageError("-r, --png, --keep-going and --json do not apply to add-glyphs");
  }
  if (make_font_only_options || !request.font_padding.empty() || !request.font_spacing.empty() ||
      !request.font_like.empty() || request.unpacked) {
    throw UsageError("--padding, --spacing, --like and --unpacked apply to make-font only");
  }
  if (request.arguments.size() != 1) throw UsageError("add-glyphs takes one GAME");
  if (request.glyph_font.empty()) {
    throw UsageError("add-glyphs draws the letters from --font FONTFILE, which is missing");
  }
  if (request.font_chars.empty() && request.chars_from.empty()) {
    throw UsageError("add-glyphs adds the characters of --chars SET or --chars-from FILE...");
  }
}

// Options that belong to some commands only are accepted anywhere on the line, so that one help
// page lists them all; this refuses them where they mean nothing.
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
  if ((request.command == Command::kInfo || request.command == Command::kTexture) &&
      request.picture) {
    throw UsageError("--png applies to unpack and pack");
  }
  if (request.command == Command::kTexture && request.recursive) {
    throw UsageError("-r, --recursive applies to unpack, pack and info; texture takes files");
  }
  if (request.command != Command::kInfo && request.json) {
    throw UsageError("--json applies to info only");
  }
  const bool shared_font_options = !request.font_size.empty() || !request.font_texture.empty() ||
                                   !request.font_chars.empty() || !request.font_face.empty();
  const bool font_options = shared_font_options || !request.font_padding.empty() ||
                            !request.font_spacing.empty() || !request.font_like.empty() ||
                            request.unpacked;
  if (request.command == Command::kAddGlyphs) {
    CheckAddGlyphsOptions(request, font_options && !shared_font_options);
    return;
  }
  if (!request.glyph_font.empty() || !request.chars_from.empty() || request.dry_run) {
    throw UsageError("--font, --chars-from and --dry-run apply to add-glyphs only");
  }
  if (request.command != Command::kMakeFont && font_options) {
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
  if (request.command == Command::kMakeFont && !request.font_container) {
    throw UsageError("make-font writes the container named by -o NAME.quib, which is missing");
  }
  if (request.command == Command::kMakeFont && request.arguments.size() != 1) {
    throw UsageError("make-font takes one FONTFILE");
  }
}

constexpr const char* kCommandNames = "unpack, pack, info, texture, make-font and add-glyphs";

// What the parser could not place: an unknown option or command, or no command at all.
std::optional<std::string> ProblemWithWhatIsLeft(const std::vector<std::string>& left,
                                                 const std::vector<CLI::App*>& commands) {
  if (!left.empty() && left.front().starts_with('-')) {
    return "unknown option " + left.front() + " (a FILE that begins with '-' goes after --)";
  }
  if (!left.empty()) {
    return "unknown command " + left.front() + "; the commands are " + kCommandNames;
  }
  if (commands.empty()) {
    return std::string("no command given; the commands are ") + kCommandNames;
  }
  return std::nullopt;
}

// The commands and options, bound to where CLI11 leaves what it parses: the options straight in
// the request, each command's files in a list of its own.
struct CommandLineGrammar {
  struct CommandFiles {
    Command command;
    CLI::App* app;
    std::vector<std::string> files;
  };

  CLI::App app{"Converts bitmap fonts between NAME.xml + NAME.dds and one NAME.quib container.",
               "quibconv"};
  Request request;
  std::string output_folder;
  std::vector<CLI::Option*> output_folder_options;
  // Options that take a value, with where it goes: given empty (an unset shell variable, say),
  // one is refused rather than read as not given.
  std::vector<std::pair<CLI::Option*, const std::string*>> valued_options;
  std::array<CommandFiles, 6> commands{{{Command::kUnpack, nullptr, {}},
                                        {Command::kPack, nullptr, {}},
                                        {Command::kInfo, nullptr, {}},
                                        {Command::kTexture, nullptr, {}},
                                        {Command::kMakeFont, nullptr, {}},
                                        {Command::kAddGlyphs, nullptr, {}}}};

  CommandLineGrammar() {
    app.set_version_flag("--version", "quibconv " QUIB_VERSION);
    // On Windows CLI11 would take "/name" for an option, but there it is a path from the drive's
    // root; the options all start with "-".
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);
    app.fallthrough();   // the options below may follow the command
    app.allow_extras();  // left over for ProblemWithWhatIsLeft, whose messages say more
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(24);
    app.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return UsageErrorText(error.what()); });

    AddOptions(app, kAllCommands);
    app.footer(HelpFooter(kAllCommands));
    AddCommand(0, "unpack", "Unpack each container NAME.quib into NAME.xml and NAME.dds", kFiles,
               "Containers to unpack");
    AddCommand(1, "pack", "Pack each texture NAME.dds, with NAME.xml beside it, into NAME.quib",
               kFiles, "Textures to pack");
    AddCommand(2, "info", "Show what each container NAME.quib holds; writes nothing", kFiles,
               "Containers to read");
    AddCommand(3, "texture",
               "Each texture NAME.dds -> picture NAME.png, each NAME.png -> DXT5 NAME.dds", kFiles,
               "Textures and pictures to convert");
    AddCommand(
        4, "make-font",
        "Render the glyphs of a TrueType or OpenType FONTFILE into the container -o NAME.quib",
        "FONTFILE", "The font file: TrueType, OpenType or a collection of them (.ttc)");
    AddCommand(5, "add-glyphs",
               "Add the characters a game's font lacks, drawn from a font file in its size and "
               "colour, keeping every glyph and value it had",
               "GAME", "The game's font: a container NAME.quib or a descriptor NAME.xml");
  }

  static constexpr unsigned kWriting = kUnpack | kPack | kTexture | kMakeFont | kAddGlyphs;
  static constexpr unsigned kFonts = kUnpack | kPack;

  // The options that the commands in `commands` take, bound to the request. Every option is
  // on the main line, so that it may stand before the command, and on each command that takes
  // it, so that the command's help lists exactly its own, described for it alone.
  void AddOptions(CLI::App& to, unsigned commands) {
    const auto takes = [commands](unsigned wanted) { return (commands & wanted) != 0; };
    // The main line's text, which says which commands take the option, or the command's own.
    const bool main_line = commands == kAllCommands;
    const auto text = [main_line](const char* on_main_line, const char* own) {
      return main_line ? on_main_line : own;
    };
    if (takes(kWriting)) {
      const bool font_only = commands == kMakeFont;
      const bool glyphs_only = commands == kAddGlyphs;
      output_folder_options.push_back(
          to.add_option(
                "-o,--output-dir", output_folder,
                text("unpack, pack, texture: write the outputs into the folder DIR; "
                     "make-font: the container NAME.quib to write; add-glyphs: the font to write "
                     "in GAME's form instead of replacing GAME",
                     font_only     ? "The container NAME.quib to write"
                     : glyphs_only ? "Write the font here, in GAME's form (NAME.quib, or NAME.xml "
                                     "with its texture beside it), instead of replacing GAME"
                                   : "Write the outputs into the folder DIR, which must exist"))
              ->type_name(font_only     ? "NAME.quib"
                          : glyphs_only ? "OUT"
                                        : "DIR"));
      valued_options.emplace_back(output_folder_options.back(), &output_folder);
    }
    if (takes(kFonts | kInfo)) {
      to.add_flag("-r,--recursive", request.recursive,
                  text("A folder stands for every *.quib (unpack, info) or *.dds (pack) below it",
                       commands == kPack ? "A folder stands for every *.dds below it (with --png, "
                                           "every *.png)"
                                         : "A folder stands for every *.quib below it"));
    }
    if (takes(kAllCommands & ~kMakeFont & ~kAddGlyphs)) {
      to.add_flag(
          "--keep-going", request.keep_going,
          text("Go on after a failure; end with \"N converted, M failed\"",
               commands == kInfo ? "Go on after a failure; end with \"N read, M failed\""
                                 : "Go on after a failure; end with \"N converted, M failed\""));
    }
    if (takes(kWriting)) {
      to.add_flag("-n,--no-clobber", request.no_clobber,
                  text("unpack, pack, texture, make-font, add-glyphs: skip a file whose outputs "
                       "exist (counted in the summary)",
                       "Skip a file whose outputs exist (counted in the summary)"));
      to.add_flag("-v,--verbose", request.verbose,
                  text("unpack, pack, texture, make-font, add-glyphs: print each file written",
                       "Print each file written"));
    }
    if (takes(kFonts)) {
      to.add_flag("--png", request.picture,
                  text("unpack: write NAME.png too; pack: each FILE is a NAME.png (-r takes *.png)",
                       commands == kUnpack
                           ? "Write NAME.png too, the texture as a picture for an editor"
                           : "Each FILE is a picture NAME.png to pack in place of a texture"));
    }
    to.add_flag("-q,--quiet", request.quiet,
                text("Print nothing but errors (info: and the values)",
                     commands == kInfo ? "Print nothing but errors and the values"
                     : commands == kMakeFont || commands == kAddGlyphs
                         ? "Print nothing but errors and warnings"
                         : "Print nothing but errors"));
    if (takes(kInfo)) {
      to.add_flag("--json", request.json,
                  text("info: print the values as one JSON document",
                       "Print the values as one JSON document"));
    }
    if (takes(kMakeFont | kAddGlyphs)) {
      const bool glyphs = commands == kAddGlyphs;
      const auto capitalised = [](std::string help) {
        help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        return help;
      };
      // An option of one command: on the main line, the command's name before its text.
      const auto own = [&](const char* command, const std::string& help) {
        return main_line ? std::string(command) + ": " + help : capitalised(help);
      };
      // An option of both: on the main line both texts, each after its command's name.
      const auto shared = [&](const char* make_font, const char* add_glyphs) {
        if (main_line && std::string_view(make_font) == add_glyphs) {
          return std::string("make-font, add-glyphs: ") + make_font;
        }
        if (main_line) {
          return std::string("make-font: ") + make_font + "; add-glyphs: " + add_glyphs;
        }
        return capitalised(glyphs ? add_glyphs : make_font);
      };
      const auto add_valued = [&](const char* name, std::string& value, const std::string& help,
                                  const char* type) {
        valued_options.emplace_back(to.add_option(name, value, help)->type_name(type), &value);
      };
      add_valued("--size", request.font_size,
                 shared("the glyphs' size in pixels (32)",
                        "the size in pixels to draw the letters at (the one at which the font's "
                        "cap height, or x-height for small letters alone, is the game's)"),
                 "PX");
      add_valued("--texture", request.font_texture,
                 shared("the texture's size, each side a multiple of 4, or auto, the smallest of "
                        "powers of two that holds the glyphs (auto)",
                        "the texture's size when the letters do not fit in the game's, each side "
                        "a multiple of 4 and at least the game's (grown height first, as the "
                        "game's kind of size)"),
                 "WxH");
      add_valued("--chars", request.font_chars,
                 shared("the characters, codes and ranges such as 32-126,160-255, in decimal or "
                        "in hex as U+4E00-U+9FFF or 0x4E00-0x9FFF, or cp1250 for every character "
                        "of Windows-1250 (cp1250)",
                        "the characters to add, written as for make-font; those the game has are "
                        "left alone"),
                 "SET");
      if (!glyphs) {
        add_valued("--padding", request.font_padding,
                   own("make-font", "transparent pixels around each glyph in its rectangle (0)"),
                   "N");
        add_valued("--spacing", request.font_spacing,
                   own("make-font", "pixels at least between two rectangles (1)"), "N");
        add_valued("--like", request.font_like,
                   own("make-font",
                       "take the values a font file cannot know from the container this font "
                       "replaces, and by default its size, texture size and characters"),
                   "OLD.quib");
      }
      add_valued("--face", request.font_face,
                 shared("the face of a font collection (.ttc) to draw, from 0 (0)",
                        "the face of a font collection (.ttc) to draw, from 0 (0)"),
                 "N");
      if (!glyphs) {
        to.add_flag("--unpacked", request.unpacked,
                    own("make-font",
                        "write NAME.xml, NAME.dds and NAME.png beside NAME.quib "
                        "instead"));
      }
      if (takes(kAddGlyphs)) {
        add_valued("--font", request.glyph_font,
                   own("add-glyphs", "the TrueType or OpenType file to draw the letters from"),
                   "FONTFILE");
        to.add_option("--chars-from", request.chars_from,
                      own("add-glyphs",
                          "the characters the texts use (UTF-8 or UTF-16 with its mark; a .po "
                          "file's translations), with those of --chars"))
            ->type_name("FILE");
        to.add_flag("--dry-run", request.dry_run,
                    own("add-glyphs",
                        "say what would be added, at what size and where, and whether the "
                        "texture must grow; write nothing"));
      }
    }
  }
  CommandLineGrammar(const CommandLineGrammar&) = delete;  // CLI11 holds pointers into it
  CommandLineGrammar& operator=(const CommandLineGrammar&) = delete;

  void AddCommand(std::size_t index, const char* name, const char* description,
                  const char* files_name, const char* files_description) {
    CommandFiles& command = commands[index];
    command.app = app.add_subcommand(name, description);
    command.app->add_option(files_name, command.files, files_description);
    AddOptions(*command.app, 1u << index);
    command.app->footer(HelpFooter(1u << index));
  }

  // The request the parsed words make, with files_after (the words after "--") as more files.
  // Throws UsageError for what cannot run.
  Request TakeRequest(const std::vector<std::string>& files_after) {
    if (const auto problem = ProblemWithWhatIsLeft(app.remaining(), app.get_subcommands())) {
      throw UsageError(*problem);
    }
    for (CommandFiles& command : commands) {
      if (!command.app || !command.app->parsed()) continue;  // a command this build lacks
      request.command = command.command;
      request.arguments = std::move(command.files);
    }
    request.arguments.insert(request.arguments.end(), files_after.begin(), files_after.end());
    const auto given = [](const CLI::Option* option) { return option->count() > 0; };
    for (const auto& [option, value] : valued_options) {
      if (given(option) && value->empty()) {
        throw UsageError(option->get_name(false, true) + " is given an empty value");
      }
    }
    if (std::any_of(output_folder_options.begin(), output_folder_options.end(), given)) {
      const bool font =
          request.command == Command::kMakeFont || request.command == Command::kAddGlyphs;
      (font ? request.font_container : request.output_folder) =
          quib::platform::PathFromText(output_folder);
    }
    if (request.arguments.empty()) throw UsageError("no FILE given");
    CheckOptionsFitCommand(request);
    return std::move(request);
  }
};

struct WordsAndFiles {
  std::vector<std::string> words;  // for CLI11, last first, as it takes them
  std::vector<std::string> files;  // after the first "--"
};

// Everything after the first "--" is a FILE. Split here rather than in CLI11, which takes "--"
// for the end of a list once a FILE has come before it.
WordsAndFiles SplitAtDoubleDash(std::vector<std::string> words) {
  const auto double_dash = std::find(words.begin(), words.end(), "--");
  std::vector<std::string> files(double_dash == words.end() ? double_dash : double_dash + 1,
                                 words.end());
  words.erase(double_dash, words.end());
  std::reverse(words.begin(), words.end());
  return {std::move(words), std::move(files)};
}

}  // namespace

int ReportUsageError(const std::string& problem) {
  std::cerr << UsageErrorText(EscapedText(problem));
  return kExitUsage;
}

ParsedCommandLine ParseCommandLine(std::vector<std::string> arguments) {
  CommandLineGrammar grammar;
  WordsAndFiles split = SplitAtDoubleDash(std::move(arguments));
  try {
    grammar.app.parse(split.words);
  } catch (const CLI::ParseError& error) {
    const int status = grammar.app.exit(error);
    return {std::nullopt, status == 0 ? kExitSuccess : kExitUsage};
  }
  try {
    return {grammar.TakeRequest(split.files), kExitSuccess};
  } catch (const UsageError& error) {
    return {std::nullopt, ReportUsageError(error.what())};
  }
}

}  // namespace quibconv
