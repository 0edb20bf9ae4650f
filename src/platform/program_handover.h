#pragma once

#include <filesystem>
#include <string>

namespace quib::platform {

// Linux only, for a command that is a program of its own installed with this one.

// The program at relative, from the folder this program was started from.
std::filesystem::path ProgramBesideThisOne(const std::filesystem::path& relative);

// Runs the program in this process's place with the same arguments (argv as main received it):
// the same process, standard streams and exit status. Returns only when the program cannot be
// started, with the system's reason.
std::string HandOverTo(const std::filesystem::path& program, char** argv);

}  // namespace quib::platform
