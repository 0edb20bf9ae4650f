#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>

namespace quibconv {

// "[i/N] FILE" on a terminal, and "FILE 37%" (or "[i/N] FILE 37%") while a long file converts:
// one line, rewritten in place and cleared before anything else is printed and when the batch
// ends, so that the errors stay in sight. Only
// carriage returns and spaces move it, which every terminal and console understands; a line is
// kept within kColumns, so that it never wraps onto a second line a carriage return cannot reach.
class ProgressLine {
 public:
  static constexpr std::size_t kColumns = 79;

  explicit ProgressLine(std::ostream& out) : out_(out) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  // The file number of total; "[i/N] " is left out for a batch of one.
  void Show(std::size_t number, std::size_t total, const std::filesystem::path& file,
            std::optional<unsigned> percent = std::nullopt);
  void Clear();

 private:
  std::ostream& out_;
  std::size_t shown_columns_ = 0;  // of the line on screen; 0 when there is none
};

}  // namespace quibconv
