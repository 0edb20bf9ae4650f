/*
 * Turns the words of a command line into a Request, or into an exit status when there is nothing
 * to run. ParseCommandLine splits off the words after "--", lets CLI11 parse the rest into a
 * CommandLineGrammar, and has TakeRequest add those words back as files and check the result. The
 * grammar gives CLI11 pointers to its own members, so it must stay in place from its construction
 * until the request is taken. Most options are registered twice, on the main line and on each
 * command that takes them, and both registrations write to the same variable.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/glyph_option.h"
#include "cli/option_rules.h"
#include "cli/text_files.h"
#include "game_font/preview_drawing.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// What the parser could not place: an unknown option or command, or no command at all.
std::optional<std::string> ProblemWithWhatIsLeft(const std::vector<std::string>& left,
                                                 const std::vector<CLI::App*>& commands) {
  // Looked at before the command words, since a leftover beginning with "-" is better explained as
  // an option than as an unknown command. Only the first leftover is named.
  if (!left.empty() && left.front().starts_with('-')) {
    return "unknown option " + left.front() + " (a FILE that begins with '-' goes after --)";
  }
  if (!left.empty()) {
    return "unknown command " + left.front() + "; the commands are " + kCommandNames;
  }
  // Reached with nothing left over, as when the line is empty or holds only known options such as
  // --json.
  if (commands.empty()) {
    return std::string("no command given; the commands are ") + kCommandNames;
  }
  return std::nullopt;
}

// The commands and options, bound to where CLI11 leaves what it parses: the options straight in
// the request, each command's files in a list of its own.
struct CommandLineGrammar {
  // CLI11 writes the positionals straight into files through a reference, so an element may not
  // move once its command is added; a fixed array guarantees that, where a growing vector would
  // not.
  struct CommandFiles {
    Command command;
    CLI::App* app;
    std::vector<std::string> files;
  };

  // Kept under its own type, since AddCommand calls NameAsList, which CLI11's base formatter does
  // not have.
  std::shared_ptr<HelpFormatter> formatter = std::make_shared<HelpFormatter>();
  CLI::App app{"Converts bitmap fonts between NAME.xml + NAME.dds and one NAME.quib container.",
               "quibconv"};
  Request request;
  std::string output_folder;
  // Holds one -o for the main line and one for each command that writes, all filling
  // output_folder; TakeRequest asks whether any of them was given.
  std::vector<CLI::Option*> output_folder_options;
  // Options that take a value, with where it goes: given empty (an unset shell variable, say),
  // one is refused rather than read as not given.
  std::vector<std::pair<CLI::Option*, const std::string*>> valued_options;
  // An element's position is tied to its bit in Commands: AddCommand computes the bit as 1 <<
  // index, so index 4 gives 16, kMakeFont. A new command needs the same place here, in Commands
  // and in its AddCommand call, or it gets another command's options and examples.
  std::array<CommandFiles, 8> commands{{{Command::kUnpack, nullptr, {}},
                                        {Command::kPack, nullptr, {}},
                                        {Command::kInfo, nullptr, {}},
                                        {Command::kTexture, nullptr, {}},
                                        {Command::kMakeFont, nullptr, {}},
                                        {Command::kCheck, nullptr, {}},
                                        {Command::kPreview, nullptr, {}},
                                        {Command::kAddGlyphs, nullptr, {}}}};

  CommandLineGrammar() {
    app.set_version_flag("--version", "quibconv " QUIB_VERSION);
    // On Windows CLI11 would take "/name" for an option, but there it is a path from the drive's
    // root; the options all start with "-".
    app.allow_windows_style_options(false);
    // No command at all is let through here so that ProblemWithWhatIsLeft can report it with the
    // list of commands. CLI11 copies settings such as the fallthrough, the extras and the
    // formatter into a subcommand when it is created, so these calls must come before the first
    // AddCommand.
    app.require_subcommand(0, 1);
    app.fallthrough();   // the options below may follow the command
    app.allow_extras();  // left over for ProblemWithWhatIsLeft, whose messages say more
    app.formatter(formatter);
    app.get_formatter()->column_width(24);
    app.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return UsageErrorText(error.what()); });

    // The full mask stands for the main line: AddOptions recognises it by comparing with
    // kAllCommands and then uses the texts that name the commands.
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
        "FONTFILE", "The font file: TrueType, OpenType or a collection of them (.ttc)", kOneWord);
    AddCommand(5, "check",
               "Check each FONT for the characters texts need and for faults of its own; writes "
               "nothing",
               "FONT",
               "The fonts to check, containers NAME.quib or descriptors NAME.xml being edited");
    AddCommand(6, "preview",
               "Draw a text with the glyphs of FONT into the picture -o PICTURE.png, as a game "
               "draws them",
               "FONT", "The font: a container NAME.quib, or NAME.xml with its texture beside it",
               kOneWord);
    AddCommand(7, "add-glyphs",
               "Add the characters a game's font lacks, or draw some anew: accented letters "
               "from its own, the rest from a font file or a picture, in its size, colour and "
               "style, keeping every other glyph and value it had",
               "GAME", "The game's font: a container NAME.quib or a descriptor NAME.xml", kOneWord);
  }

  // The commands that write files, which therefore take -o, --no-clobber and --verbose; info and
  // check are left out.
  static constexpr unsigned kWriting =
      kUnpack | kPack | kTexture | kMakeFont | kPreview | kAddGlyphs;
  static constexpr unsigned kFonts = kUnpack | kPack;

  // The options that the commands in `commands` take, bound to the request. Every option is
  // on the main line, so that it may stand before the command, and on each command that takes
  // it, so that the command's help lists exactly its own, described for it alone.
  void AddOptions(CLI::App& to, unsigned commands) {
    // True when the two masks share a bit. On texture's help commands is 8, so takes(kWriting)
    // holds and takes(kFonts), 1 | 2, does not; on the main line each of these tests holds.
    const auto takes = [commands](unsigned wanted) { return (commands & wanted) != 0; };
    // The main line's text, which says which commands take the option, or the command's own.
    const bool main_line = commands == kAllCommands;
    const auto text = [main_line](const char* on_main_line, const char* own) {
      return main_line ? on_main_line : own;
    };
    if (takes(kWriting)) {
      // These compare for equality, so all three are false on the main line, and its type name
      // falls through to "DIR".
      const bool font_only = commands == kMakeFont;
      const bool picture_only = commands == kPreview;
      const bool glyphs_only = commands == kAddGlyphs;
      output_folder_options.push_back(
          to.add_option(
                "-o,--output-dir", output_folder,
                text("unpack, pack, texture: write the outputs into the folder DIR; make-font: the "
                     "container NAME.quib to write (NAME.xml with --unpacked); preview: the "
                     "picture PICTURE.png to write; add-glyphs: the font to write in GAME's form "
                     "instead of replacing GAME",
                     font_only      ? "The container NAME.quib to write (with --unpacked, NAME.xml)"
                     : picture_only ? "The picture PICTURE.png to write"
                     : glyphs_only  ? "Write the font here, in GAME's form (NAME.quib, or NAME.xml "
                                      "with its texture beside it), instead of replacing GAME"
                                    : "Write the outputs into the folder DIR, which must exist"))
              ->type_name(font_only      ? "NAME.quib"
                          : picture_only ? "PICTURE.png"
                          : glyphs_only  ? "OUT"
                                         : "DIR"));
      valued_options.emplace_back(output_folder_options.back(), &output_folder);
    }
    if (takes(kFonts | kInfo | kCheck)) {
      // A named string, because check_text.c_str() is passed on below and must stay valid until
      // the option has copied its description.
      const std::string check_text =
          "A --text folder stands for every text below it (" + TextFileExtensionsText() + ")";
      to.add_flag("-r,--recursive", request.recursive,
                  text("A folder stands for every *.quib (unpack, info), *.dds (pack) or text "
                       "(check --text) below it",
                       commands == kPack    ? "A folder stands for every *.dds below it (with "
                                              "--png, every *.png)"
                       : commands == kCheck ? check_text.c_str()
                                            : "A folder stands for every *.quib below it"));
    }
    // Taking the four bits 16, 32, 64 and 128 from 255 leaves 15: unpack, pack, info and texture,
    // the commands whose files may fail one by one.
    if (takes(kAllCommands & ~(kMakeFont | kCheck | kPreview | kAddGlyphs))) {
      to.add_flag(
          "--keep-going", request.keep_going,
          text("Go on after a failure; end with \"N converted, M failed\"",
               commands == kInfo ? "Go on after a failure; end with \"N read, M failed\""
                                 : "Go on after a failure; end with \"N converted, M failed\""));
    }
    if (takes(kWriting)) {
      to.add_flag("-n,--no-clobber", request.no_clobber,
                  text("unpack, pack, texture, make-font, preview, add-glyphs: skip a file whose "
                       "outputs exist (counted in the summary)",
                       "Skip a file whose outputs exist (counted in the summary)"));
      to.add_flag("-v,--verbose", request.verbose,
                  text("unpack, pack, texture, make-font, preview, add-glyphs: print each file "
                       "written",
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
                     : commands == kCheck ? "Print nothing but errors; the exit status says "
                                            "whether anything is missing or wrong"
                                          : "Print nothing but errors"));
    if (takes(kInfo | kCheck)) {
      to.add_flag("--json", request.json,
                  text("info, check: print the values, or the report, as one JSON document",
                       commands == kCheck ? "Print the report as one JSON document"
                                          : "Print the values as one JSON document"));
    }
    if (takes(kCheck)) {
      // One --text on the main line, where check's and preview's cannot both stand; preview
      // takes its one text from it (TakePreviewText).
      to.add_option("--text", request.texts,
                    text("check: the texts whose characters each FONT must have; preview: the "
                         "text to draw",
                         "The texts whose characters each FONT must have: UTF-8, UTF-16 with its "
                         "byte-order mark; of .po, .json, .properties, .strings and .xml what a "
                         "player sees, escapes read"))
          ->type_name("FILE");
    }
    // Only for check's own help. The main line gets its --chars from AddFontOptions, and CLI11
    // throws when an option name is added twice to the same app.
    if (commands == kCheck) {
      AddOwnValued(to, "check", false, "--chars", request.font_chars,
                   "the characters each FONT must have, in place of texts: codes and ranges "
                   "such as 32-126,160-255, in decimal or in hex as U+0100-U+017F or "
                   "0x100-0x17F, or cp1250 for every character of Windows-1250",
                   "SET");
    }
    if (takes(kMakeFont | kAddGlyphs)) AddFontOptions(to, commands, main_line);
    if (takes(kPreview)) AddPreviewOptions(to, main_line);
  }

  // A command's own option's text: on the main line, the command's name before it; on the
  // command's own help, the text alone, begun with a capital.
  static std::string OwnOptionText(const char* command, bool main_line, std::string help) {
    // The parentheses matter: ": " + help makes a std::string first, to which the command's name
    // can be put in front. "check" and "the characters" give "check: the characters".
    if (main_line) return command + (": " + help);
    // The cast to unsigned char is needed because std::toupper is undefined for a negative char.
    // The help must not be empty.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    return help;
  }

  // A command's own option that takes a value.
  void AddOwnValued(CLI::App& to, const char* command, bool main_line, const char* name,
                    std::string& value, const std::string& help, const char* type) {
    // Stores the address of value beside the option, so value has to be a member of the grammar or
    // its request, never a local. TakeRequest reads it after parsing to refuse an empty one.
    valued_options.emplace_back(
        to.add_option(name, value, OwnOptionText(command, main_line, help))->type_name(type),
        &value);
  }

  // make-font's options, and those add-glyphs shares with it: size, texture, characters, face.
  void AddFontOptions(CLI::App& to, unsigned commands, bool main_line) {
    // False for make-font and for the main line alike; code that must tell those two apart looks
    // at main_line first.
    const bool glyphs = commands == kAddGlyphs;
    const auto own = [main_line](std::string help) {
      return OwnOptionText("make-font", main_line, std::move(help));
    };
    const auto add_valued = [&](const char* name, std::string& value, const char* help,
                                const char* type) {
      AddOwnValued(to, "make-font", main_line, name, value, help, type);
    };
    // An option of both commands: on the main line each one's text after its name.
    const auto both = [&](const std::string& make_font, const std::string& add_glyphs) {
      // Off the main line OwnOptionText ignores the command's name and merely capitalises the
      // text, hence the empty name.
      if (!main_line) return OwnOptionText("", false, glyphs ? add_glyphs : make_font);
      // Equal texts are said once under both names, "make-font, add-glyphs: ..."; different ones
      // follow each other, each after its own name.
      return make_font == add_glyphs ? "make-font, add-glyphs: " + make_font
                                     : "make-font: " + make_font + "; add-glyphs: " + add_glyphs;
    };
    const auto add_both = [&](const char* name, std::string& value, const std::string& help,
                              const char* type) {
      // Unlike add_valued, this takes help that is already complete, so callers pass it through
      // both or add_glyphs first; sending it through OwnOptionText again would put a second name
      // in front.
      valued_options.emplace_back(to.add_option(name, value, help)->type_name(type), &value);
    };
    add_both("--size", request.font_size,
             both("the glyphs' size in pixels (32)",
                  "the size in pixels to draw the letters at (the one at which the font's cap "
                  "height, or x-height for small letters alone, is the game's)"),
             "PX");
    add_both("--texture", request.font_texture,
             both("the texture's size, each side a multiple of 4, or auto, the smallest of powers "
                  "of two that holds the glyphs (auto)",
                  "the texture's size when the letters do not fit in the game's, each side a "
                  "multiple of 4 and at least the game's (grown height first, as the game's kind "
                  "of size)"),
             "WxH");
    const std::string chars_help =
        "the characters, codes and ranges such as 32-126,160-255, in decimal or in hex as "
        "U+4E00-U+9FFF or 0x4E00-0x9FFF, or cp1250 for every character of Windows-1250 (cp1250)";
    const std::string add_chars_help =
        "the characters to add, written as for make-font; those the game has are left alone";
    // check takes the same sets, which the main line says.
    add_both("--chars", request.font_chars,
             main_line ? both(chars_help, add_chars_help) + "; check: the characters to check"
                       : both(chars_help, add_chars_help),
             "SET");
    to.add_option("--chars-from", request.chars_from,
                  both("the characters the texts use, read as check --text reads them, and those "
                       "of --chars when it is given too",
                       "the characters the texts use (UTF-8 or UTF-16 with its mark; a .po file's "
                       "translations), with those of --chars"))
        ->type_name("FILE");
    add_both("--face", request.font_face,
             both("the face of a font collection (.ttc) to draw, from 0 (0)",
                  "the face of a font collection (.ttc) to draw, from 0 (0)"),
             "N");
    // A bit test, so the block runs for add-glyphs and for the main line, but not for make-font,
    // whose help must not list these options.
    if ((commands & kAddGlyphs) != 0) {
      const auto add_glyphs = [main_line](std::string help) {
        return OwnOptionText("add-glyphs", main_line, std::move(help));
      };
      add_both("--font", request.glyph_font,
               add_glyphs("the TrueType or OpenType file to draw the letters from"), "FONTFILE");
      to.add_flag("--dry-run", request.dry_run,
                  add_glyphs("say what would be added, at what size and where, and whether the "
                             "texture must grow; write nothing"));
      to.add_flag("--no-compose", request.no_compose,
                  add_glyphs("draw every letter from the font file; by default an accented "
                             "letter is the game's own letter with the game's mark (or the font "
                             "file's) where the font file places it"));
      add_both("--replace", request.glyph_replace,
               add_glyphs("draw these characters anew in place of the game's, written as for "
                          "--chars (one the game lacks is added): each record changes in place, "
                          "the old pixels are cleared from the blocks no other glyph shares, and "
                          "the game's kerning pairs stay as they are"),
               "SET");
      // The option fills a list, and CLI11 would let a list take all the plain words after it.
      // With extra arguments off, each --glyph takes one value, so in "--glyph U+0159=r.png
      // game.quib" the last word is still GAME.
      to.add_option("--glyph", request.glyph_pictures,
                    add_glyphs("put a picture drawn by hand in as CHAR (one character or U+XXXX), "
                               "new or in place of the game's, and not drawn from the font file: "
                               "a PNG at the offsets and advance given, or else at xoffset 0 with "
                               "its bottom row on the game's baseline, advancing its width and 1 "
                               "pixel; it gets no kerning pairs. Repeatable; alone it needs no "
                               "--font"))
          ->type_name(kGlyphOptionForm)
          ->allow_extra_args(false);
    }
    // Likewise for make-font and the main line. The style options after this block stand outside
    // both tests, as both commands take them.
    if ((commands & kMakeFont) != 0) {
      add_valued("--padding", request.font_padding,
                 "transparent pixels around each glyph in its rectangle (0)", "N");
      add_valued("--spacing", request.font_spacing, "pixels at least between two rectangles (1)",
                 "N");
      add_valued("--like", request.font_like,
                 "take the values a font file cannot know from the container this font "
                 "replaces, and by default its size, texture size and characters",
                 "OLD.quib");
      to.add_flag("--unpacked", request.unpacked,
                  own("write the descriptor NAME.xml of -o with NAME.dds and NAME.png beside it "
                      "instead of a container (-o NAME.quib names the same three)"));
    }
    // The style options mean the same to both commands.
    const auto same = [&](const std::string& help) { return both(help, help); };
    add_both("--outline", request.style_outline,
             same("an outline N pixels wide around each glyph, under it (0)"), "N");
    add_both("--outline-colour", request.style_outline_colour,
             same("the outline's colour as six hexadecimal digits (000000)"), "RRGGBB");
    add_both("--shadow", request.style_shadow,
             same("a shadow of each glyph and its outline, DX pixels right and DY down, under "
                  "both, in the colour RRGGBB (000000); none for none"),
             "DX,DY[,RRGGBB]");
    add_both("--bold", request.style_bold,
             same("embolden the strokes by S pixels, such as 1 or 0.5 (0)"), "S");
    to.add_flag("--match-style", request.match_style,
                both("draw in the style of the --like font's glyphs (fill, outline, shadow), "
                     "estimated from its pixels; the options above win",
                     "draw in the style of GAME's own glyphs (fill, outline, shadow), estimated "
                     "from its pixels and printed; the options above win"));
  }

  void AddPreviewOptions(CLI::App& to, bool main_line) {
    const auto add_valued = [&](const char* name, std::string& value, const std::string& help,
                                const char* type) {
      AddOwnValued(to, "preview", main_line, name, value, help, type);
    };
    // The main line already has a --text, added with check's options, and a second would make
    // CLI11 throw. The two differ in where they write: this one fills preview_text, the main
    // line's fills texts.
    if (!main_line) {
      add_valued("--text", request.preview_text, "the text to draw; a line break starts a line",
                 "TEXT");
    }
    add_valued("--text-file", request.preview_text_file,
               "the text to draw, line by line: UTF-8, or UTF-16 with its byte-order mark; of a "
               ".po, .json, .properties, .strings or .xml file what a player sees, escapes read",
               "FILE");
    // The limit is taken from kLargestPreviewScale, as the default colour below is from
    // PreviewOptions, so the help follows when either is changed.
    add_valued("--scale", request.preview_scale,
               "enlarge by whole pixels, each one N x N pixels, from 1 to " +
                   std::to_string(quib::kLargestPreviewScale) + " (1)",
               "N");
    to.add_flag(
        "--boxes", request.preview_boxes,
        OwnOptionText("preview", main_line,
                      "draw each glyph's rectangle, the pen positions and the baseline in thin "
                      "lines"));
    add_valued("--compare", request.preview_compare,
               "draw the text with the font OTHER too, below, each labelled with its file name",
               "OTHER");
    add_valued("--background", request.preview_background,
               "the colour behind the text, in hexadecimal (" +
                   ColourText(quib::PreviewOptions{}.background) +
                   ", a grey on which white, black and coloured glyphs show)",
               "RRGGBB");
  }
  CommandLineGrammar(const CommandLineGrammar&) = delete;  // CLI11 holds pointers into it
  CommandLineGrammar& operator=(const CommandLineGrammar&) = delete;

  // Passed as AddCommand's list argument. It changes the usage line alone, FONTFILE instead of
  // FONTFILE...; the files still go into a vector, so the parser itself accepts several words.
  static constexpr bool kOneWord = false;
  // Registers a command, its positionals, its options and its help together. The index selects
  // both the element of commands to fill and the bit that picks options and examples: 6 gives 1 <<
  // 6 = 64, kPreview.
  void AddCommand(std::size_t index, const char* name, const char* description,
                  const char* files_name, const char* files_description, bool list = true) {
    CommandFiles& command = commands[index];
    command.app = app.add_subcommand(name, description);
    CLI::Option* files = command.app->add_option(files_name, command.files, files_description);
    if (list) formatter->NameAsList(files);
    AddOptions(*command.app, 1u << index);
    command.app->footer(HelpFooter(1u << index));
  }

  // The request the parsed words make, with files_after (the words after "--") as more files.
  // Throws UsageError for what cannot run.
  Request TakeRequest(const std::vector<std::string>& files_after) {
    // Comes first, so that a mistyped command is reported as such and not as a missing FILE. Once
    // past it, a command has been parsed, which the code below relies on when it reads
    // request.command.
    if (const auto problem = ProblemWithWhatIsLeft(app.remaining(), app.get_subcommands())) {
      throw UsageError(*problem);
    }
    // At most one command can have been parsed, by the limit set in the constructor, so
    // request.command is set once and no other command's files are lost.
    for (CommandFiles& command : commands) {
      if (!command.app || !command.app->parsed()) continue;  // a command this build lacks
      request.command = command.command;
      request.arguments = std::move(command.files);
    }
    // Appended after the files CLI11 found, which keeps the order typed: "pack a.dds -- -b.dds"
    // gives a.dds, then -b.dds.
    request.arguments.insert(request.arguments.end(), files_after.begin(), files_after.end());
    const auto given = [](const CLI::Option* option) { return option->count() > 0; };
    // The value may be shared by the main line's option and the command's, so an option that was
    // not given is passed over even if the string is empty. Options added without being put in
    // valued_options, such as --chars-from and --glyph, are not looked at here.
    for (const auto& [option, value] : valued_options) {
      if (given(option) && value->empty()) {
        // With these arguments get_name returns all of the option's names, so the message reads
        // "-o,--output-dir is given an empty value".
        throw UsageError(option->get_name(false, true) + " is given an empty value");
      }
    }
    // One -o serves three meanings, and the command decides which field gets it; the other two
    // stay unset. An empty path cannot arrive here, as the loop above has refused it.
    if (std::any_of(output_folder_options.begin(), output_folder_options.end(), given)) {
      const auto output = quib::platform::PathFromText(output_folder);
      if (request.command == Command::kMakeFont || request.command == Command::kAddGlyphs) {
        request.font_container = output;
      } else if (request.command == Command::kPreview) {
        request.preview_picture = output;
      } else {
        request.output_folder = output;
      }
    }
    // Tested only after the words behind "--" were added, so a line whose files all stand there is
    // accepted.
    if (request.arguments.empty()) {
      // check's texts take every word after --text, so a font named after them is one of them.
      throw UsageError(request.command == Command::kCheck
                           ? "no FONT given; the fonts come before --text FILE..."
                           : "no FILE given");
    }
    // Done before CheckOptionsFitCommand, so that the options are checked with preview's text
    // already in its place.
    if (request.command == Command::kPreview) TakePreviewText(request);
    CheckOptionsFitCommand(request);
    // A member is not moved from by a plain return, so the move is spelled out to avoid a copy. It
    // leaves the grammar's request emptied, and TakeRequest can be called only once.
    return std::move(request);
  }
};

// The two halves of a command line, which take different ways: words through the parser, files
// around it and straight into TakeRequest.
struct WordsAndFiles {
  std::vector<std::string> words;  // for CLI11, last first, as it takes them
  std::vector<std::string> files;  // after the first "--"
};

// Everything after the first "--" is a FILE. Split here rather than in CLI11, which takes "--"
// for the end of a list once a FILE has come before it.
WordsAndFiles SplitAtDoubleDash(std::vector<std::string> words) {
  const auto double_dash = std::find(words.begin(), words.end(), "--");
  // Starts one past the mark when there is one; without it both ends are words.end() and the list
  // is empty. A second "--" is kept, as a file of that name.
  std::vector<std::string> files(double_dash == words.end() ? double_dash : double_dash + 1,
                                 words.end());
  // Must follow the copy above, since erasing destroys the words after the mark. From "pack",
  // "a.dds", "--", "-b.dds" the first two remain, and the reversal makes them "a.dds", "pack".
  words.erase(double_dash, words.end());
  std::reverse(words.begin(), words.end());
  return {std::move(words), std::move(files)};
}

}  // namespace

// The problem often quotes words the user typed, so it is escaped before it reaches the terminal.
// Returning the status lets a caller report and leave in one statement.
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
    // CLI11 also throws for --help and --version, and exit prints the text asked for and returns
    // 0. For a real error it prints the failure message and returns one of several codes, all of
    // which become kExitUsage. The request is empty in both cases, so a caller must test for it
    // and not for the status alone.
    const int status = grammar.app.exit(error);
    return {std::nullopt, status == 0 ? kExitSuccess : kExitUsage};
  }
  try {
    // The request is moved out of the grammar, so it outlives the parser, which is destroyed on
    // return.
    return {grammar.TakeRequest(split.files), kExitSuccess};
  } catch (const UsageError& error) {
    return {std::nullopt, ReportUsageError(error.what())};
  }
}

// Accepts text only if the whole of it is a decimal number from first to last, both included. With
// 1 and 8, "3" gives 3, while "9", "3px", " 3" and "+3" give nothing, as from_chars skips no
// spaces and takes no plus sign.
std::optional<long> ReadWholeNumber(std::string_view text, long first, long last) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so end has to
  // be compared with the end of the text. A number too large for long sets error and is refused as
  // well.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < first ||
      value > last) {
    return std::nullopt;
  }
  return value;
}

}  // namespace quibconv
