/*
 * Builds the texts for failed opens and creations and finishes messages for display.
 */
#include "conversion/errors.h"

#include <cstring>

namespace quib {

std::string CannotOpenMessage(const std::string& path, int error_number) {
  return "Cannot open file \"" + path + "\". " + std::strerror(error_number);
}

std::string CannotCreateMessage(const std::string& path, int error_number) {
  return "Cannot create file \"" + path + "\". " + std::strerror(error_number);
}

std::string DisplayText(const std::string& message) {
  // Compared by byte value: "denied" gains a full stop, while a final "." or ")" stays as it is.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace quib
