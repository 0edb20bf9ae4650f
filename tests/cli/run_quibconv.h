#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"

namespace quib::test {

// Runs the quibconv under test with these arguments.
inline ProgramResult RunQuibconv(std::vector<std::string> arguments, ProgramOptions options = {}) {
  arguments.insert(arguments.begin(), QUIBCONV_PATH);
  return RunProgram(arguments, options);
}

}  // namespace quib::test
