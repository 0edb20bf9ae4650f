// A number reading the system fails in a way it does not explain (on Windows, an HRESULT other
// than the overflow, the mismatch and E_OUTOFMEMORY) is reported as what it is, by its code,
// never as "Out of memory".
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "formats/numbers/text_to_integer.h"
#include "platform/file_call_faults.h"
#include "support/failure_message.h"

namespace quib {
namespace {

using platform::LocaleReading;
using test::FailureMessageOf;

constexpr int kInvalidArgument = static_cast<int>(0x80070057);  // E_INVALIDARG
constexpr int kOutOfMemory = static_cast<int>(0x8007000E);      // E_OUTOFMEMORY
constexpr int kOverflow = static_cast<int>(0x8002000A);         // DISP_E_OVERFLOW

TEST(SystemReadingFailure, AnUnknownFailureIsNamedByItsCode) {
  const std::error_code failure(kInvalidArgument, std::system_category());
  const LocaleReadings failing_number{
      [&](std::string_view) {
        return platform::LocaleInteger{LocaleReading::kFailed, 0, failure};
      },
      [](std::string_view) { return platform::LocaleTruth{}; }, "."};
  const LocaleReadings failing_truth{
      [](std::string_view) { return platform::LocaleInteger{}; },
      [&](std::string_view) {
        return platform::LocaleTruth{LocaleReading::kFailed, false, failure};
      },
      "."};
  EXPECT_EQ(FailureMessageOf([&] { TextToInteger("yes", failing_number); }),
            "Could not convert variant of type (OleStr) into type (Integer): error 0x80070057 (" +
                failure.message() + ")");
  EXPECT_EQ(FailureMessageOf([&] { TextToInteger("yes", failing_truth); }),
            "Could not convert variant of type (OleStr) into type (Boolean): error 0x80070057 (" +
                failure.message() + ")");
}

// The same through the system's own reading, made to fail.
TEST(SystemReadingFailure, TheSystemsCodesKeepTheirMeaning) {
#ifndef _WIN32
  GTEST_SKIP() << "Linux has no system number reading; the converter's model reads numbers";
#endif
  struct Case {
    int result;
    std::string message_start;
  };
  const Case cases[] = {
      {kInvalidArgument,
       "Could not convert variant of type (OleStr) into type (Integer): error 0x80070057 ("},
      {kOutOfMemory, "Out of memory"},
      {kOverflow, "Overflow while converting variant of type (OleStr) into type (Integer)"},
  };
  for (const Case& each : cases) {
    const platform::FailingFileCall fault(platform::FileCall::kReadNumber, 1, each.result);
    // Not plain digits, so that the system is asked.
    const std::string message = FailureMessageOf([] { TextToInteger(" 12"); });
    EXPECT_TRUE(fault.Happened());
    EXPECT_TRUE(message.starts_with(each.message_start)) << message;
  }
}

}  // namespace
}  // namespace quib
