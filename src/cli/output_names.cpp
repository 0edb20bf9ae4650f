/*
 * Ties the name given to -o to what a command writes there. FormWritten picks the form from the
 * request, CheckOutputName looks up the rule for that command and form and refuses a name with
 * another extension, and FilesWritten lists the paths that follow from the name. The functions
 * only work on names and write nothing.
 */
#include "cli/output_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "errors/errors.h"
#include "files/sibling_path.h"
#include "formats/text/ascii.h"
#include "game_font/bitmap_font.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

// What one command writes at -o, and the names that say so.
struct OutputRule {
  // Command and form together are the key of a rule. The search takes the first match, so a second
  // row for the same pair would have no effect.
  Command command;
  WrittenForm form;
  const char* written;  // what the command writes, as the message says it
  // The extensions -o may end in, any letter case; "" for none more.
  std::array<std::string_view, 2> extensions;
  const char* instead;  // the name the message asks for
};

// make-font --unpacked also takes the container's name, which stands for its three files;
// nothing is written at it.
constexpr OutputRule kOutputRules[] = {
    {Command::kMakeFont,
     WrittenForm::kContainer,
     "a container",
     {".quib", ""},
     "NAME.quib (NAME.xml with --unpacked)"},
    {Command::kMakeFont,
     WrittenForm::kUnpacked,
     "NAME.xml, NAME.dds and NAME.png",
     {".xml", ".quib"},
     "NAME.xml"},
    {Command::kPreview, WrittenForm::kPicture, "a PNG picture", {".png", ""}, "PICTURE.png"},
    {Command::kAddGlyphs,
     WrittenForm::kContainer,
     "a container, as GAME is",
     {".quib", ""},
     "NAME.quib"},
    {Command::kAddGlyphs,
     WrittenForm::kDescriptor,
     "a descriptor with its texture, as GAME is",
     {".xml", ""},
     "NAME.xml"},
};

// Gives the command as the user typed it, for messages. A further command that writes at -o needs
// its own case, or the assertion stops it.
const char* CommandText(const Request& request) {
  switch (request.command) {
    case Command::kMakeFont:
      return request.unpacked ? "make-font --unpacked" : "make-font";
    case Command::kPreview:
      return "preview";
    default:
      QUIB_ASSERT(request.command == Command::kAddGlyphs);
      return "add-glyphs";
  }
}

}  // namespace

WrittenForm FormWritten(const Request& request) {
  switch (request.command) {
    case Command::kMakeFont:
      return request.unpacked ? WrittenForm::kUnpacked : WrittenForm::kContainer;
    case Command::kPreview:
      return WrittenForm::kPicture;
    default:
      // For add-glyphs the form follows GAME's own name, so the arguments must not be empty.
      QUIB_ASSERT(request.command == Command::kAddGlyphs && !request.arguments.empty());
      return quib::IsDescriptorName(quib::platform::PathFromText(request.arguments.front()))
                 ? WrittenForm::kDescriptor
                 : WrittenForm::kContainer;
  }
}

void CheckOutputName(const Request& request, const fs::path& output) {
  const WrittenForm form = FormWritten(request);
  const auto rule = std::find_if(
      std::begin(kOutputRules), std::end(kOutputRules), [&](const OutputRule& candidate) {
        return candidate.command == request.command && candidate.form == form;
      });
  // Each pair FormWritten can return needs a row in kOutputRules.
  QUIB_ASSERT(rule != std::end(kOutputRules));
  // Only the last part of the path counts: "out.quib/" has an empty filename and is refused.
  const std::string name = quib::platform::PathText(output.filename());
  // Every name ends in the empty string, so the unused "" slots are passed over; otherwise any
  // name would be accepted. "Font.QUIB" matches ".quib".
  if (std::any_of(rule->extensions.begin(), rule->extensions.end(), [&](std::string_view end) {
        return !end.empty() && quib::EndsWithIgnoringAsciiCase(name, end);
      })) {
    return;
  }
  throw UsageError("-o " + quib::platform::PathText(output) + ": " + CommandText(request) +
                   " writes " + rule->written + "; give " + rule->instead);
}

// with_picture matters for a descriptor alone: it adds the .png to the .xml and .dds. The other
// forms have a fixed list.
std::vector<fs::path> FilesWritten(WrittenForm form, const fs::path& output, bool with_picture) {
  switch (form) {
    case WrittenForm::kContainer:
    case WrittenForm::kPicture:
      return {output};
    case WrittenForm::kDescriptor:
      if (!with_picture) return {output, quib::SiblingPath(output, ".dds")};
      return {output, quib::SiblingPath(output, ".dds"), quib::SiblingPath(output, ".png")};
    case WrittenForm::kUnpacked:
      break;
  }
  // With --unpacked, "-o NAME.quib" gives NAME.xml, NAME.dds and NAME.png, so the name typed is
  // not itself in the list.
  return {quib::IsDescriptorName(output) ? output : quib::SiblingPath(output, ".xml"),
          quib::SiblingPath(output, ".dds"), quib::SiblingPath(output, ".png")};
}

}  // namespace quibconv
