// The system's locale readings, as the Windows probe answered for each text of the corpus in each
// measured user locale (tests/locale_readings/answers), against the converter: on Linux its model
// of them and the whole TextToInteger chain on it; on Windows the chain on the system's own.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "formats/numbers/locale_number_conventions.h"
#include "formats/numbers/locale_number_model.h"
#include "formats/numbers/text_to_integer.h"
#include "locale_readings/corpus.h"
#include "locale_readings/escaped_text.h"
#include "locale_readings/fixture.h"
#include "support/reading_outcome.h"

namespace quib {
namespace {

struct MeasuredLocale {
  std::string windows_name;
  const char* c_library_name;
};
const MeasuredLocale kMeasuredLocales[] = {
    {"en-US", "en_US.UTF-8"}, {"de-DE", "de_DE.UTF-8"}, {"cs-CZ", "cs_CZ.UTF-8"},
    {"pl-PL", "pl_PL.UTF-8"}, {"fr-FR", "fr_FR.UTF-8"},
};

ProbeAnswers AnswersFor(const std::string& windows_name) {
  std::string error;
  std::optional<ProbeAnswers> answers =
      ReadProbeAnswers(std::string(QUIB_LOCALE_ANSWERS_DIR) + "/" + windows_name + ".tsv", error);
  if (!answers) ADD_FAILURE() << error;
  return answers.value_or(ProbeAnswers{});
}

// Where Wine's answer departs from the documented conversion, the converter keeps the documented
// one. A number's digits stand for their value times a power of ten (NUMPARSE's nPwr10), and the
// conversion to an integer rounds to the nearest one: 0.06 gives 0. Wine rounds a number below
// one tenth by its first significant digit, as if that digit stood just after the decimal
// separator, and gives 1.
struct DocumentedReading {
  std::string locale;
  std::string text;
  std::string integer;  // the documented answer of the integer reading
};
const std::vector<DocumentedReading>& WhereWineDeparts() {
  static const std::vector<DocumentedReading> rows = [] {
    std::vector<DocumentedReading> rows = {
        {"en-US", "0.06", "0"}, {"en-US", "-0.06", "0"}, {"en-US", "6e-2", "0"}};
    for (const char* locale : {"de-DE", "cs-CZ", "pl-PL", "fr-FR"}) {
      rows.push_back({locale, "0,06", "0"});
      rows.push_back({locale, "-0,06", "0"});
      rows.push_back({locale, "6e-2", "0"});
    }
    return rows;
  }();
  return rows;
}

std::string DocumentedInteger(const std::string& locale, const ProbeAnswer& answer) {
  for (const DocumentedReading& row : WhereWineDeparts()) {
    if (row.locale == locale && row.text == answer.text) return row.integer;
  }
  return answer.integer;
}

// The chain's locale readings as the probe answered them (with the documented answers where Wine
// departs when documented is set).
LocaleReadings ReadingsFromAnswers(const ProbeAnswers& answers, bool documented) {
  auto by_text = std::make_shared<std::map<std::string, ProbeAnswer>>();
  for (const ProbeAnswer& answer : answers.answers) {
    ProbeAnswer kept = answer;
    if (documented) kept.integer = DocumentedInteger(answers.locale, answer);
    (*by_text)[answer.text] = kept;
  }
  const auto find = [by_text](std::string_view text) -> const ProbeAnswer& {
    const auto found = by_text->find(std::string(text));
    if (found == by_text->end()) throw std::logic_error("no answer for " + EscapeText(text));
    return found->second;
  };
  return {
      [find](std::string_view text) {
        return IntegerFromAnswer(find(text).integer).value_or(platform::LocaleInteger{});
      },
      [find](std::string_view text) {
        return TruthFromAnswer(find(text).truth).value_or(platform::LocaleTruth{});
      },
      std::localeconv()->decimal_point,
  };
}

// Lists disagreements one a line, the first forty of them, and how many there are.
class Disagreements {
 public:
  void Add(const std::string& locale, const ProbeAnswer& answer, const std::string& what,
           const std::string& expected, const std::string& actual) {
    if (expected == actual) return;
    if (++count_ <= 40) {
      lines_ += locale + " \"" + EscapeText(answer.text) + "\" " + what + ": expected " + expected +
                ", got " + actual + "\n";
    }
  }
  void Expect() const { EXPECT_EQ(count_, 0) << lines_; }

 private:
  int count_ = 0;
  std::string lines_;
};

// The answers hold every text of the corpus, in its order, for the locale their file names: a
// changed corpus needs the answers made again (tests/locale_readings/refresh.sh).
TEST(LocaleReadings, TheAnswersCoverTheCorpus) {
  const std::vector<std::string> corpus = LocaleReadingsCorpus();
  for (const MeasuredLocale& locale : kMeasuredLocales) {
    SCOPED_TRACE(locale.windows_name);
    const ProbeAnswers answers = AnswersFor(locale.windows_name);
    EXPECT_EQ(answers.locale, locale.windows_name);
    std::vector<std::string> texts;
    for (const ProbeAnswer& answer : answers.answers) {
      texts.push_back(answer.text);
      EXPECT_TRUE(IntegerFromAnswer(answer.integer) && TruthFromAnswer(answer.truth))
          << "\"" << EscapeText(answer.text) << "\": " << answer.integer << ", " << answer.truth;
    }
    EXPECT_TRUE(texts == corpus) << "refresh the answers: tests/locale_readings/refresh.sh";
  }
}

#ifndef _WIN32
// Each reading of the model, in each measured locale as the C library names it, gives what the
// system answered, but where Wine departs from the documented conversion.
TEST(LocaleReadings, TheModelReadsAsTheSystemAnswered) {
  Disagreements disagreements;
  for (const MeasuredLocale& locale : kMeasuredLocales) {
    test::ScopedLocale scoped(locale.c_library_name);
    ASSERT_TRUE(scoped.Available()) << locale.c_library_name << " is not installed (locales-all)";
    const NumberConventions conventions = UserNumberConventions();
    for (const ProbeAnswer& answer : AnswersFor(locale.windows_name).answers) {
      disagreements.Add(locale.windows_name, answer, "integer",
                        DocumentedInteger(locale.windows_name, answer),
                        DescribeInteger(ModelReadsInteger(answer.text, conventions)));
      disagreements.Add(locale.windows_name, answer, "truth", answer.truth,
                        DescribeTruth(ModelReadsTruth(answer.text, conventions)));
    }
  }
  disagreements.Expect();
}

// The whole chain on the model gives, for every text, what it gives on the system's answers.
TEST(LocaleReadings, TheChainReadsAsOnTheSystemsAnswers) {
  Disagreements disagreements;
  for (const MeasuredLocale& locale : kMeasuredLocales) {
    test::ScopedLocale scoped(locale.c_library_name);
    ASSERT_TRUE(scoped.Available()) << locale.c_library_name << " is not installed (locales-all)";
    const ProbeAnswers answers = AnswersFor(locale.windows_name);
    const LocaleReadings answered = ReadingsFromAnswers(answers, /*documented=*/true);
    for (const ProbeAnswer& answer : answers.answers) {
      disagreements.Add(
          locale.windows_name, answer, "TextToInteger",
          test::Describe(test::Capture([&] { return TextToInteger(answer.text, answered); })),
          test::Describe(test::Capture([&] { return TextToInteger(answer.text); })));
    }
  }
  disagreements.Expect();
}
#else
std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  std::string narrow;
  for (const wchar_t* c = name; *c; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

// The whole chain on the system's own readings gives, for every text, what it gives on the
// probe's answers for the user's locale (the build's tests run in each measured locale).
TEST(LocaleReadings, TheChainReadsAsOnTheProbesAnswers) {
  const std::string locale = UserLocaleName();
  // ctest's locale_readings_LOCALE runs name the locale they ask Wine for: one Wine did not take
  // would otherwise pass against the answers of the locale it took.
  if (const char* asked = std::getenv("QUIB_ASKED_USER_LOCALE")) {
    ASSERT_EQ(locale, asked) << "Wine did not take the user locale asked for";
  }
  bool measured = false;
  for (const MeasuredLocale& known : kMeasuredLocales) measured |= known.windows_name == locale;
  if (!measured) GTEST_SKIP() << "no answers for the user locale " << locale;
  const ProbeAnswers answers = AnswersFor(locale);
  const LocaleReadings answered = ReadingsFromAnswers(answers, /*documented=*/false);
  Disagreements disagreements;
  for (const ProbeAnswer& answer : answers.answers) {
    disagreements.Add(
        locale, answer, "TextToInteger",
        test::Describe(test::Capture([&] { return TextToInteger(answer.text, answered); })),
        test::Describe(test::Capture([&] { return TextToInteger(answer.text); })));
  }
  disagreements.Expect();
}
#endif

}  // namespace
}  // namespace quib
