#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/locale_numbers.h"

namespace quib {

// What the system's readings gave for one text of the corpus, in a user locale, as the probe
// writes it: the integer reading and the truth reading each as a value ("12", "true"),
// "overflow", "mismatch" (not a number) or the failure code in hexadecimal.
struct ProbeAnswer {
  std::string text;  // UTF-8, unescaped
  std::string integer;
  std::string truth;
};

// One file of probe answers: a first line "# user locale NAME", then a line per text with the
// escaped text, the integer answer and the truth answer, separated by tabs.
struct ProbeAnswers {
  std::string locale;  // as Windows names it: "de-DE"
  std::vector<ProbeAnswer> answers;
};

// The answers in a file, or nothing (with the reason in error) when it is missing or malformed.
std::optional<ProbeAnswers> ReadProbeAnswers(const std::string& path, std::string& error);

// The readings in the probe's words.
std::string DescribeInteger(const platform::LocaleInteger& reading);
std::string DescribeTruth(const platform::LocaleTruth& reading);

// The probe's words back as readings; nothing for a failure code other than overflow and
// mismatch.
std::optional<platform::LocaleInteger> IntegerFromAnswer(const std::string& answer);
std::optional<platform::LocaleTruth> TruthFromAnswer(const std::string& answer);

}  // namespace quib
