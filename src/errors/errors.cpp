#include "errors/errors.h"

#include <cstring>

namespace quib {

std::string CannotOpenMessage(const std::string& path, int error_number) {
  return CannotOpenMessage(path, std::strerror(error_number));
}

std::string CannotCreateMessage(const std::string& path, int error_number) {
  return CannotCreateMessage(path, std::strerror(error_number));
}

std::string CannotOpenMessage(const std::string& path, const char* reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

std::string CannotCreateMessage(const std::string& path, const char* reason) {
  return "Cannot create file \"" + path + "\". " + reason;
}

std::string DisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace quib
