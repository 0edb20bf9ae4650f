// The commit's rare paths, reached by making the system's calls fail one by one
// (platform/file_call_faults.h): whatever step fails, and whatever step of undoing it fails after
// it, every byte the targets held before is either in place or in a file the error names, the
// new outputs are either all in place or none, no file is left that the error does not name, and
// no failure passes unreported. The same on Linux and on Windows.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/input_file.h"
#include "files/output_file.h"
#include "platform/file_call_faults.h"
#include "platform/path_text.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using platform::FailingFileCall;
using platform::FileCall;
using test::FailureMessageOf;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

#ifdef _WIN32
constexpr int kFault = 1117;  // ERROR_IO_DEVICE
constexpr bool kLinux = false;
#else
constexpr int kFault = EIO;
constexpr bool kLinux = true;
#endif

constexpr FileCall kOutputCalls[] = {
    FileCall::kCreateOutput, FileCall::kKeepAttributes, FileCall::kWriteOutput,
    FileCall::kSyncOutput,   FileCall::kCloseOutput,    FileCall::kLink,
    FileCall::kRename,       FileCall::kExchange,       FileCall::kRemove};
// The calls that undo or tidy a commit, whose failure comes on top of another.
constexpr FileCall kUndoCalls[] = {FileCall::kRename, FileCall::kExchange, FileCall::kRemove,
                                   FileCall::kLink};

// Where a failure has a way round: Linux keeps an old file by a second link where it cannot
// exchange two names, and renames it aside where it cannot link.
bool HasAWayRound(FileCall call) {
  return kLinux && (call == FileCall::kExchange || call == FileCall::kLink);
}

// An output's target: what it held before (nothing: a new file), and what appears there after
// the output was made and before the commit.
struct Target {
  std::string name;
  std::optional<std::string> before;
  std::optional<std::string> appears;
};

std::string NewBytes(const std::string& name) { return "new " + name; }

void CommitAll(const std::vector<std::unique_ptr<OutputFile>>& outputs) {
  switch (outputs.size()) {
    case 1:
      return CommitTogether({outputs[0].get()});
    case 2:
      return CommitTogether({outputs[0].get(), outputs[1].get()});
    default:
      return CommitTogether({outputs[0].get(), outputs[1].get(), outputs[2].get()});
  }
}

// Writes the targets' new bytes and commits them together; the failure's message, or "".
std::string Commit(const TempFolder& folder, const std::vector<Target>& targets) {
  for (const Target& target : targets) {
    if (target.before) WriteFile(folder / target.name, *target.before);
  }
  std::vector<std::unique_ptr<OutputFile>> outputs;
  std::string message = FailureMessageOf([&] {
    for (const Target& target : targets) {
      outputs.push_back(std::make_unique<OutputFile>(folder / target.name,
                                                     std::initializer_list<const InputFile*>{}));
      outputs.back()->Write(NewBytes(target.name).data(), NewBytes(target.name).size());
    }
  });
  for (const Target& target : targets) {
    if (target.appears) WriteFile(folder / target.name, *target.appears);
  }
  if (message == "no error") message = FailureMessageOf([&] { CommitAll(outputs); });
  outputs.clear();
  return message == "no error" ? "" : message;
}

std::string NameOf(const std::string& quoted_path) {
  return platform::PathText(platform::PathFromText(quoted_path).filename());
}

// What the folder must hold after a commit that ended with message, and the reasons it does not.
std::string CheckOutcome(const TempFolder& folder, const std::vector<Target>& targets,
                         const std::string& message) {
  // The lines that name what undoing left behind.
  std::map<std::string, std::string> restored_to;  // target name -> file that holds its old bytes
  std::set<std::string> not_removed;
  const std::regex restore(
      R"re(Cannot restore file "([^"]*)"\. .*\. What it held is now "([^"]*)"\.)re");
  const std::regex remove(R"re(Cannot remove file "([^"]*)"\. )re");
  for (std::sregex_iterator it(message.begin(), message.end(), restore), end; it != end; ++it) {
    restored_to[NameOf((*it)[1])] = NameOf((*it)[2]);
  }
  for (std::sregex_iterator it(message.begin(), message.end(), remove), end; it != end; ++it) {
    not_removed.insert(NameOf((*it)[1]));
  }
  // Every output in place, only a kept old file left over (or no failure at all).
  const bool in_place = message.empty() || message.starts_with("Cannot remove file");

  std::string faults;
  std::set<std::string> expected(not_removed);
  for (const Target& target : targets) {
    const auto old = target.appears ? target.appears : target.before;
    const auto path = folder / target.name;
    std::optional<std::string> now;
    if (std::filesystem::exists(path)) now = ReadFile(path);
    if (in_place || not_removed.count(target.name) != 0) {
      if (now != NewBytes(target.name)) faults += target.name + " is not the new file; ";
    } else if (const auto kept = restored_to.find(target.name); kept != restored_to.end()) {
      expected.insert(kept->second);
      if (!std::filesystem::exists(folder / kept->second) ||
          ReadFile(folder / kept->second) != old) {
        faults += kept->second + " does not hold " + target.name + "'s old bytes; ";
      }
      if (now) expected.insert(target.name);  // the new file, or none
      continue;
    } else if (now != old) {
      faults += target.name + " is not as it was; ";
    }
    if (now) expected.insert(target.name);
  }
  std::string listing;
  for (const auto& name : expected) listing += (listing.empty() ? "" : " ") + name;
  const std::string actual = folder.Listing();
  if (actual != listing) faults += "the folder holds " + actual + ", not " + listing + "; ";
  return faults;
}

struct Scenario {
  const char* name;
  std::vector<Target> targets;
};

const Scenario kScenarios[] = {
    {"one new", {{"font.quib", {}, {}}}},
    {"one replaced", {{"font.quib", "old quib", {}}}},
    {"two replaced", {{"font.xml", "old xml", {}}, {"font.dds", "old dds", {}}}},
    {"new between replaced",
     {{"font.xml", "old xml", {}}, {"font.dds", {}, {}}, {"font.png", "old png", {}}}},
    {"appeared after the check",
     {{"font.xml", {}, "appeared xml"}, {"font.dds", "old dds", "appeared dds"}}},
};

// Each call the commit makes fails in turn, alone and then with each call that would undo it.
TEST(CommitFaults, NothingIsLostAndNothingPassesUnreported) {
  for (const Scenario& scenario : kScenarios) {
    int restores = 0;
    for (const FileCall call : kOutputCalls) {
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(scenario.name) + ", call kind " +
                     std::to_string(static_cast<int>(call)) + " number " + std::to_string(nth));
        bool happened = false;
        {
          TempFolder folder;
          const FailingFileCall fault(call, nth, kFault);
          const std::string message = Commit(folder, scenario.targets);
          happened = fault.Happened();
          EXPECT_EQ(CheckOutcome(folder, scenario.targets, message), "") << message;
          if (happened && message.empty()) {
            EXPECT_TRUE(HasAWayRound(call)) << "a failure passed unreported";
          }
        }
        if (!happened) break;
        for (const FileCall undo : kUndoCalls) {
          for (int undo_nth = 1;; ++undo_nth) {
            SCOPED_TRACE("then call kind " + std::to_string(static_cast<int>(undo)) + " number " +
                         std::to_string(undo_nth));
            TempFolder folder;
            const FailingFileCall fault(call, nth, kFault);
            const FailingFileCall undo_fault(undo, undo_nth, kFault);
            const std::string message = Commit(folder, scenario.targets);
            EXPECT_EQ(CheckOutcome(folder, scenario.targets, message), "") << message;
            if (message.find("Cannot restore file") != std::string::npos) ++restores;
            if (!undo_fault.Happened()) break;
          }
        }
      }
    }
    // The sweep reached the undoing of a replaced file, and its failure.
    const bool replaces = scenario.targets.size() > 1 && scenario.targets[0].name == "font.xml";
    if (replaces) {
      EXPECT_GT(restores, 0) << scenario.name;
    }
  }
}

// The steps before any move: each failure is the commit's error, and the target is untouched.
TEST(CommitFaults, AFailureBeforeTheMoveNamesTheTarget) {
  struct Case {
    FileCall call;
    const char* message_start;
  };
  const Case cases[] = {
      {FileCall::kCreateOutput, "Cannot create file "},
      {FileCall::kKeepAttributes, "Cannot create file "},  // the mode or attributes kept
      {FileCall::kWriteOutput, "Stream write error"},
      {FileCall::kSyncOutput, "Stream write error"},
      {FileCall::kCloseOutput, "Stream write error"},  // a write the system reports at close
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.message_start + std::to_string(static_cast<int>(each.call)));
    TempFolder folder;
    const std::vector<Target> targets{{"font.quib", "old quib", {}}};
    const FailingFileCall fault(each.call, 1, kFault);
    const std::string message = Commit(folder, targets);
    EXPECT_TRUE(message.starts_with(each.message_start)) << message;
    if (message.starts_with("Cannot create file ")) {
      EXPECT_TRUE(message.starts_with("Cannot create file \"" +
                                      platform::PathText(folder / "font.quib") + "\". "))
          << message;
    }
    EXPECT_TRUE(fault.Happened());
    EXPECT_EQ(ReadFile(folder / "font.quib"), "old quib");
    EXPECT_EQ(folder.Listing(), "font.quib");
  }
}

// Linux without an exchange of two names nor hard links (FAT, some network file systems): the
// old file is renamed aside, and when the next output fails it comes back.
TEST(CommitFaults, WithoutExchangeOrLinksAnEarlierOldFileIsStillPutBack) {
  if (!kLinux) {
    GTEST_SKIP() << "Windows keeps the old file with ReplaceFileW alone";
  }
  TempFolder folder;
  const std::vector<Target> targets{{"font.xml", "old xml", {}}, {"font.dds", "old dds", {}}};
  const FailingFileCall no_exchange(FileCall::kExchange, 1, EINVAL);
  // Two links name the staged files; the third would keep the old descriptor.
  const FailingFileCall no_link(FileCall::kLink, 3, EPERM);
  // The first rename moves the old descriptor aside, the second the new one in, the third
  // the texture, which fails.
  const FailingFileCall texture_fails(FileCall::kRename, 3, kFault);
  const std::string message = Commit(folder, targets);
  EXPECT_TRUE(no_exchange.Happened() && no_link.Happened() && texture_fails.Happened());
  EXPECT_TRUE(message.starts_with("Cannot create file \"" +
                                  platform::PathText(folder / "font.dds") + "\". "))
      << message;
  EXPECT_EQ(ReadFile(folder / "font.xml"), "old xml");
  EXPECT_EQ(ReadFile(folder / "font.dds"), "old dds");
  EXPECT_EQ(folder.Listing(), "font.dds font.xml");
}

// The call that moves a new output in: Linux links its unnamed file in place, Windows moves it.
constexpr FileCall kMoveNew = kLinux ? FileCall::kLink : FileCall::kRename;

// Commits new font.xml and font.dds, while another program makes things appear at their targets:
// before the commit, or at the instant each moves in (the nth call that moves a new file in).
// The failure's message, "exists: " and the message for EOutputExists.
std::string CommitWhileThingsAppear(const TempFolder& folder,
                                    const std::vector<std::pair<int, std::function<void()>>>& at,
                                    ExistingTarget existing = ExistingTarget::kReplace) {
  std::vector<std::unique_ptr<platform::BeforeFileCall>> hooks;
  for (const auto& [nth, action] : at) {
    hooks.push_back(std::make_unique<platform::BeforeFileCall>(kMoveNew, nth, action));
  }
  try {
    OutputFile xml(folder / "font.xml", {}, existing);
    xml.Write("new", 3);
    OutputFile dds(folder / "font.dds", {}, existing);
    dds.Write("new", 3);
    if (at.empty()) WriteFile(folder / "font.dds", "appeared");
    CommitTogether({&xml, &dds});
  } catch (const EOutputExists& error) {
    return "exists: " + error.Message();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no error";
}

// A file that appears at a new output's target the instant before it moves in is replaced only as
// any existing target is: checked, and kept until the commit is whole.
TEST(CommitFaults, AFileThatAppearsAtTheMoveIsKeptUntilTheCommitIsWhole) {
  TempFolder folder;
  const auto xml = folder / "font.xml";
  const auto dds = folder / "font.dds";
  // The descriptor's move finds a file; the texture's, a folder, which fails the commit.
  const std::string message = CommitWhileThingsAppear(
      folder, {{1, [&] { WriteFile(xml, "appeared"); }},
               {kLinux ? 3 : 2, [&] { std::filesystem::create_directory(dds); }}});
  EXPECT_TRUE(message.starts_with("Cannot create file \"" + platform::PathText(dds) + "\". "))
      << message;
  EXPECT_EQ(ReadFile(xml), "appeared");
  EXPECT_EQ(folder.Listing(), "font.dds font.xml");
}

// quibconv -n: a file that appears at a target during the conversion is left alone, and the
// outputs already moved go again, whenever it appears.
TEST(CommitFaults, OutputsThatNeverReplaceLeaveAnAppearedFileAlone) {
  struct Case {
    const char* when;
    int nth;  // of the moves in; 0: before the commit
    const char* target;
  };
  for (const Case& each :
       {Case{"before the commit", 0, "font.dds"}, Case{"at the first move", 1, "font.xml"},
        Case{"at the second move", 2, "font.dds"}}) {
    SCOPED_TRACE(each.when);
    TempFolder folder;
    const auto target = folder / each.target;
    std::vector<std::pair<int, std::function<void()>>> at;
    if (each.nth > 0) at.emplace_back(each.nth, [&] { WriteFile(target, "appeared"); });
    EXPECT_EQ(CommitWhileThingsAppear(folder, at, ExistingTarget::kKeep),
              "exists: Cannot create file \"" + platform::PathText(target) + "\". File exists");
    EXPECT_EQ(ReadFile(target), "appeared");
    EXPECT_EQ(folder.Listing(), each.target);
  }
}

// The guard against replacing an input needs to know which file the input is; an input whose
// identity the system will not give is refused rather than left unguarded.
TEST(CommitFaults, AnInputTheSystemCannotIdentifyIsRefused) {
  TempFolder folder;
  WriteFile(folder / "font.quib", "container");
  const FailingFileCall fault(FileCall::kIdentifyInput, 1, kFault);
  const std::string message = FailureMessageOf([&] { InputFile input(folder / "font.quib"); });
  EXPECT_TRUE(fault.Happened());
  EXPECT_TRUE(message.starts_with("Cannot open file \"" + platform::PathText(folder / "font.quib") +
                                  "\". "))
      << message;
}

TEST(CommitFaults, AnInputThatCannotBeReadSaysSo) {
  TempFolder folder;
  WriteFile(folder / "font.quib", "container");
  const FailingFileCall fault(FileCall::kReadInput, 1, kFault);
  InputFile input(folder / "font.quib");
  char byte = 0;
  EXPECT_EQ(FailureMessageOf([&] { input.Read(&byte, 1); }), "Stream read error");
}

}  // namespace
}  // namespace quib
