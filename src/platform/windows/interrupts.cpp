#include "platform/interrupts.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace quib::platform {

namespace {

// Ctrl+C, Ctrl+Break, a console window closed, a logoff or shutdown: the system runs this in a
// thread of its own. While outputs move it waits for the moves to end, then lets the request
// end the process as it would have. Temporary files need no help: they are marked to be removed
// when the process ends, however it ends.
std::atomic<int> holders{0};
HANDLE released = nullptr;  // set while nothing is held

BOOL WINAPI OnConsoleRequest(DWORD) {
  if (holders.load() > 0) ::WaitForSingleObject(released, INFINITE);
  return FALSE;
}

void InstallHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    released = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleRequest, TRUE);
  });
}

}  // namespace

struct InterruptsHeld::Saved {};

InterruptsHeld::InterruptsHeld() {
  InstallHandlerOnce();
  if (holders.fetch_add(1) == 0) ::ResetEvent(released);
}

InterruptsHeld::~InterruptsHeld() {
  if (holders.fetch_sub(1) == 1) ::SetEvent(released);
}

}  // namespace quib::platform
