/*
 * Prints each container of an info batch as a block of aligned label and value lines, taking the
 * values from InfoValues and then listing the irregularities, or "none". Failed files print
 * nothing here.
 */
#include "cli/info_text.h"

#include <iomanip>
#include <string>

namespace quibconv {

namespace {

constexpr int kLabelWidth = 24;

class TextPrinter : public InfoPrinter {
 public:
  explicit TextPrinter(std::ostream& out) : out_(out) {}

  void Container(std::string_view file, const quib::ContainerInfo& info) override {
    // Separates this block from the one before, so the first file gets no leading blank line.
    if (printed_any_) out_ << '\n';
    printed_any_ = true;
    out_ << file << '\n';
    for (const InfoValue& value : InfoValues(info)) {
      std::string label(value.section);
      if (!label.empty()) label += ' ';
      label += value.name;
      Line(label, value.is_tag ? quib::TagText(static_cast<std::int32_t>(value.number))
                               : std::to_string(value.number));
    }
    if (info.irregularities.empty()) Line("irregularities", "none");
    for (const quib::Irregularity& irregularity : info.irregularities) {
      Line("irregularity", irregularity.message);
    }
    out_.flush();  // before an error on stderr can follow
  }

  void Failure(std::string_view, std::string_view) override {}
  void Finish() override {}

 private:
  void Line(const std::string& label, const std::string& value) {
    // Only the label is padded, since setw is spent on the next item written; a label longer than
    // the width is printed whole.
    out_ << "  " << std::left << std::setw(kLabelWidth) << label << value << '\n';
  }

  std::ostream& out_;
  bool printed_any_ = false;
};

}  // namespace

std::unique_ptr<InfoPrinter> MakeTextPrinter(std::ostream& out) {
  return std::make_unique<TextPrinter>(out);
}

}  // namespace quibconv
