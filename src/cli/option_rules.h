#pragma once

#include "cli/command_line.h"

namespace quibconv {

// Options that belong to some commands only are accepted anywhere on the line, so that one help
// page lists them all; this refuses them where they mean nothing. Throws UsageError.
void CheckOptionsFitCommand(const Request& request);

// A --text given before "preview" went to the main line's --text, which takes several words:
// preview takes its one text from there. Throws UsageError for more than one.
void TakePreviewText(Request& request);

}  // namespace quibconv
