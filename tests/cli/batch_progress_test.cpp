// A long file's own progress on the batch's progress line, from RunBatch itself with a stream in
// place of the terminal.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"

namespace quibconv {
namespace {

// Standard error as a string while it lives.
class CapturedStandardError {
 public:
  CapturedStandardError() : earlier_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedStandardError() { std::cerr.rdbuf(earlier_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* earlier_;
};

std::string Cleared(std::size_t columns) { return "\r" + std::string(columns, ' ') + "\r"; }

// Each percent once, on the file's line ("[i/N] " only for a batch of more than one; a shorter
// line covers a longer one's end), cleared at the end; nothing when the batch is not watched (-q or
// no terminal), and nothing before the conversion has run for file_progress_after.
TEST(BatchProgress, ALongFileShowsHowFarItHasCome) {
  const ProgressingFileAction halves = [](const std::filesystem::path&,
                                          const FileProgress& progress) {
    for (std::uint64_t done : {1, 2, 2, 4}) progress(done, 4);
    return FileOutcome{};
  };
  struct Case {
    const char* name;
    std::vector<std::filesystem::path> files;
    BatchOptions options;
    std::string shown;
  };
  const Case cases[] = {
      {"one file",
       {"a.png"},
       {.file_progress = true, .file_progress_after = {}},
       "\ra.png 25%\ra.png 50%\ra.png 100%" + Cleared(10)},
      {"two files",
       {"a.png", "b.png"},
       {.progress = true, .file_progress = true, .file_progress_after = {}},
       "\r[1/2] a.png\r[1/2] a.png 25%\r[1/2] a.png 50%\r[1/2] a.png 100%\r[2/2] b.png     "
       "\r[2/2] b.png 25% \r[2/2] b.png 50% \r[2/2] b.png 100%" +
           Cleared(16)},
      {"not watched", {"a.png"}, {}, ""},
      {"not long yet", {"a.png"}, {.file_progress = true}, ""},
  };
  for (const Case& c : cases) {
    CapturedStandardError error;
    EXPECT_EQ(RunBatch(c.files, halves, c.options), 0) << c.name;
    EXPECT_EQ(error.Text(), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace quibconv
