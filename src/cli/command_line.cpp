#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>

namespace quibconv {

namespace {

// The problem, then how to get it right; the form of every usage error, CLI11's own included.
std::string UsageErrorText(const std::string& problem) {
  return "quibconv: " + problem +
         "\nUsage: quibconv {unpack|pack|info} [OPTIONS] [--] FILE...\n"
         "Run 'quibconv --help' for every command and option.\n";
}

constexpr const char* kExamples = R"(Examples:
  quibconv unpack fonts/arial.quib         writes fonts/arial.xml and fonts/arial.dds
  quibconv pack -o out fonts/arial.dds     reads fonts/arial.xml too, writes out/arial.quib
  quibconv unpack -r --keep-going fonts    every *.quib below fonts, then "N converted, M failed"
  quibconv info --json fonts/arial.quib    the container's values as one JSON document

Exit status: 0 when every file was converted (or read), 1 when one failed, 2 for a usage error.)";

// Options that belong to some commands only are accepted anywhere on the line, so that one help
// page lists them all; this refuses them where they mean nothing.
void CheckOptionsFitCommand(const Request& request) {
  if (request.command == Command::kInfo && request.output_folder) {
    throw UsageError("-o, --output-dir applies to unpack and pack; info writes nothing");
  }
  if (request.command != Command::kInfo && request.json) {
    throw UsageError("--json applies to info only");
  }
}

// What the parser could not place: an unknown option or command, or no command at all.
std::optional<std::string> ProblemWithWhatIsLeft(const std::vector<std::string>& left,
                                                 const std::vector<CLI::App*>& commands) {
  if (!left.empty() && left.front().starts_with('-')) {
    return "unknown option " + left.front() + " (a FILE that begins with '-' goes after --)";
  }
  if (!left.empty()) {
    return "unknown command " + left.front() + "; the commands are unpack, pack and info";
  }
  if (commands.empty()) {
    return std::string("no command given; the commands are unpack, pack and info");
  }
  return std::nullopt;
}

}  // namespace

int ReportUsageError(const std::string& problem) {
  std::cerr << UsageErrorText(problem);
  return kExitUsage;
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  CLI::App app{"Converts bitmap fonts between NAME.xml + NAME.dds and one NAME.quib container.",
               "quibconv"};
  app.set_version_flag("--version", "quibconv " QUIB_VERSION);
  app.require_subcommand(0, 1);
  app.fallthrough();   // the options below may follow the command
  app.allow_extras();  // left over for ProblemWithWhatIsLeft, whose messages say more than CLI11's
  app.footer(kExamples);
  app.get_formatter()->column_width(24);
  app.failure_message(
      [](const CLI::App*, const CLI::Error& error) { return UsageErrorText(error.what()); });

  Request request;
  std::string output_folder;
  app.add_option("-o,--output-dir", output_folder,
                 "unpack, pack: write the outputs into the folder DIR")
      ->type_name("DIR");
  app.add_flag("-r,--recursive", request.recursive,
               "A folder stands for every *.quib (unpack, info) or *.dds (pack) below it");
  app.add_flag("--keep-going", request.keep_going,
               "Go on after a failure; end with \"N converted, M failed\"");
  app.add_flag("-q,--quiet", request.quiet, "Print nothing but errors (info: and the values)");
  app.add_flag("--json", request.json, "info: print the values as one JSON document");

  std::vector<std::string> unpack_files, pack_files, info_files;
  CLI::App* unpack =
      app.add_subcommand("unpack", "Unpack each container NAME.quib into NAME.xml and NAME.dds");
  unpack->add_option("FILE", unpack_files, "Containers to unpack");
  CLI::App* pack = app.add_subcommand(
      "pack", "Pack each texture NAME.dds, with NAME.xml beside it, into NAME.quib");
  pack->add_option("FILE", pack_files, "Textures to pack");
  CLI::App* info =
      app.add_subcommand("info", "Show what each container NAME.quib holds; writes nothing");
  info->add_option("FILE", info_files, "Containers to read");

  // Everything after the first "--" is a FILE. Split here rather than in CLI11, which takes "--"
  // for the end of a list once a FILE has come before it.
  std::vector<std::string> words(argv + 1, argv + argc);
  const auto files_only = std::find(words.begin(), words.end(), "--");
  std::vector<std::string> files_after(files_only == words.end() ? files_only : files_only + 1,
                                       words.end());
  words.erase(files_only, words.end());
  std::reverse(words.begin(), words.end());  // CLI11 takes its arguments last first

  try {
    app.parse(words);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return {std::nullopt, status == 0 ? kExitSuccess : kExitUsage};
  }

  if (const auto problem = ProblemWithWhatIsLeft(app.remaining(), app.get_subcommands())) {
    return {std::nullopt, ReportUsageError(*problem)};
  }
  if (unpack->parsed()) {
    request.command = Command::kUnpack;
    request.arguments = std::move(unpack_files);
  } else if (pack->parsed()) {
    request.command = Command::kPack;
    request.arguments = std::move(pack_files);
  } else {
    request.command = Command::kInfo;
    request.arguments = std::move(info_files);
  }
  request.arguments.insert(request.arguments.end(), files_after.begin(), files_after.end());
  if (app.count("--output-dir") > 0) request.output_folder = output_folder;
  try {
    if (request.arguments.empty()) throw UsageError("no FILE given");
    CheckOptionsFitCommand(request);
  } catch (const UsageError& error) {
    return {std::nullopt, ReportUsageError(error.what())};
  }
  return {std::move(request), kExitSuccess};
}

}  // namespace quibconv
