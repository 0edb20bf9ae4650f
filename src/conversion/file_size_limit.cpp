/*
 * Sets how the whole process responds to one signal.
 */
#include "conversion/file_size_limit.h"

#include <csignal>

namespace quib {

void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace quib
