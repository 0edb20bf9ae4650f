#include "platform/linux/interrupts.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>

namespace quib::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { kFree, kFilling, kArmed };

struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};

Slot slots[8];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table");

// While outputs move (InterruptsHeld), a signal is only noted here, also when another thread
// of the process takes it, and handled when the moves are over.
std::atomic<int> holders{0};
std::atomic<int> pending_signal{0};

// Only async-signal-safe calls: unlinkat, sigaction and raise. The signal is blocked while the
// handler runs, so with its default action back it ends the process as the handler returns.
void RemoveAndDie(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed) ::unlinkat(slot.folder, slot.name, 0);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

void OnInterrupt(int signal) {
  if (holders.load() > 0) {
    pending_signal.store(signal);
    return;
  }
  RemoveAndDie(signal);
}

void InstallHandler() {
  for (int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    for (int other : kSignals) ::sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

void InstallHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, InstallHandler);
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(int folder, const std::string& name) : slot_(-1) {
  InstallHandlerOnce();
  if (name.size() > NAME_MAX) return;
  for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].folder = folder;
    std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
    slots[i].state.store(kArmed);
    slot_ = i;
    return;
  }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  if (slot_ >= 0) slots[slot_].state.store(kFree);
}

struct InterruptsHeld::Saved {
  sigset_t mask;
};

InterruptsHeld::InterruptsHeld() : saved_(new Saved) {
  InstallHandlerOnce();
  holders.fetch_add(1);
  sigset_t held;
  ::sigemptyset(&held);
  for (int signal : kSignals) ::sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &saved_->mask);
}

InterruptsHeld::~InterruptsHeld() {
  ::pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);  // a blocked signal is noted here
  if (holders.fetch_sub(1) == 1) {
    if (const int signal = pending_signal.exchange(0)) RemoveAndDie(signal);
  }
}

}  // namespace quib::platform
