#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/readable_file.h"
#include "platform/replacement_file.h"

namespace quib {

class InputFile;

// What an output does with a file at its target.
enum class ExistingTarget {
  kReplace,  // replaced once the output is complete
  // Left alone (quibconv -n): a file at the target when the output is made, or one that appears
  // there before the commit, ends the conversion with EOutputExists, and nothing is changed.
  kKeep,
};

// "Cannot create file "%s". File exists", for an output that keeps an existing target.
class EOutputExists : public EFCreateError {
  using EFCreateError::EFCreateError;
};

// An output of a conversion, written so that nothing is lost: the bytes go to a file of their own
// in the target's folder (see platform::ReplacementFile), which replaces the target only when
// Commit() is called.
// Until then, and after any failure, the target is exactly as it was, and no file is left behind.
// A replaced target keeps its permission bits (and its owner, where the process may set it); a
// target that is a symbolic link is replaced at the file the link points to.
class OutputFile {
 public:
  // Throws EFCreateError naming the target when it cannot be written: its folder is missing or
  // not writable, it is a folder, a pipe, a device or a socket, it is a read-only file, or it is
  // the same file as one of the inputs; EOutputExists for any file there when existing is kKeep.
  OutputFile(const std::filesystem::path& target, std::initializer_list<const InputFile*> inputs,
             ExistingTarget existing = ExistingTarget::kReplace);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throw EWriteError ("Stream write error") when the bytes cannot be stored.
  void Write(const void* data, std::size_t count);
  // Overwrites bytes already written; the length does not change.
  void WriteAt(std::uint64_t offset, const void* data, std::size_t count);

  // Copies exactly count bytes from the source's current position. Throws EReadError ("Stream
  // read error") when the source ends first, EWriteError when this file cannot take them.
  void CopyFrom(InputFile& source, std::uint64_t count);

  // Bytes written so far.
  std::uint64_t Position() const { return written_ + buffered_; }

  // Completes the bytes; nothing may be written after. When the file will replace an existing
  // one, its bytes are made durable, so that a crash right after the replacement cannot leave
  // the target empty; a new file is not synced, as a crash can lose nothing that existed before.
  // Throws EWriteError. Committing finishes a file; finish it earlier to meet its failures first.
  void Finish();

  // Puts the file in the target's place (CommitTogether with this file alone).
  void Commit();

 private:
  friend void CommitTogether(std::initializer_list<OutputFile*> outputs);

  // The steps of a commit, in CommitTogether's order.
  // Throws EFCreateError when the target cannot be replaced, as the constructor does.
  void CheckTarget();
  // Throws EFCreateError when this would replace the same file as an earlier output (through a
  // link), which would leave one of them lost.
  void CheckDistinctFrom(const OutputFile& earlier) const;
  // Throw EFCreateError, or EWriteError for bytes the system lost late (see ReplacementFile).
  void Stage();
  void MoveIntoPlace(bool keep_old);
  // What could not be undone or removed, as lines for the user; empty when all went well.
  std::string PutOldBack();
  std::string DropOld();

  void Flush();
  void WriteDirect(const unsigned char* data, std::size_t count);
  bool CopyInSystem(InputFile& source, std::uint64_t& remaining);
  void CopyThroughBuffer(InputFile& source, std::uint64_t& remaining);
  [[noreturn]] void FailToCreate(const std::error_code& reason) const;
  [[noreturn]] void FailAsExisting() const;
  // Of a failed Stage or MoveIntoPlace, with what the step left behind.
  [[noreturn]] void ThrowCommitFailure(const std::error_code& error) const;

  std::filesystem::path target_;  // as given, for messages
  ExistingTarget existing_;
  platform::ReplacementFile file_;
  std::vector<platform::FileIdentity> inputs_;
  bool replaces_ = false;  // a file was at the target when it was last checked
  bool finished_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t buffered_ = 0;
  std::uint64_t written_ = 0;
};

// The failure's message with, for a stream error, the file and the system's reason: "Stream write
// error (a.dds: No space left on device)". What a user who can see more than the window's box is
// told.
std::string MessageWithReason(const Exception& failure);

// Puts finished outputs in place as one, in the order given, or changes none of them.
//
// Every output is finished and its target checked again (as when it was created: not a folder,
// a pipe or a device, not an input, still writable; and not, through a link, the file an earlier
// output replaces) before the first one moves, so a later move fails only when the system itself
// refuses it. A file that appears at a target after that check is checked as well, and replaced
// as any other (or, for an output that keeps an existing target, ends the commit with
// EOutputExists). Each
// output but the last keeps the file it replaces until all have moved; if a later move fails,
// the earlier outputs are moved back and their old files take their places again, as they were,
// and the later failure is thrown. Should the system refuse to undo a step, the error says so
// and names where the old file is now; nothing is removed that holds a user's bytes.
// Interruptions are held back meanwhile (platform::InterruptsHeld), so one ends the process
// either before the first move or after the last.
void CommitTogether(std::initializer_list<OutputFile*> outputs);

}  // namespace quib
