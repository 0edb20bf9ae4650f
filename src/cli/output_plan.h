#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quibconv {

// Checks, before anything is converted, that the batch's outputs can go where they are meant
// to: the output folder, when given, must be an existing folder (it is never created, so that a
// mistyped name cannot scatter files), and no two different inputs may write the same output,
// since the later conversion would replace what the earlier one wrote. Throws UsageError.
// Where converting input writes the output with this extension: beside it, or in output_folder.
std::filesystem::path OutputPath(const std::filesystem::path& input,
                                 const std::optional<std::filesystem::path>& output_folder,
                                 std::string_view extension);

void CheckOutputPlan(const std::vector<std::filesystem::path>& inputs,
                     const std::optional<std::filesystem::path>& output_folder,
                     std::string_view output_extension);

}  // namespace quibconv
