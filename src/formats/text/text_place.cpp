#include "formats/text/text_place.h"

#include <string>

#include "errors/errors.h"

namespace quib {

void FailAt(std::string_view what, TextPlace place) {
  std::string message = "Error - " + std::string(what) + " at line " + std::to_string(place.line);
  if (place.column != 0) message += ", column " + std::to_string(place.column);
  throw Exception(message);
}

}  // namespace quib
