#pragma once

#include <optional>
#include <string>

#include "conversion/interrupt_cleanup.h"

namespace quib {

// The bytes of an output while they are written: a file in the target's folder without a name
// (O_TMPFILE), so that no interruption, not even SIGKILL or a power cut, can leave it behind; it
// is named only when it is put in place. Where the folder's file system cannot make such a file,
// or the system could not name it later (no /proc), it is a hidden file ".NAME.XXXXXXXX.tmp"
// instead, removed by this object and, on SIGINT, SIGTERM or SIGHUP, by the interrupt clean-up.
class TemporaryFile {
 public:
  // folder stays open while this lives; target_name is the name the file is meant to take.
  // Throws EFCreateError naming target_for_messages when no file can be made in the folder.
  TemporaryFile(int folder, const std::string& target_name, const std::string& target_for_messages);
  ~TemporaryFile();  // closes the file and removes any name it still has
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Descriptor() const { return fd_; }
  bool HasName() const { return !name_.empty(); }

  // Gives the unnamed file this name in the folder, in one step; false when the file already
  // has a name or a file of that name exists. Throws EFCreateError for any other failure.
  bool LinkAs(const std::string& name);
  // A hidden name of its own in the folder, given now if the file has none; removed with this
  // object. Throws EFCreateError when it cannot be given.
  const std::string& HiddenName();
  // Closes the file; 0, or the error of close().
  int Close();
  // The file's name now belongs to someone else (it was moved into place): keep it.
  void Release();

 private:
  int OpenNamed();
  bool CanBeNamedLater() const;

  int folder_;
  std::string base_;  // the target's name, shortened to leave room in a hidden name
  std::string target_for_messages_;
  int fd_ = -1;
  std::string name_;  // the hidden name while the file has one
  std::optional<RemovedOnInterrupt> cleanup_;
};

}  // namespace quib
