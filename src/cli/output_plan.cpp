#include "cli/output_plan.h"

#include <algorithm>
#include <map>
#include <string>

#include "cli/command_line.h"
#include "conversion/sibling_path.h"
#include "conversion/texture_file.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

fs::path OutputOf(const fs::path& input, const std::optional<fs::path>& output_folder,
                  std::string_view extension) {
  return OutputPath(input, output_folder, extension).lexically_normal();
}

// The same file named twice converts to the same bytes twice, which loses nothing.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return a.lexically_normal() == b.lexically_normal() || fs::equivalent(a, b, error);
}

}  // namespace

void CheckOutputFolder(const fs::path& folder) {
  std::error_code error;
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

template <class ExtensionOf>
void CheckOutputs(const std::vector<fs::path>& inputs, const std::optional<fs::path>& output_folder,
                  ExtensionOf extension_of) {
  if (output_folder) CheckOutputFolder(*output_folder);
  std::map<fs::path, const fs::path*> writer_of;
  for (const fs::path& input : inputs) {
    const auto [entry, added] =
        writer_of.emplace(OutputOf(input, output_folder, extension_of(input)), &input);
    if (!added && !SameFile(*entry->second, input)) {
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
    return std::string_view(quib::IsPictureFile(input) ? ".dds" : ".png");
  };
  CheckOutputs(inputs, output_folder, extension_of);
  for (const fs::path& input : inputs) {
    const fs::path output = OutputOf(input, output_folder, extension_of(input));
    for (const fs::path& other : inputs) {
      if (SameFile(output, other)) {
        throw UsageError(quib::platform::PathText(input) + " would write " +
                         quib::platform::PathText(other) + ", another FILE of this batch");
      }
    }
  }
}

bool AnyOutputExists(const std::vector<std::filesystem::path>& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const std::filesystem::path& output) {
    std::error_code error;
    return std::filesystem::symlink_status(output, error).type() !=
           std::filesystem::file_type::not_found;
  });
}

quib::ExistingTarget ExistingTargetFor(bool no_clobber) {
  return no_clobber ? quib::ExistingTarget::kKeep : quib::ExistingTarget::kReplace;
}

}  // namespace quibconv
