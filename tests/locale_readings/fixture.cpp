/*
 * Translates between the probe's words and the platform's reading types, and loads whole answer
 * files. ReadProbeAnswers splits each line at its tabs and unescapes only the text, leaving both
 * answers as words. The Describe functions turn a reading into such a word for comparison, and the
 * FromAnswer functions go the other way.
 */
#include "locale_readings/fixture.h"

#include <charconv>
#include <fstream>

#include "locale_readings/escaped_text.h"

namespace quib {

namespace {

constexpr std::string_view kLocaleLine = "# user locale ";

// Expects a failure; both callers deal with kValue first, so "?" is not reached through them.
std::string DescribeFailure(platform::LocaleReading reading) {
  switch (reading) {
    case platform::LocaleReading::kOverflow:
      return "overflow";
    case platform::LocaleReading::kNotANumber:
      return "mismatch";
    case platform::LocaleReading::kOutOfMemory:
      return "0x8007000E";
    case platform::LocaleReading::kFailed:
      return "failed";
    case platform::LocaleReading::kValue:
      break;
  }
  return "?";
}

// An empty result means only that the word is neither of these two; the caller then tries it as a
// value.
std::optional<platform::LocaleReading> FailureFromAnswer(const std::string& answer) {
  if (answer == "overflow") return platform::LocaleReading::kOverflow;
  if (answer == "mismatch") return platform::LocaleReading::kNotANumber;
  return std::nullopt;
}

}  // namespace

std::string DescribeInteger(const platform::LocaleInteger& reading) {
  if (reading.reading == platform::LocaleReading::kValue) return std::to_string(reading.value);
  return DescribeFailure(reading.reading);
}

std::string DescribeTruth(const platform::LocaleTruth& reading) {
  if (reading.reading == platform::LocaleReading::kValue) return reading.value ? "true" : "false";
  return DescribeFailure(reading.reading);
}

std::optional<platform::LocaleInteger> IntegerFromAnswer(const std::string& answer) {
  if (const auto failure = FailureFromAnswer(answer)) return platform::LocaleInteger{*failure};
  std::int32_t value = 0;
  const auto result = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  // The whole answer must be consumed. "0x8007000E" parses as 0 and stops at the x, so without the
  // second test a failure code would pass for the value 0.
  if (result.ec != std::errc() || result.ptr != answer.data() + answer.size()) return std::nullopt;
  return platform::LocaleInteger{platform::LocaleReading::kValue, value};
}

std::optional<platform::LocaleTruth> TruthFromAnswer(const std::string& answer) {
  if (const auto failure = FailureFromAnswer(answer)) return platform::LocaleTruth{*failure};
  if (answer == "true" || answer == "false") {
    return platform::LocaleTruth{platform::LocaleReading::kValue, answer == "true"};
  }
  return std::nullopt;
}

std::optional<ProbeAnswers> ReadProbeAnswers(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  ProbeAnswers answers;
  std::string line;
  if (!std::getline(file, line) || !line.starts_with(kLocaleLine)) {
    error = path + ": the first line does not name the user locale";
    return std::nullopt;
  }
  answers.locale = line.substr(kLocaleLine.size());
  // Counting starts at 2 because the locale line has been read, so errors name the line as an
  // editor shows it.
  for (int number = 2; std::getline(file, line); ++number) {
    const std::size_t first_tab = line.find('\t');
    // Searching from npos + 1 would wrap to 0 and start over, so a missing first tab is passed on
    // as npos.
    const std::size_t second_tab =
        first_tab == std::string::npos ? first_tab : line.find('\t', first_tab + 1);
    std::optional<std::string> text;
    if (second_tab != std::string::npos) text = UnescapeText(line.substr(0, first_tab));
    if (!text) {
      error = path + ":" + std::to_string(number) + ": not an escaped text and two answers";
      return std::nullopt;
    }
    // For "1,5", "2" and "true" the tabs are at 3 and 5, so the middle answer starts at 4 and is 5
    // - 3 - 1 = 1 character long. Further tabs would stay in the last answer.
    answers.answers.push_back({*text, line.substr(first_tab + 1, second_tab - first_tab - 1),
                               line.substr(second_tab + 1)});
  }
  return answers;
}

}  // namespace quib
