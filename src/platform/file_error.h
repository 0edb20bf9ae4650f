#pragma once

#include <string>
#include <system_error>

namespace quib::platform {

// The file layer's reasons of its own, beside the system's errors: a std::error_code of this
// category reads as its message, as a system error does.
enum class FileError {
  // A folder, a pipe, a device or a socket where a file is read or written: reading one could
  // block or never end, and replacing one would put a file in its place.
  kNotARegularFile = 1,
  // An output that names one of the conversion's own inputs: writing it would destroy what the
  // conversion is still reading.
  kIsAnInput,
  // An input that ended before the bytes it announces (or had when they were counted).
  kEndedEarly,
};

inline std::error_code make_error_code(FileError error) {
  class FileErrorCategory : public std::error_category {
   public:
    const char* name() const noexcept override { return "quib-file"; }
    std::string message(int value) const override {
      switch (static_cast<FileError>(value)) {
        case FileError::kNotARegularFile:
          return "Not a regular file";
        case FileError::kIsAnInput:
          return "Is an input of this conversion";
        case FileError::kEndedEarly:
          return "Unexpected end of file";
      }
      return "Unknown file error";
    }
  };
  static const FileErrorCategory category;
  return {static_cast<int>(error), category};
}

}  // namespace quib::platform

template <>
struct std::is_error_code_enum<quib::platform::FileError> : std::true_type {};
