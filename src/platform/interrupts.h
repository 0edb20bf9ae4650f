#pragma once

#include <memory>

namespace quib::platform {

// Holds back the requests that end the process from outside (Ctrl+C, a terminal closed, a polite
// kill) for its lifetime, so that outputs are put in place, or back, as a whole: a request that
// arrives meanwhile, in any thread, ends the process when the last InterruptsHeld ends. The
// temporary files of outputs are removed however the process is ended.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace quib::platform
