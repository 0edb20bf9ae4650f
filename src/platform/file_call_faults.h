#pragma once

#include <atomic>
#include <functional>
#include <utility>

namespace quib::platform {

// The system calls of the file layer (ReplacementFile, ReadableFile) and of the number readings,
// by what they do; the comment names the call on Linux / on Windows.
enum class FileCall {
  kOpenInput,       // open / CreateFileW of an input
  kReadInput,       // pread / ReadFile
  kIdentifyInput,   // fstat / GetFileInformationByHandle: which file an input is
  kCreateOutput,    // openat / CreateFileW of an output's temporary file
  kKeepAttributes,  // fchmod / SetFileAttributesW: the replaced file's mode or attributes
  kWriteOutput,     // write, pwrite, copy_file_range / WriteFile
  kSyncOutput,      // fdatasync / FlushFileBuffers
  kCloseOutput,     // close / CloseHandle, where a file system may report a write late
  kLink,            // linkat: a name for the temporary file, or a second one for an old file
  kRename,          // renameat, renameat2 / MoveFileExW
  kExchange,        // renameat2 with RENAME_EXCHANGE / ReplaceFileW
  kRemove,          // unlinkat / DeleteFileW
  kReadNumber,      // - / VarI4FromStr, VarBoolFromStr (the error is then an HRESULT)
};

// For tests, as a file system that fails would: while it lives, the nth call of its kind
// (counted from 1 from its making) fails with error, a system error number (errno on Linux, a
// Win32 error code on Windows). The call is not made, except a close, which is made and then
// reported failed, as a write error the system reports only at close. Several may live at once.
class FailingFileCall {
 public:
  FailingFileCall(FileCall call, int nth, int error);
  ~FailingFileCall();
  FailingFileCall(const FailingFileCall&) = delete;
  FailingFileCall& operator=(const FailingFileCall&) = delete;

  // Whether the call was reached (and failed, or had the action run before it).
  bool Happened() const;

 protected:
  FailingFileCall(FileCall call, int nth, std::function<void()> action);

 private:
  int slot_;
};

// For tests, as another program would: while it lives, action runs just before the nth call of
// its kind, which is then made (a file that appears at a target an instant before it moves).
class BeforeFileCall : public FailingFileCall {
 public:
  BeforeFileCall(FileCall call, int nth, std::function<void()> action)
      : FailingFileCall(call, nth, std::move(action)) {}
};

namespace file_call_faults {
extern std::atomic<int> armed;  // how many FailingFileCall live
int Take(FileCall call);
}  // namespace file_call_faults

// For the implementations: the error this call must fail with, or 0 when it is to be made. Costs
// one load while no test makes a call fail.
inline int InjectedError(FileCall call) {
  if (file_call_faults::armed.load(std::memory_order_relaxed) == 0) return 0;
  return file_call_faults::Take(call);
}

}  // namespace quib::platform
