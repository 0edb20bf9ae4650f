/*
 * Tells the user on stderr what is wrong with a command line and hands back the exit status,
 * leaving the exit itself to the caller.
 */
#include "cli/usage_error.h"

#include <iostream>

#include "cli/exit_status.h"

namespace quibconv {

const char* const kUsageLine = "Usage: quibconv {unpack|pack|info} [OPTIONS] [--] FILE...";

int ReportUsageError(const std::string& problem) {
  std::cerr << "quibconv: " << problem << '\n'
            << kUsageLine << '\n'
            << "Run 'quibconv --help' for every command and option.\n";
  return kExitUsage;
}

}  // namespace quibconv
