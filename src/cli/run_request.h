#pragma once

#include "cli/command_line.h"

namespace quibconv {

// Collects the request's files, checks where their outputs go, and runs the batch. Returns the
// exit status.
int RunRequest(const Request& request);

}  // namespace quibconv
