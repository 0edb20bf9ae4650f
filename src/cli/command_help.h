#pragma once

#include <CLI/CLI.hpp>
#include <set>
#include <string>

namespace quibconv {

// What quibconv's help says: the usage lines, each command's examples and exit statuses, and how
// a usage line names the files.

// The commands, as bits, for what belongs to some of them: an option, an example.
enum Commands : unsigned {
  kUnpack = 1,
  kPack = 2,
  kInfo = 4,
  kTexture = 8,
  kMakeFont = 16,
  kCheck = 32,
  kPreview = 64,
  kAddGlyphs = 128,
  kAllCommands = 255
};

inline constexpr const char* kCommandNames =
    "unpack, pack, info, texture, make-font, check, preview and add-glyphs";

// The problem, then how to get it right; the form of every usage error, CLI11's own included.
std::string UsageErrorText(const std::string& problem);

// The help's footer for the commands given: their examples, each command line with what it does
// beside it (or below it, when it is too long), and the exit statuses.
std::string HelpFooter(unsigned commands);

// The name of the positionals of the commands that take any number of files.
inline constexpr const char* kFiles = "FILE";

// Positionals as the usage line names them, FILE... or FONTFILE: without CLI11's brackets, as
// none may be left out, and without a type, as each is a path.
class HelpFormatter : public CLI::Formatter {
 public:
  // The positional takes any number of words: the usage line says NAME...
  void NameAsList(const CLI::Option* positional) { lists_.insert(positional); }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_positional() ? "" : CLI::Formatter::make_option_opts(option);
  }
  std::string make_option_usage(const CLI::Option* option) const override {
    return option->get_name() + (lists_.contains(option) ? "..." : "");
  }

 private:
  std::set<const CLI::Option*> lists_;
};

}  // namespace quibconv
