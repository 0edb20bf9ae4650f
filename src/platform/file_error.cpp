/*
 * Turns a FileError into a std::error_code whose text is looked up in a category private to this
 * code.
 */
#include "platform/file_error.h"

#include <string>

namespace quib::platform {

namespace {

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

}  // namespace

std::error_code make_error_code(FileError error) {
  // Error categories compare equal by address, so codes match only if they share this one object,
  // which must also outlive them.
  static const FileErrorCategory category;
  return {static_cast<int>(error), category};
}

}  // namespace quib::platform
