// The file layer where Windows differs from Linux: names in UTF-16, letter case, long paths,
// read-only files, files other programs hold, and outputs put in place with nothing left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "containers/pack.h"
#include "containers/unpack.h"
#include "platform/path_text.h"
#include "support/child_process.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::ExampleFontWithTexture;
using test::FailureMessageOf;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr const char* kOld = "an older file";

class WindowsFilesTest : public ::testing::Test {
 protected:
  std::string container_ = BuildContainer(ExampleFontWithTexture());
  TempFolder folder_;
};

// Unpacking then packing gives the container back, and replacing the outputs of an earlier run
// leaves no file but them.
TEST_F(WindowsFilesTest, UnpacksAndPacksBackOverEarlierOutputs) {
  const auto quib = folder_ / "font.quib";
  WriteFile(quib, container_);
  WriteFile(folder_ / "font.xml", kOld);
  WriteFile(folder_ / "font.dds", kOld);

  UnpackFile(quib);
  ASSERT_NE(ReadFile(folder_ / "font.xml"), kOld);
  std::filesystem::remove(quib);
  PackFile(folder_ / "font.dds");

  EXPECT_EQ(ReadFile(quib), container_);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}

// Names outside any ANSI code page, and folders whose names hold a dot.
TEST_F(WindowsFilesTest, AnyNameWorks) {
  const std::filesystem::path folder = folder_.Path() / platform::PathFromText("fonts.v2");
  std::filesystem::create_directory(folder);
  const std::filesystem::path quib = folder / platform::PathFromText("шрифт 字体 ž.quib");
  WriteFile(quib, container_);

  UnpackFile(quib);
  std::filesystem::remove(quib);
  PackFile(folder / platform::PathFromText("шрифт 字体 ž.dds"));

  EXPECT_EQ(ReadFile(quib), container_);
  EXPECT_EQ(test::ListingOf(folder), "шрифт 字体 ž.dds шрифт 字体 ž.quib шрифт 字体 ž.xml");
}

// Paths longer than the 260 characters of the old limit.
TEST_F(WindowsFilesTest, LongPathsWork) {
  std::filesystem::path folder = folder_.Path();
  while (folder.native().size() < 300) folder /= std::wstring(50, L'd');
  // The test makes the folder through the prefix that lifts the limit; the converter is given
  // the plain path.
  std::filesystem::create_directories(LR"(\\?\)" + std::filesystem::absolute(folder).native());
  const std::filesystem::path quib = folder / "font.quib";
  WriteFile(LR"(\\?\)" + std::filesystem::absolute(quib).native(), container_);

  UnpackFile(quib);

  EXPECT_EQ(FailureMessageOf([&] { UnpackFile(quib); }), "no error");
  EXPECT_TRUE(std::filesystem::exists(LR"(\\?\)" +
                                      std::filesystem::absolute(folder / "font.xml").native()));
}

// A read-only file is the user's protection; a file another program holds without sharing
// cannot be replaced. Either way both outputs stay as they were and nothing is left behind.
TEST_F(WindowsFilesTest, AnOutputThatCannotBeReplacedChangesNothing) {
  const auto quib = folder_ / "font.quib";
  const auto xml = folder_ / "font.xml";
  const auto dds = folder_ / "font.dds";
  WriteFile(quib, container_);

  WriteFile(xml, kOld);
  WriteFile(dds, kOld);
  std::filesystem::permissions(dds, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(FailureMessageOf([&] { UnpackFile(quib); }).rfind("Cannot create file \"", 0), 0u);
  std::filesystem::permissions(dds, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(ReadFile(xml), kOld);
  EXPECT_EQ(ReadFile(dds), kOld);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");

  const HANDLE held = ::CreateFileW(dds.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string message = FailureMessageOf([&] { UnpackFile(quib); });
  ::CloseHandle(held);
  EXPECT_EQ(message.rfind("Cannot create file \"" + platform::PathText(dds) + "\". ", 0), 0u)
      << message;
  EXPECT_EQ(ReadFile(xml), kOld);
  EXPECT_EQ(ReadFile(dds), kOld);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}

// Letter case does not tell files apart: an output that is the input under another spelling is
// refused before anything is written.
TEST_F(WindowsFilesTest, AnOutputThatIsTheInputInAnotherCaseIsRefused) {
  const auto input = folder_ / "font.DDS";
  WriteFile(input, container_);
  EXPECT_EQ(FailureMessageOf([&] { UnpackFile(input); }).rfind("Cannot create file \"", 0), 0u);
  EXPECT_EQ(ReadFile(input), container_);
  EXPECT_EQ(folder_.Listing(), "font.DDS");
}

// A conversion ended from outside while it writes (TerminateProcess, as Task Manager ends a
// program) leaves the complete output or none, and never its temporary file: the system removes
// the file marked for removal as the process's handles close. A run that ends by itself before
// the end comes proves nothing, so it is run again.
TEST_F(WindowsFilesTest, AConversionEndedFromOutsideLeavesNoTemporaryFile) {
  test::TestFont font = ExampleFontWithTexture();
  font.payload = std::string(256 << 20, 'x');
  WriteFile(folder_ / "font.dds", test::BuildTexture(font));
  WriteFile(folder_ / "font.xml", test::BuildDescriptor(font));
  const std::string inputs = "font.dds font.xml";
  constexpr UINT kEndedFromOutside = 0xE1D;  // an exit status quibconv never gives itself
  constexpr int kRuns = 20;

  const std::filesystem::path quibconv = test::ProgramBesideTests("quibconv.exe");
  bool ended_while_writing = false;
  for (int run = 0; run < kRuns && !ended_while_writing; ++run) {
    std::filesystem::remove(folder_ / "font.quib");
    std::wstring command = L"quibconv.exe pack \"" + (folder_ / "font.dds").native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(quibconv.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &process));
    // Until the temporary file holds bytes, then the end comes while it is written. (Not at its
    // first sight: between its creation and its removal mark lie two system calls, a window no
    // ending can be kept out of.)
    bool writing = false;
    while (!writing && ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(folder_.Path(), error)) {
        // Asked of the file itself: a folder's listing may show an open file's size late.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        writing = writing ||
                  (entry.path().filename().native().starts_with(L".font.quib.") &&
                   ::GetFileAttributesExW(entry.path().c_str(), GetFileExInfoStandard, &data) &&
                   (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0));
      }
    }
    if (writing) ::TerminateProcess(process.hProcess, kEndedFromOutside);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ended_while_writing = writing && status == kEndedFromOutside;
    if (!ended_while_writing) {
      EXPECT_EQ(status, 0u) << "the conversion failed by itself";
    }

    const std::string listing = folder_.Listing();
    if (listing == inputs) continue;
    ASSERT_EQ(listing, "font.dds font.quib font.xml");
    EXPECT_TRUE(ReadFile(folder_ / "font.quib") == test::BuildContainer(font))
        << "the container in place is not the whole conversion";
  }
  EXPECT_TRUE(ended_while_writing) << "never ended while it wrote";
}

}  // namespace
}  // namespace quib
