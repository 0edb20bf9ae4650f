#pragma once

#include <memory>
#include <ostream>

#include "cli/info_values.h"

namespace quibconv {

// For people: the file's name, then one value per line with the names aligned, then what a
// strict reader would notice. A blank line between files.
std::unique_ptr<InfoPrinter> MakeTextPrinter(std::ostream& out);

}  // namespace quibconv
