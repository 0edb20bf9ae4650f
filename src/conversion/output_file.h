#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace quib {

class InputFile;

// An output of a conversion, written so that nothing is lost: the bytes go to a temporary file in
// the target's folder, which replaces the target only when Commit() is called. Until then, and
// after any failure, the target is exactly as it was; an output never committed removes its
// temporary file. A replaced target keeps its permission bits (and its owner, where the process
// may set it); a target that is a symbolic link is replaced at the file the link points to.
class OutputFile {
 public:
  // Throws EFCreateError naming the target when it cannot be written: its folder is missing or
  // not writable, it is a folder or a read-only file, or it is the same file as one of the inputs.
  OutputFile(const std::filesystem::path& target,
             std::initializer_list<const InputFile*> inputs);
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

  // Puts the file in the target's place. When it replaces an existing file, its bytes are made
  // durable first, so that a crash right after cannot leave the target empty; a new file is not
  // synced, as a crash can lose nothing that existed before.
  void Commit();

 private:
  void Flush();
  void WriteDirect(const unsigned char* data, std::size_t count);
  bool CopyInKernel(InputFile& source, std::uint64_t& remaining);
  void CopyThroughBuffer(InputFile& source, std::uint64_t& remaining);

  std::filesystem::path target_;     // as given, for messages
  std::filesystem::path final_path_;  // the file that is replaced, links resolved
  std::filesystem::path temp_path_;
  int fd_ = -1;
  bool replaces_existing_ = false;
  bool committed_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t buffered_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace quib
