#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quibconv {

enum class Command { kUnpack, kPack, kInfo };

// What the user asked for, once the command line has been parsed and its options checked
// against the command.
struct Request {
  Command command = Command::kUnpack;
  std::vector<std::string> arguments;  // files, and folders with recursive
  std::optional<std::filesystem::path> output_folder;
  bool recursive = false;
  bool keep_going = false;
  bool quiet = false;
  bool json = false;
};

// The request to run, or, when parsing already ended the run (help, version, a usage error that
// has been reported), the exit status.
struct ParsedCommandLine {
  std::optional<Request> request;
  int exit_status = 0;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

}  // namespace quibconv
