#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>

namespace quibconv {

// "[i/N] FILE" on a terminal: one line, rewritten in place for each file and cleared before
// anything else is printed and when the batch ends, so that the errors stay in sight. Only
// carriage returns and spaces move it, which every terminal and console understands; a line is
// kept within kColumns, so that it never wraps onto a second line a carriage return cannot reach.
class ProgressLine {
 public:
  static constexpr std::size_t kColumns = 79;

  explicit ProgressLine(std::ostream& out) : out_(out) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  void Show(std::size_t number, std::size_t total, const std::filesystem::path& file);
  void Clear();

 private:
  std::ostream& out_;
  std::size_t shown_columns_ = 0;  // of the line on screen; 0 when there is none
};

}  // namespace quibconv
