#pragma once

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace quib {

// The error model. Its class names are those of the Delphi runtime library's exception classes
// (E for an exception class, EF for a file stream's), the vocabulary this model was first written
// in. Every failure a user can cause (with a file, a name, a full disk, a file too
// large for the machine's memory) is one of the classes below, carrying the text the user is
// shown; nothing between the place that raises it and the front end (window or command line)
// catches it. A failure of the program's own logic is not one of these: it is a QUIB_ASSERT,
// which ends the process.
//
// Where a fault lies inside a file other than the one the conversion was given (the descriptor
// beside a texture), for a front end that can point at it. The message never includes it, so
// that it stays the same text wherever it is shown.
struct FaultLocation {
  std::filesystem::path file;
  int line = 0;       // counted from 1; 0 when unknown
  std::string place;  // the value at fault: element path and attribute, "chars/char[3] x"
};

// The operating system's reason for a "Stream read error" or "Stream write error", and the file
// it concerns.
struct StreamFailure {
  std::filesystem::path file;
  std::error_code reason;
};

// Every failure a user can cause is one of these, carrying the text the user is shown.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

  const std::optional<FaultLocation>& Location() const noexcept { return location_; }
  void SetLocation(FaultLocation location) { location_ = std::move(location); }
  const std::optional<StreamFailure>& Stream() const noexcept { return stream_; }
  void SetStream(StreamFailure stream) { stream_ = std::move(stream); }

 private:
  std::string message_;
  std::optional<FaultLocation> location_;
  std::optional<StreamFailure> stream_;
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
  using Exception::Exception;
};
// An output file could not be created.
class EFCreateError : public Exception {
  using Exception::Exception;
};
// An input ran short while its bytes were copied.
class EReadError : public Exception {
  using Exception::Exception;
};
// An output could not take its bytes (a full disk, for one).
class EWriteError : public Exception {
  using Exception::Exception;
};
// The descriptor is not a well-formed XML document.
class EDOMParseError : public Exception {
  using Exception::Exception;
};
// A descriptor value is missing or is not a number.
class EVariantTypeCastError : public Exception {
  using Exception::Exception;
};
// A descriptor value is a number outside the signed 32-bit range.
class EVariantOverflowError : public Exception {
  using Exception::Exception;
};
// The machine's memory ran out: a file too large for it.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// Runs one conversion step: a memory allocation that fails anywhere inside it (std::bad_alloc)
// becomes EOutOfMemory, so that every failure leaves the core as one of the classes above.
template <typename Step>
decltype(auto) ReportingOutOfMemory(Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

// Ends the process when a rule of the program's own is broken, in every build, naming the rule
// and the place on standard error: going on could write a damaged file.
#define QUIB_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::quib::FailedAssertion(#condition, __FILE__, __LINE__))
[[noreturn]] void FailedAssertion(const char* condition, const char* file, int line);

// The messages of the file layer: the path, and the reason in the operating system's words (or
// the file layer's own, such as "Not a regular file").
std::string CannotOpenMessage(const std::string& path, const std::error_code& reason);
std::string CannotCreateMessage(const std::string& path, const std::error_code& reason);
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
// The stream errors, carrying the file and the system's reason for a front end to add.
EReadError StreamReadError(const std::filesystem::path& file, const std::error_code& reason);
EWriteError StreamWriteError(const std::filesystem::path& file, const std::error_code& reason);

// The text a user is shown for an error message. The messages are phrases ("Error - Invalid QUIB
// file"); shown on their own they should end as sentences do, so one "." is added when the
// message is not empty and its last character comes after "." in code order. The rule is kept this
// simple and fixed because users search for these texts and scripts compare them: the window and
// quibconv must show every message identically. Messages are UTF-8, so comparing the last byte
// gives the same answer as comparing the last UTF-16 code unit.
std::string DisplayText(const std::string& message);

}  // namespace quib
