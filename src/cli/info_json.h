#pragma once

#include <memory>
#include <ostream>

#include "cli/info_values.h"

namespace quibconv {

// For scripts: one JSON document, an array with an object per file in the order read. A file
// that could not be read has an object with "file" and "error" (the message as printed on
// stderr), so the document is complete however the batch went.
std::unique_ptr<InfoPrinter> MakeJsonPrinter(std::ostream& out);

}  // namespace quibconv
