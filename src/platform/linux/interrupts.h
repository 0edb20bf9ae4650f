#pragma once

#include <string>

#include "platform/interrupts.h"

namespace quib::platform {

// A temporary file that has a name in its folder, removed if SIGINT, SIGTERM or SIGHUP ends the
// process while this object lives. The handler, installed with the first such file (or the first
// InterruptsHeld), unlinks every registered name and lets the signal end the process as it would
// have (status 128 + N). A signal the process ignores (nohup) stays ignored, and one with a
// handler of its own keeps it. The table is fixed, as a handler may not allocate: a conversion
// holds two names at most. (InterruptsHeld, the other half, holds these signals back.)
class RemovedOnInterrupt {
 public:
  // folder stays open while this lives; name is a name in it.
  RemovedOnInterrupt(int folder, const std::string& name);
  ~RemovedOnInterrupt();
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

 private:
  int slot_;  // -1 when the table was full
};

}  // namespace quib::platform
