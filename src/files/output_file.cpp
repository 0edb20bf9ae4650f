#include "files/output_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "errors/errors.h"
#include "files/input_file.h"
#include "platform/file_error.h"
#include "platform/interrupts.h"
#include "platform/path_text.h"

namespace quib {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kCopyBlockSize = 1024 * 1024;
constexpr std::size_t kLargestSystemCopy = std::size_t{1} << 30;

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + platform::PathText(path) + "\"";
}

// A line for the user about what undoing a commit had to leave behind, after a line break.
std::string LeftoverText(const std::filesystem::path& target, const platform::Leftover& leftover) {
  if (!leftover) return {};
  if (leftover.replaced_file) {
    return "\r\nCannot restore file " + Quoted(target) + ". " + leftover.error.message() +
           ". What it held is now " + Quoted(leftover.file) + ".";
  }
  return "\r\nCannot remove file " + Quoted(leftover.file) + ". " + leftover.error.message() + ".";
}

// The failure's whole text (a stream error's file and reason too, as the window shows the message
// alone), then the lines of what could not be undone after it.
std::string WithLeftovers(const Exception& failure, const std::string& lines) {
  return MessageWithReason(failure) + "." + lines;
}

}  // namespace

std::string MessageWithReason(const Exception& failure) {
  std::string message = failure.Message();
  if (const auto& stream = failure.Stream()) {
    message += " (" + platform::PathText(stream->file) + ": " + stream->reason.message() + ")";
  }
  return message;
}

OutputFile::OutputFile(const std::filesystem::path& target,
                       std::initializer_list<const InputFile*> inputs, ExistingTarget existing)
    : target_(target), existing_(existing), buffer_(new unsigned char[kBufferSize]) {
  std::error_code error;
  file_ = platform::ReplacementFile::ForTarget(target, error);
  if (error) FailToCreate(error);
  for (const InputFile* input : inputs) inputs_.push_back(input->Identity());
  CheckTarget();
  if (const std::error_code create_error = file_.Create()) FailToCreate(create_error);
}

OutputFile::~OutputFile() = default;

void OutputFile::FailToCreate(const std::error_code& reason) const {
  throw EFCreateError(CannotCreateMessage(platform::PathText(target_), reason));
}

void OutputFile::FailAsExisting() const {
  throw EOutputExists(CannotCreateMessage(platform::PathText(target_),
                                          std::make_error_code(std::errc::file_exists)));
}

void OutputFile::CheckTarget() {
  using Kind = platform::TargetState::Kind;
  std::error_code error;
  const platform::TargetState target = file_.ExamineTarget(error);
  if (error) FailToCreate(error);
  replaces_ = target.kind != Kind::kMissing;
  if (replaces_ && existing_ == ExistingTarget::kKeep) FailAsExisting();
  switch (target.kind) {
    case Kind::kMissing:
      return;  // a new file
    case Kind::kFolder:
      FailToCreate(std::make_error_code(std::errc::is_a_directory));
    case Kind::kOther:
      // A regular file would take the place of the pipe or the device (/dev/null, for one).
      FailToCreate(platform::FileError::kNotARegularFile);
    case Kind::kRegularFile:
      break;
  }
  // An input that is also the output would be destroyed by its own conversion, which is still
  // reading it.
  if (std::find(inputs_.begin(), inputs_.end(), target.identity) != inputs_.end()) {
    FailToCreate(platform::FileError::kIsAnInput);
  }
  // A read-only file is the user's protection against exactly this; respect it.
  if (target.not_writable) FailToCreate(target.not_writable);
}

void OutputFile::CheckDistinctFrom(const OutputFile& earlier) const {
  if (file_.SameTargetAs(earlier.file_)) {
    FailToCreate(std::make_error_code(std::errc::device_or_resource_busy));
  }
}

void OutputFile::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffered_ + count > kBufferSize) {
    Flush();
    if (count >= kBufferSize) {
      WriteDirect(bytes, count);
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, bytes, count);
  buffered_ += count;
}

void OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
  Flush();
  if (const std::error_code error = file_.WriteAt(offset, data, count)) {
    throw StreamWriteError(target_, error);
  }
}

void OutputFile::Flush() {
  const std::size_t count = buffered_;
  buffered_ = 0;
  WriteDirect(buffer_.get(), count);
}

void OutputFile::WriteDirect(const unsigned char* data, std::size_t count) {
  if (count == 0) return;
  if (const std::error_code error = file_.Write(data, count)) {
    throw StreamWriteError(target_, error);
  }
  written_ += count;
}

void OutputFile::CopyFrom(InputFile& source, std::uint64_t count) {
  std::uint64_t remaining = count;
  // What the source has read ahead comes first.
  const auto buffered = source.TakeBuffered(static_cast<std::size_t>(
      std::min<std::uint64_t>(remaining, std::numeric_limits<std::size_t>::max())));
  Write(buffered.data(), buffered.size());
  remaining -= buffered.size();
  Flush();
  if (remaining > 0 && !CopyInSystem(source, remaining)) CopyThroughBuffer(source, remaining);
}

// Returns false when the system cannot copy between these two files, leaving the rest to the
// buffered copy.
bool OutputFile::CopyInSystem(InputFile& source, std::uint64_t& remaining) {
  while (remaining > 0) {
    const auto chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kLargestSystemCopy));
    std::error_code error;
    const std::size_t done = file_.CopyFrom(source.File(), source.UnbufferedOffset(), chunk, error);
    if (error == std::errc::not_supported) return false;
    if (error) throw StreamWriteError(target_, error);
    if (done == 0) throw StreamReadError(source.Path(), platform::FileError::kEndedEarly);
    source.SkipUnbuffered(done);
    written_ += done;
    remaining -= done;
  }
  return true;
}

void OutputFile::CopyThroughBuffer(InputFile& source, std::uint64_t& remaining) {
  const std::size_t block =
      static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyBlockSize));
  std::unique_ptr<unsigned char[]> data(new unsigned char[block]);
  while (remaining > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block));
    const std::size_t got = source.Read(data.get(), want);
    if (got < want) throw StreamReadError(source.Path(), platform::FileError::kEndedEarly);
    WriteDirect(data.get(), got);
    remaining -= got;
  }
}

void OutputFile::Finish() {
  if (finished_) return;
  Flush();
  if (const std::error_code error = file_.Finish()) throw StreamWriteError(target_, error);
  finished_ = true;
}

void OutputFile::Commit() { CommitTogether({this}); }

void CommitTogether(std::initializer_list<OutputFile*> outputs) {
  for (OutputFile* output : outputs) output->Finish();
  for (auto later = outputs.begin(); later != outputs.end(); ++later) {
    (*later)->CheckTarget();
    for (auto earlier = outputs.begin(); earlier != later; ++earlier) {
      (*later)->CheckDistinctFrom(**earlier);
    }
  }

  const platform::InterruptsHeld held;
  for (OutputFile* output : outputs) output->Stage();
  std::vector<OutputFile*> moved;
  try {
    for (OutputFile* output : outputs) {
      output->MoveIntoPlace(/*keep_old=*/moved.size() + 1 < outputs.size());
      moved.push_back(output);
    }
  } catch (const Exception& failure) {
    std::string not_undone;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) not_undone += (*it)->PutOldBack();
    // The failure, then what the system would not undo: never a skip, never passed over.
    if (!not_undone.empty()) throw EFCreateError(WithLeftovers(failure, not_undone));
    throw;
  }
  std::string not_removed;
  for (OutputFile* output : outputs) not_removed += output->DropOld();
  // Every output is in place; what is left of the files they replaced is said, not hidden.
  if (!not_removed.empty()) throw EFCreateError(not_removed.substr(2));
}

void OutputFile::ThrowCommitFailure(const std::error_code& error) const {
  if (const platform::Leftover& leftover = file_.LeftBehind()) {
    const std::string left = LeftoverText(target_, leftover);
    if (file_.LostBytes()) {
      throw EFCreateError(WithLeftovers(StreamWriteError(target_, error), left));
    }
    throw EFCreateError(WithLeftovers(
        EFCreateError(CannotCreateMessage(platform::PathText(target_), error)), left));
  }
  if (file_.LostBytes()) throw StreamWriteError(target_, error);
  FailToCreate(error);
}

void OutputFile::Stage() {
  if (const std::error_code error = file_.Stage()) ThrowCommitFailure(error);
}

void OutputFile::MoveIntoPlace(bool keep_old) {
  std::error_code error = file_.MoveIntoPlace(keep_old, replaces_);
  if (error == std::errc::file_exists && !file_.LeftBehind() && !replaces_) {
    // A file appeared at the target since it was checked: checked in turn, and replaced as any
    // other.
    if (existing_ == ExistingTarget::kKeep) FailAsExisting();
    CheckTarget();
    error = file_.MoveIntoPlace(keep_old, /*replace=*/true);
  }
  if (error) ThrowCommitFailure(error);
}

std::string OutputFile::PutOldBack() {
  file_.PutOldBack();
  return LeftoverText(target_, file_.LeftBehind());
}

std::string OutputFile::DropOld() {
  file_.DropOld();
  return LeftoverText(target_, file_.LeftBehind());
}

}  // namespace quib
