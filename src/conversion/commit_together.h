#pragma once

#include <initializer_list>

#include "conversion/output_file.h"

namespace quib {

// Puts finished outputs in place as one, in the order given, or changes none of them.
//
// Every output is finished and its target checked again (as when it was created: not a folder,
// a pipe or a device, not an input, still writable; and not, through a link, the file an earlier
// output replaces) before the first one moves, so a later move fails only when the system itself
// refuses it. Each output but the last keeps the file it replaces until all have moved; if a
// later move fails, the earlier outputs are moved back and their old files take their places
// again, as they were, and the later failure is thrown. Interruptions are held back meanwhile
// (platform::InterruptsHeld), so one ends the process either before the first move or after the
// last.
// (A file system with neither the exchange nor hard links cannot keep an earlier old file; there
// the checks before the first move are what protects it.)
void CommitTogether(std::initializer_list<OutputFile*> outputs);

}  // namespace quib
