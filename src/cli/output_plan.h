#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_file.h"

namespace quibconv {

// The folder outputs are written into must exist and be a folder: it is never created, so that a
// mistyped name cannot scatter files. Throws UsageError naming -o.
void CheckOutputFolder(const std::filesystem::path& folder);

// Where converting input writes the output with this extension: beside it, or in output_folder.
std::filesystem::path OutputPath(const std::filesystem::path& input,
                                 const std::optional<std::filesystem::path>& output_folder,
                                 std::string_view extension);

// Checks, before anything is converted, that the batch's outputs can go where they are meant
// to: the output folder, when given, passes CheckOutputFolder, and no two different inputs may
// write the same output, since the later conversion would replace what the earlier one wrote.
// Throws UsageError.
void CheckOutputPlan(const std::vector<std::filesystem::path>& inputs,
                     const std::optional<std::filesystem::path>& output_folder,
                     std::string_view output_extension);

// The same for the texture command, whose output's extension depends on its input (.png for a
// texture, .dds for a picture), so that one file's output could also be another's input:
// a.dds and a.png in one batch would each replace the other. That is refused too.
void CheckTexturePlan(const std::vector<std::filesystem::path>& inputs,
                      const std::optional<std::filesystem::path>& output_folder);

// Whether a and b name one file: the same file where both exist (links and other spellings of
// its name count), else the same name as the system spells names (platform::SameNameSpelled).
bool NameOneFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A file a command reads, which none of its outputs may replace: it would be lost, or replaced
// while it is read.
struct FileRead {
  std::filesystem::path path;
  std::string what;  // what it is to the command: "the font file", "a text of --chars-from"
};

// Checks, before anything is written, that none of the files written (at output and beside it)
// is one the command reads. Throws UsageError naming output as the command line gave it (after
// its option: "-o", or "GAME" for a font replaced in place), the file written beside it when that
// is the one, the input and what it is to the command.
void CheckWrittenAreNotRead(std::string_view command, std::string_view output_option,
                            const std::filesystem::path& output,
                            const std::vector<std::filesystem::path>& written,
                            const std::vector<FileRead>& read);

// Whether anything, even a dangling link, stands where one of outputs would go: -n skips the file
// then, before anything is converted; the outputs themselves keep a file that appears meanwhile.
bool AnyOutputExists(const std::vector<std::filesystem::path>& outputs);

// What an output does with a file already at its place: kept under -n, else replaced.
quib::ExistingTarget ExistingTargetFor(bool no_clobber);

}  // namespace quibconv
