#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/readable_file.h"

namespace quib::platform {

// What is at an output's target now.
struct TargetState {
  enum class Kind { kMissing, kFolder, kRegularFile, kOther };
  Kind kind = Kind::kMissing;
  FileIdentity identity;         // of a regular file
  std::error_code not_writable;  // for a regular file: why the user may not replace it, if not
};

// A file that undoing or tidying a commit had to leave where it should not be: the system's
// error, and the file. When replaced_file is set, it is the file an output replaced, which could
// not take its name back: the only copy of what the target held.
struct Leftover {
  std::error_code error;
  std::filesystem::path file;
  bool replaced_file = false;
  explicit operator bool() const { return static_cast<bool>(error); }
};

// The file that will take an output target's place: written in the target's folder, where no
// interruption can leave it behind, and put in place only by MoveIntoPlace, so that until then
// the target is exactly as it was. A target that is a symbolic link is replaced at the file the
// link points to, and the link stays. A replaced target's permission bits are kept (and its
// owner, where the process may set it).
//
// Putting several files in place as one: Stage() each, then MoveIntoPlace() each in turn; should
// a later one fail, PutOldBack() undoes the earlier ones; DropOld() when all are in place. Each
// of the four returns the system's error; LeftBehind() and LostBytes() then tell the rest.
class ReplacementFile {
 public:
  // Follows the links at the end of target and opens the folder of the file to replace.
  static ReplacementFile ForTarget(const std::filesystem::path& target, std::error_code& error);

  ReplacementFile();   // no target
  ~ReplacementFile();  // removes the file unless it was put in place
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;

  TargetState ExamineTarget(std::error_code& error) const;
  // Whether both would replace the same file (through links, for one).
  bool SameTargetAs(const ReplacementFile& other) const;

  // Makes the file, empty. Nothing else may be called before it but the two above.
  std::error_code Create();

  // Each writes all the bytes or fails.
  std::error_code Write(const void* data, std::size_t count);
  std::error_code WriteAt(std::uint64_t offset, const void* data, std::size_t count);
  // Appends up to count bytes of source from offset, copied by the system without passing
  // through this process; returns how many (none at the source's end). error is
  // std::errc::not_supported when the system cannot copy between these two files: then nothing
  // was copied and the bytes must be read and written.
  std::size_t CopyFrom(const ReadableFile& source, std::uint64_t offset, std::size_t count,
                       std::error_code& error);
  // The last write: when the file will replace one that exists, its bytes are made durable, so
  // that a crash right after the replacement cannot leave the target empty. A new file is not
  // synced: a crash can lose nothing that existed before it.
  std::error_code Finish();

  // Makes the file ready to take the target's place: a name of its own in the folder where it
  // needs one, its late write errors met (LostBytes). A target that appeared since Create() is
  // treated as one that was there: its mode or attributes kept, the bytes made durable.
  std::error_code Stage();
  // Puts the file in the target's place. Without replace it never replaces a file, not even one
  // that appeared an instant ago: a file at the target fails it with std::errc::file_exists. With
  // replace and keep_old, the replaced file is kept (exchanged, or under a hidden name) so that
  // PutOldBack() can undo the move; there is always a way to keep it.
  std::error_code MoveIntoPlace(bool keep_old, bool replace);
  // Undoes MoveIntoPlace: the new file goes, the replaced one takes its name back.
  std::error_code PutOldBack() noexcept;
  // Removes what was kept of the replaced file.
  std::error_code DropOld() noexcept;

  // Of the last of the four steps above: what it could not undo or remove of itself (false when
  // nothing; its error is its own, for Stage and MoveIntoPlace not the one returned), and
  // whether its failure lost the file's bytes (a write the system reported only when the file
  // was closed) rather than its name.
  const Leftover& LeftBehind() const { return left_behind_; }
  bool LostBytes() const { return lost_bytes_; }

 private:
  // Each of the four steps starts with nothing left behind and no bytes lost.
  void StartStep() {
    left_behind_ = {};
    lost_bytes_ = false;
  }
  // The failure of a late write, which lost the bytes.
  std::error_code BytesLost(std::error_code error) {
    lost_bytes_ = true;
    return error;
  }

  std::error_code MoveInAsNew();
  // Linux's steps where the target appeared since Stage, and where it has no exchange.
  std::error_code NameToReplace();
  std::error_code KeepOldAside();

  struct State;
  std::unique_ptr<State> state_;
  Leftover left_behind_;
  bool lost_bytes_ = false;
};

}  // namespace quib::platform
