/*
 * Matches files to the unpack or pack command by extension, then runs them as one batch. SortFiles
 * fills both lists without converting anything, and RunGivenFiles goes ahead only if the refused
 * list is empty.
 */
#include "ui/given_files.h"

#include <optional>
#include <system_error>

#include "formats/text/ascii.h"
#include "platform/path_text.h"
#include "ui/messages.h"

namespace quib::ui {
namespace {

const BatchCommand* CommandFor(const std::filesystem::path& path) {
  // The extension runs from the file name's last dot, as for the sibling paths, so ".quib" has one.
  const std::string name = platform::PathText(path.filename());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  // A view into name, which must outlive it. "a.b.DDS" gives ".DDS" and so the pack command.
  const std::string_view extension = std::string_view(name).substr(dot);
  if (EqualIgnoringAsciiCase(extension, ".quib")) return &kUnpackCommand;
  if (EqualIgnoringAsciiCase(extension, ".dds")) return &kPackCommand;
  return nullptr;
}

}  // namespace

GivenFiles SortFiles(const std::vector<std::filesystem::path>& paths) {
  GivenFiles sorted;
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    const BatchCommand* command = CommandFor(path);
    // For a missing path is_directory returns false instead of throwing, so the path stays
    // convertible.
    if (command != nullptr && !std::filesystem::is_directory(path, ignored)) {
      sorted.convertible.push_back({path, command});
    } else {
      sorted.refused.push_back(path);
    }
  }
  return sorted;
}

void RunGivenFiles(const GivenFiles& files, WindowControls& controls, MessageBox& box) {
  if (!files.refused.empty()) {
    box.Show(kApplicationTitle, MessageIcon::kWarning, RefusedFilesMessage(files.refused));
    return;
  }
  // RunFiles calls this only before it returns, so capturing files by reference is enough.
  RunFiles(controls, static_cast<int>(files.convertible.size()), [&](int i) {
    const GivenFile& file = files.convertible[static_cast<std::size_t>(i)];
    file.command->convert(file.path);
  });
}

}  // namespace quib::ui
