/*
 * Expands command-line arguments into the list of files to convert. CollectInputs keeps a plain
 * argument as given and, with recursive, replaces a folder by what FilesBelow finds there,
 * filtered by kind and extension and sorted. The filters do not apply to a file named directly,
 * and a file reached through two arguments is listed twice. A folder that cannot be listed ends
 * the whole collection with an exception.
 */
#include "cli/input_collection.h"

#include <algorithm>

#include "cli/command_line.h"
#include "errors/errors.h"
#include "formats/text/ascii.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailToList(const fs::path& folder, const std::error_code& error) {
  quib::Exception failure("Cannot read folder \"" + quib::platform::PathText(folder) + "\". " +
                          error.message());
  failure.SetLocation({.file = folder});
  throw failure;
}

// A file or a link to one (a broken link too, whose conversion then names the fault); neither a
// folder nor a device, pipe or socket, nor a link to one of those.
bool IsCandidateFile(const fs::directory_entry& entry) {
  std::error_code error;
  // Links are handled apart because is_regular_file follows them and would drop a broken one. A
  // missing target is neither a folder nor another kind of file, so the test below keeps the link.
  if (!entry.is_symlink(error)) return entry.is_regular_file(error);
  const fs::file_status target = entry.status(error);
  return !fs::is_directory(target) && !fs::is_other(target);
}

// The folder the walk enters after this entry, if any; a failure to list comes from there.
fs::path FolderEnteredAfter(const fs::directory_entry& entry) {
  std::error_code error;
  // is_directory follows links, so the second test is needed: the walk does not enter a linked
  // folder, and a failure after one belongs to the parent being listed.
  const bool real_folder = entry.is_directory(error) && !entry.is_symlink(error);
  return real_folder ? entry.path() : entry.path().parent_path();
}

bool EndsInOneOf(const fs::path& file, std::span<const std::string_view> extensions) {
  const std::string name = quib::platform::PathText(file.filename());
  return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view extension) {
    return quib::EndsWithIgnoringAsciiCase(name, extension);
  });
}

std::vector<fs::path> FilesBelow(const fs::path& folder,
                                 std::span<const std::string_view> extensions) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
  if (error) FailToList(folder, error);
  while (walk != fs::recursive_directory_iterator()) {
    // A copy, not a reference: increment moves the iterator on, and the entry is still needed
    // afterwards to name the folder that failed.
    const fs::directory_entry entry = *walk;
    if (IsCandidateFile(entry) && EndsInOneOf(entry.path(), extensions)) {
      files.push_back(entry.path());
    }
    walk.increment(error);
    if (error) FailToList(FolderEnteredAfter(entry), error);
  }
  // Paths compare part by part, so "a/b" comes before "a.x", though as plain strings "." sorts
  // before "/".
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<fs::path> CollectInputs(const std::vector<std::string>& arguments, bool recursive,
                                    std::string_view extension) {
  // The span points at this function's own parameter, which outlives the call.
  return CollectInputs(arguments, recursive, std::span(&extension, 1));
}

std::vector<fs::path> CollectInputs(const std::vector<std::string>& arguments, bool recursive,
                                    std::span<const std::string_view> extensions) {
  std::vector<fs::path> inputs;
  for (const std::string& argument : arguments) {
    const fs::path path = quib::platform::PathFromText(argument);
    std::error_code error;
    // A path that does not exist, or cannot be examined, is no folder either and stays in the
    // list, so its fault shows when the file is used.
    if (!fs::is_directory(path, error)) {
      inputs.push_back(path);
      continue;
    }
    if (!recursive) {
      throw UsageError(argument + ": is a folder; add -r to take the files below it");
    }
    const std::vector<fs::path> below = FilesBelow(path, extensions);
    inputs.insert(inputs.end(), below.begin(), below.end());
  }
  return inputs;
}

}  // namespace quibconv
