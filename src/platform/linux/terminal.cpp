/*
 * Tells whether standard error is a terminal; a failed check counts as no.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace quib::platform {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace quib::platform
