#pragma once

#include <stdexcept>
#include <string>

namespace quibconv {

// A command line that cannot run as given; found before any file is touched.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Prints the problem and the usage line on stderr; returns the usage exit status.
int ReportUsageError(const std::string& problem);

// The one-line synopsis shown with every usage error.
extern const char* const kUsageLine;

}  // namespace quibconv
