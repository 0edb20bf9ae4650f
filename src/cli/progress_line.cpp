#include "cli/progress_line.h"

#include <string>
#include <string_view>

#include "cli/console_text.h"

namespace quibconv {

namespace {

constexpr std::string_view kCut = "...";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: the text is valid UTF-8 once escaped. A wide character (CJK) takes two
// columns on most terminals; counting it as one may let such a line wrap, never lose a file.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) columns += IsContinuationByte(c) ? 0 : 1;
  return columns;
}

// The end of text in at most columns characters: a long path keeps its file name.
std::string_view LastColumns(std::string_view text, std::size_t columns) {
  std::size_t start = text.size();
  for (std::size_t kept = 0; start > 0;) {
    std::size_t lead = start - 1;
    while (lead > 0 && IsContinuationByte(text[lead])) --lead;
    if (++kept > columns) break;
    start = lead;
  }
  return text.substr(start);
}

}  // namespace

void ProgressLine::Show(std::size_t number, std::size_t total, const std::filesystem::path& file,
                        std::optional<unsigned> percent) {
  std::string line =
      total > 1 ? "[" + std::to_string(number) + "/" + std::to_string(total) + "] " : "";
  const std::string suffix = percent ? " " + std::to_string(*percent) + "%" : "";
  const std::string name = DisplayName(file);
  const std::size_t room = kColumns - std::min(kColumns, Columns(line) + suffix.size());
  if (Columns(name) <= room) {
    line += name;
  } else if (room > kCut.size()) {
    line.append(kCut).append(LastColumns(name, room - kCut.size()));
  }
  line += suffix;
  const std::size_t columns = Columns(line);
  out_ << '\r' << line;
  if (columns < shown_columns_) out_ << std::string(shown_columns_ - columns, ' ');
  out_ << std::flush;
  shown_columns_ = std::max(columns, shown_columns_);
}

void ProgressLine::Clear() {
  if (shown_columns_ == 0) return;
  out_ << '\r' << std::string(shown_columns_, ' ') << '\r' << std::flush;
  shown_columns_ = 0;
}

}  // namespace quibconv
