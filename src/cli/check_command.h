#pragma once

#include "cli/command_line.h"

namespace quibconv {

// quibconv check: reads each FONT, the texts once (or the set of --chars), and reports for each
// font the characters it lacks and its own faults. A font that cannot be read is reported and
// the others checked; a text that cannot be read ends the reading, and no font's missing
// characters are then counted, as the count would fall short. Returns the exit status: 0 when
// nothing is missing or wrong, 1 otherwise, 2 for a usage error.
int RunCheck(const Request& request);

}  // namespace quibconv
