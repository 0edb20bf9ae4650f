#include "platform/file_call_faults.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace quib::platform {

namespace {

struct Fault {
  bool in_use = false;
  FileCall call = FileCall::kOpenInput;
  int calls_left = 0;  // until the one that fails
  int error = 0;
  std::function<void()> action;  // instead of the error
  bool happened = false;
};

// A few at once are all a test needs: a failure and the failure of its undoing.
std::array<Fault, 8> faults;
std::mutex faults_mutex;

}  // namespace

namespace file_call_faults {

std::atomic<int> armed{0};

int Take(FileCall call) {
  int error = 0;
  std::vector<std::function<void()>> actions;
  {
    const std::lock_guard lock(faults_mutex);
    for (Fault& fault : faults) {
      if (!fault.in_use || fault.call != call || fault.happened) continue;
      if (--fault.calls_left == 0) {
        fault.happened = true;
        if (fault.action) actions.push_back(fault.action);
        if (error == 0) error = fault.error;
      }
    }
  }
  for (const auto& action : actions) action();  // unlocked: it may make calls of its own
  return error;
}

}  // namespace file_call_faults

FailingFileCall::FailingFileCall(FileCall call, int nth, int error)
    : FailingFileCall(call, nth, std::function<void()>()) {
  const std::lock_guard lock(faults_mutex);
  faults[static_cast<std::size_t>(slot_)].error = error;
}

FailingFileCall::FailingFileCall(FileCall call, int nth, std::function<void()> action) : slot_(-1) {
  const std::lock_guard lock(faults_mutex);
  for (std::size_t i = 0; i < faults.size(); ++i) {
    if (faults[i].in_use) continue;
    faults[i] = {.in_use = true, .call = call, .calls_left = nth, .action = std::move(action)};
    slot_ = static_cast<int>(i);
    break;
  }
  if (slot_ < 0) std::abort();  // a test asking for more than the table holds
  file_call_faults::armed.fetch_add(1);
}

FailingFileCall::~FailingFileCall() {
  const std::lock_guard lock(faults_mutex);
  faults[static_cast<std::size_t>(slot_)] = {};
  file_call_faults::armed.fetch_sub(1);
}

bool FailingFileCall::Happened() const {
  const std::lock_guard lock(faults_mutex);
  return faults[static_cast<std::size_t>(slot_)].happened;
}

}  // namespace quib::platform
