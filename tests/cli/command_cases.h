#pragma once

// Helpers for tables of quibconv command lines run in a test's folder: a case is written as the
// command is typed, "D/" standing for the folder, and judged by its status, its stderr and the
// files it adds.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "platform/path_text.h"
#include "support/temp_folder.h"

namespace quib::test {

// What a usage error prints after its problem.
inline constexpr const char* kUsage =
    "Usage: quibconv {unpack|pack|info|texture} [OPTIONS] [--] FILE...\n"
    "       quibconv make-font FONTFILE -o NAME.quib [OPTIONS]\n"
    "       quibconv check FONT... [--text FILE... | --chars SET] [OPTIONS]\n"
    "       quibconv preview FONT (--text TEXT | --text-file FILE) -o PICTURE.png [OPTIONS]\n"
    "       quibconv add-glyphs GAME --font FONTFILE (--chars SET | --chars-from FILE...) "
    "[OPTIONS]\n"
    "Run 'quibconv --help' for every command and option.\n";

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// A case's path as the system spells it: on Windows, each "/" is a "\".
inline std::string Native(std::string text) {
  std::replace(text.begin(), text.end(), '/', kSeparator);
  return text;
}

// Replaces each "D/" with the folder's path, so that a case reads like the command typed.
inline std::string InFolder(std::string text, const TempFolder& folder) {
  text = Native(text);
  const std::string marker = Native("D/");
  const std::string path = platform::PathText(folder.Path()) + kSeparator;
  for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos; at += path.size()) {
    text.replace(at, marker.size(), path);
  }
  return text;
}

// The names in after that are not in before.
inline std::string Added(const std::string& before, const std::string& after) {
  const auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;) list.push_back(word);
    return list;
  };
  const std::vector<std::string> old_names = words(before);
  std::string added;
  for (const std::string& name : words(after)) {
    if (std::find(old_names.begin(), old_names.end(), name) == old_names.end()) {
      added += (added.empty() ? "" : " ") + name;
    }
  }
  return added;
}

// One row of a table: the command as typed, its exit status, its stderr and the names of the
// files it adds, in the order of the folder's listing; and its stdout, for a case that looks.
struct CommandCase {
  std::vector<std::string> arguments;
  int status;
  std::string err;
  std::string written;
  std::optional<std::string> out;
};

// Runs the case in folder, whose fixtures are in place, and checks what it gives.
inline void ExpectCommandCase(const CommandCase& c, const TempFolder& folder) {
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(InFolder(argument, folder));
  SCOPED_TRACE(testing::PrintToString(c.arguments));
  const std::string before = folder.TreeListing();
  const auto result = RunQuibconv(arguments);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, InFolder(c.err, folder));
  EXPECT_EQ(Added(before, folder.TreeListing()), c.written);
  if (c.out) {
    EXPECT_EQ(result.out, InFolder(*c.out, folder));
  }
}

}  // namespace quib::test
