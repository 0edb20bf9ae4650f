#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

namespace quib::platform {

// The command line and the console speak UTF-8 on every platform.

// The program's arguments, without the program's name. On Windows they are read from the wide
// command line, so that names outside the ANSI code page arrive whole, and a name with * or ? is
// replaced by the names it matches, as a Windows shell leaves that to the program.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes std::cout and std::cerr show UTF-8 text as such: on a Windows console it is written as
// UTF-16, which every console shows whatever its code page; elsewhere the bytes pass unchanged.
void UseUtf8ConsoleStreams();

// Whether the standard error stream is a terminal a person watches, rather than a file or a pipe.
bool StandardErrorIsTerminal();

// Reads up to count bytes of standard input, whatever it is (a pipe, a file, a terminal), into
// data. Returns how many were read, 0 at its end (a pipe whose writer has closed it counts as
// the end); on failure sets error and returns 0. Fewer than count bytes do not mean the end.
std::size_t ReadStandardInput(void* data, std::size_t count, std::error_code& error);

}  // namespace quib::platform
