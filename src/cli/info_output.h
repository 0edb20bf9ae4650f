#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "containers/container_info.h"

namespace quibconv {

// One value that info shows. The text and the JSON printer walk the same list, so the two
// cannot disagree on a name or a value.
struct InfoValue {
  std::string_view section;  // "font", "texture", or "" for the file as a whole
  std::string_view name;     // the record field's name
  std::int64_t number = 0;
  bool is_tag = false;  // four tag bytes, shown as such in text
  // The true value is larger and was not counted: "more than NUMBER" in text, and in JSON the
  // number with NAMECapped true beside it.
  bool capped = false;
};

std::vector<InfoValue> InfoValues(const quib::ContainerInfo& info);

// Prints the containers of an info batch, one after another, to stdout.
class InfoPrinter {
 public:
  virtual ~InfoPrinter() = default;
  virtual void Container(std::string_view file, const quib::ContainerInfo& info) = 0;
  // A file that could not be read; its error has already gone to stderr.
  virtual void Failure(std::string_view file, std::string_view message) = 0;
  // After the last file.
  virtual void Finish() = 0;
};

// For people: the file's name, then one value per line with the names aligned, then what a
// strict reader would notice. A blank line between files.
std::unique_ptr<InfoPrinter> MakeTextPrinter(std::ostream& out);

// For scripts: one JSON document, an array with an object per file in the order read. A file
// that could not be read has an object with "file" and "error" (the message as printed on
// stderr), so the document is complete however the batch went.
std::unique_ptr<InfoPrinter> MakeJsonPrinter(std::ostream& out);

}  // namespace quibconv
