#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "platform/linux/interrupts.h"

namespace quib::platform {

// Eight random letters and digits, for a hidden name of the converter's own.
std::string RandomSuffix();

// The bytes of an output while they are written: a file in the target's folder without a name
// (O_TMPFILE), so that no interruption, not even SIGKILL or a power cut, can leave it behind; it
// is named only when it is put in place. Where the folder's file system cannot make such a file,
// or the system could not name it later (no /proc), it is a hidden file ".NAME.XXXXXXXX.tmp"
// instead, removed by this object and, on SIGINT, SIGTERM or SIGHUP, by the interrupt clean-up.
class TemporaryFile {
 public:
  // folder stays open while this lives; target_name is the name the file is meant to take.
  TemporaryFile(int folder, const std::string& target_name);
  ~TemporaryFile();  // closes the file and removes any name it still has
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file; the system's error when no file can be made in the folder.
  std::error_code Open();

  int Descriptor() const { return fd_; }
  bool HasName() const { return !name_.empty(); }
  // The hidden name while the file has one.
  const std::string& Name() const { return name_; }

  // Gives the unnamed file this name in the folder, in one step; false when the file already
  // has a name or a file of that name exists, and error for any other failure.
  bool LinkAs(const std::string& name, std::error_code& error);
  // Gives the file a hidden name of its own in the folder, if it has none; removed with this
  // object.
  std::error_code GiveHiddenName();
  // Closes the file; the error of close(), if any.
  std::error_code Close();
  // The file's name now belongs to someone else (it was moved into place): keep it.
  void Release();

 private:
  int OpenNamed();
  bool CanBeNamedLater() const;

  int folder_;
  std::string base_;  // the target's name, shortened to leave room in a hidden name
  int fd_ = -1;
  std::string name_;  // the hidden name while the file has one
  std::optional<RemovedOnInterrupt> cleanup_;
};

}  // namespace quib::platform
