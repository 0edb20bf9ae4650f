/*
 * Settles where outputs go and refuses a clash before anything is converted. OutputPath places an
 * output beside its input or in the given folder, and the two plan checks share one template that
 * finds inputs whose outputs coincide; the texture check adds a second pass, since there an output
 * can also be an input. NameOneFile is the single test of file identity behind these checks and
 * behind the one that keeps a command from writing over what it reads. A refusal is thrown as
 * UsageError, and the filesystem is only queried, never changed.
 */
#include "cli/output_plan.h"

#include <algorithm>
#include <map>
#include <string>

#include "cli/command_line.h"
#include "containers/texture_file.h"
#include "files/sibling_path.h"
#include "platform/path_names.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

// Normalised because the result is a map key: out/./a.png and out/a.png must meet in one entry.
fs::path OutputOf(const fs::path& input, const std::optional<fs::path>& output_folder,
                  std::string_view extension) {
  return OutputPath(input, output_folder, extension).lexically_normal();
}

}  // namespace

bool NameOneFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // The overload with an error code returns false instead of throwing when a file is missing,
  // which is usual for an output not yet written; the spelling then decides.
  return fs::equivalent(a, b, error) || quib::platform::SameNameSpelled(a, b);
}

void CheckWrittenAreNotRead(std::string_view command, std::string_view output_option,
                            const fs::path& output, const std::vector<fs::path>& written,
                            const std::vector<FileRead>& read) {
  // Each written file is held against each file read, and the first match throws.
  for (const fs::path& file : written) {
    for (const FileRead& input : read) {
      if (!NameOneFile(file, input.path)) continue;
      const std::string file_text = quib::platform::PathText(file);
      const std::string input_text = quib::platform::PathText(input.path);
      std::string problem = std::string(output_option) + " " + quib::platform::PathText(output);
      // The wording depends on whether the clash is output itself or a companion: "-o a.xml is
      // ..." against "-o a.xml would write a.dds beside it, which is ...".
      problem += NameOneFile(file, output) ? " is "
                                           : " would write " + file_text + " beside it, which is ";
      // The two can be one file under different spellings, through a link for example, so the
      // input's own name is added when it differs.
      if (input_text != file_text) problem += input_text + ", ";
      throw UsageError(problem + input.what + " that " + std::string(command) + " reads");
    }
  }
}

void CheckOutputFolder(const fs::path& folder) {
  std::error_code error;
  // status follows links, so a link to an existing folder passes both tests.
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) {
    throw UsageError("-o " + quib::platform::PathText(folder) +
                     ": no such folder (it is not created)");
  }
  if (!fs::is_directory(status))
    throw UsageError("-o " + quib::platform::PathText(folder) + ": not a folder");
}

fs::path OutputPath(const fs::path& input, const std::optional<fs::path>& output_folder,
                    std::string_view extension) {
  return output_folder ? quib::SiblingPathIn(*output_folder, input, extension)
                       : quib::SiblingPath(input, extension);
}

namespace {

// Maps each output to the first input that writes it. The map holds pointers into inputs, which
// outlives it. With folder out and extension .quib, x/a.dds and y/a.dds both lead to out/a.quib,
// and the second is refused.
template <class ExtensionOf>
void CheckOutputs(const std::vector<fs::path>& inputs, const std::optional<fs::path>& output_folder,
                  ExtensionOf extension_of) {
  if (output_folder) CheckOutputFolder(*output_folder);
  std::map<fs::path, const fs::path*> writer_of;
  for (const fs::path& input : inputs) {
    // emplace leaves an existing entry alone, so on a clash entry->second is still the earlier
    // input.
    const auto [entry, added] =
        writer_of.emplace(OutputOf(input, output_folder, extension_of(input)), &input);
    // The same file named twice converts to the same bytes twice, which loses nothing.
    if (!added && !NameOneFile(*entry->second, input)) {
      throw UsageError(quib::platform::PathText(input) + " and " +
                       quib::platform::PathText(*entry->second) + " would both write " +
                       quib::platform::PathText(entry->first));
    }
  }
}

}  // namespace

void CheckOutputPlan(const std::vector<fs::path>& inputs,
                     const std::optional<fs::path>& output_folder,
                     std::string_view output_extension) {
  CheckOutputs(inputs, output_folder,
               [output_extension](const fs::path&) { return output_extension; });
}

void CheckTexturePlan(const std::vector<fs::path>& inputs,
                      const std::optional<fs::path>& output_folder) {
  const auto extension_of = [](const fs::path& input) {
    // Both literals live for the whole program, so the view stays valid after the lambda returns.
    return std::string_view(quib::IsPictureFile(input) ? ".dds" : ".png");
  };
  CheckOutputs(inputs, output_folder, extension_of);
  // Outputs are distinct by now, but one may still be an input: a.dds would write a.png, which is
  // refused when a.png is in the batch as well.
  for (const fs::path& input : inputs) {
    const fs::path output = OutputOf(input, output_folder, extension_of(input));
    for (const fs::path& other : inputs) {
      if (NameOneFile(output, other)) {
        throw UsageError(quib::platform::PathText(input) + " would write " +
                         quib::platform::PathText(other) + ", another FILE of this batch");
      }
    }
  }
}

bool AnyOutputExists(const std::vector<std::filesystem::path>& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const std::filesystem::path& output) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling one counts as present. A place that
    // cannot be examined for another reason counts too, as its type is not not_found.
    return std::filesystem::symlink_status(output, error).type() !=
           std::filesystem::file_type::not_found;
  });
}

quib::ExistingTarget ExistingTargetFor(bool no_clobber) {
  return no_clobber ? quib::ExistingTarget::kKeep : quib::ExistingTarget::kReplace;
}

}  // namespace quibconv
