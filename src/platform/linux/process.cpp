#include "platform/process.h"

#include <malloc.h>
#include <unistd.h>

#include <csignal>

#include "platform/linux/system_call.h"

namespace quib::platform {

namespace {
// Far more than a conversion's buffers, far less than would matter to the machine.
constexpr int kKeptBytes = 64 * 1024 * 1024;
// Blocks up to this size come from the heap, where freed ones are kept, rather than from mmap,
// where every free gives them back: the megabyte buffers of a conversion are then faulted in once
// per batch, not once per file. The C library accepts no larger value.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
}  // namespace

void PrepareProcessForConversions() {
  std::signal(SIGXFSZ, SIG_IGN);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

std::filesystem::path ProgramBesideThisOne(const std::filesystem::path& relative,
                                           std::error_code& error) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (self.parent_path() / relative).lexically_normal();
}

std::error_code HandOverTo(const std::filesystem::path& program, char** argv) {
  ::execv(program.c_str(), argv);
  return LastError();
}

}  // namespace quib::platform
