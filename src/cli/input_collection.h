#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quibconv {

// The files of a batch, in the order they are converted: each argument in turn, and with
// recursive, a folder argument replaced by every file below it whose name ends in extension
// (in any letter case), sorted by path, name by name, comparing bytes (never the locale); a pipe,
// a device or a socket is passed over, directly or behind a link, as it holds no font. Folders
// met through a symbolic link below a folder argument are not entered, so a link cannot make the
// walk loop. The list is complete before the first conversion, so a batch never picks up what it
// writes itself. Throws UsageError for a folder argument without recursive; quib::Exception,
// located at the folder, when a folder cannot be read, as the batch cannot know its files.
std::vector<std::filesystem::path> CollectInputs(const std::vector<std::string>& arguments,
                                                 bool recursive, std::string_view extension);
// The same, a folder standing for the files below it whose names end in any of extensions.
std::vector<std::filesystem::path> CollectInputs(const std::vector<std::string>& arguments,
                                                 bool recursive,
                                                 std::span<const std::string_view> extensions);

}  // namespace quibconv
