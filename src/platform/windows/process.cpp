#include "platform/process.h"

#include <windows.h>

namespace quib::platform {

void PrepareProcessForConversions() {
  // A missing disk or a damaged file reports an error to the caller, never a dialog that stops
  // a batch until someone answers it.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace quib::platform
