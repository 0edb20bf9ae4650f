// The batch rules and the error display as every window follows them, seen through a window
// that records what is done to it. Runs wherever the core builds, Windows included.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/path_text.h"
#include "recording_window.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "ui/batch_commands.h"
#include "ui/given_files.h"
#include "ui/messages.h"

namespace quib::test {
namespace {

using Log = std::vector<std::string>;

// What the window goes through for a batch of n files that all convert.
Log WholeBatch(int n) {
  // Position 0 comes twice: once after the range is set, and once in the clean-up. For n = 1 the
  // log reads "buttons off", "busy", "max 1", "position 0", "position 1", "position 0", "normal",
  // "buttons on", "discard".
  Log log{"buttons off", "busy", "max " + std::to_string(n), "position 0"};
  for (int i = 1; i <= n; ++i) log.push_back("position " + std::to_string(i));
  for (const char* step : {"position 0", "normal", "buttons on", "discard"}) log.push_back(step);
  return log;
}

// std::current_exception gives the exception only while a handler is running, so the box is shown
// inside the catch. An action that throws nothing leaves the box unused, which the callers notice
// by the count of shown messages.
void ShowFailure(ui::MessageBox& box, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    ui::ShowError(box, std::current_exception());
  }
}

TEST(BatchRules, CancelChangesNothing) {
  // Each command gets its own folder, dialog and controls, so that one cannot hide what the other
  // did.
  for (const ui::BatchCommand* command : {&ui::kUnpackCommand, &ui::kPackCommand}) {
    TempFolder folder;
    WriteFile(folder / "font.quib", BuildContainer(ExampleFont()));
    WriteFile(folder / "font.dds", "texture");
    ScriptedDialog dialog;
    dialog.answers = {std::nullopt};
    RecordingControls controls;

    ui::RunBatchCommand(*command, dialog, controls);

    // One opening proves that the command got as far as asking; without it an empty log could also
    // come from a command that did nothing.
    EXPECT_EQ(dialog.openings.size(), 1u);
    // Not even "buttons off" may appear: the window is locked only once files have been chosen.
    EXPECT_EQ(controls.log, Log{});
    EXPECT_EQ(folder.Listing(), "font.dds font.quib");
  }
}

TEST(BatchRules, EachClickSetsTheDialogsNameAndFilterAnew) {
  ScriptedDialog dialog;
  RecordingControls controls;
  // Unpack comes again after pack, all through one dialog, so a name or filter left over from the
  // pack command would show in the third opening.
  for (const ui::BatchCommand* command :
       {&ui::kUnpackCommand, &ui::kPackCommand, &ui::kUnpackCommand})
    ui::RunBatchCommand(*command, dialog, controls);

  const ScriptedDialog::Opening unpack{"*.quib", {"Quib files (*.quib)", "*.quib"}};
  const ScriptedDialog::Opening pack{"*.dds", {"DDS files (*.dds)", "*.dds"}};
  EXPECT_EQ(dialog.openings, (std::vector{unpack, pack, unpack}));
}

// Each step of the bar follows a finished file, in the dialog's order; the clean-up empties the
// bar, restores the pointer, unlocks the buttons and drops the input made meanwhile.
TEST(BatchRules, ConvertsInTheChosenOrderAndStepsPerFinishedFile) {
  TempFolder folder;
  for (const char* name : {"a", "b", "c"})
    WriteFile(folder / (name + std::string(".quib")), BuildContainer(ExampleFont()));
  ScriptedDialog dialog;
  // The order c, a, b is neither alphabetical nor the order in which the files were written, so a
  // batch that sorted its files would give other listings. The second answer serves the second
  // batch below.
  dialog.answers = {std::vector{folder / "c.quib", folder / "a.quib", folder / "b.quib"},
                    std::vector{folder / "b.quib"}};
  RecordingControls controls;
  std::vector<std::string> listings;
  // Position 0 marks the start and the clean-up, not a finished file, so it is skipped and the
  // first batch leaves three listings.
  controls.on_position = [&](int position) {
    if (position > 0) listings.push_back(folder.Listing());
  };

  ui::RunBatchCommand(ui::kUnpackCommand, dialog, controls);

  EXPECT_EQ(controls.log, WholeBatch(3));
  // At the first step c has its outputs while a and b have none, so a step falls after its own
  // file and before the next one.
  EXPECT_EQ(listings,
            (std::vector<std::string>{"a.quib b.quib c.dds c.quib c.xml",
                                      "a.dds a.quib a.xml b.quib c.dds c.quib c.xml",
                                      "a.dds a.quib a.xml b.dds b.quib b.xml c.dds c.quib c.xml"}));

  // A second batch takes its range from its own file count.
  controls.log.clear();
  // b.dds and b.xml are still there from the first batch, so this run also has to cope with
  // outputs that already exist.
  ui::RunBatchCommand(ui::kUnpackCommand, dialog, controls);
  EXPECT_EQ(controls.log, WholeBatch(1));
}

TEST(BatchRules, PackCommandPacksEachChosenTextureWithItsDescriptor) {
  TempFolder folder;
  TestFont second;
  // Size and payload differ from the example font, so a mix-up of the two descriptors or textures
  // would change the packed bytes.
  second.size = 12;
  second.payload = "second";
  WriteFile(folder / "a.xml", BuildDescriptor(ExampleFont()));
  WriteFile(folder / "a.dds", BuildTexture(ExampleFont()));
  WriteFile(folder / "b.xml", BuildDescriptor(second));
  WriteFile(folder / "b.dds", BuildTexture(second));
  ScriptedDialog dialog;
  // Only the textures are chosen; each descriptor has to be found beside its texture under the
  // same base name.
  dialog.answers = {std::vector{folder / "b.dds", folder / "a.dds"}};
  RecordingControls controls;

  ui::RunBatchCommand(ui::kPackCommand, dialog, controls);

  EXPECT_EQ(controls.log, WholeBatch(2));
  EXPECT_EQ(ReadFile(folder / "a.quib"), BuildContainer(ExampleFont()));
  EXPECT_EQ(ReadFile(folder / "b.quib"), BuildContainer(second));
}

// The k-th of n files fails: the files before it are converted, those after it untouched, the
// window is idle again before the error goes on, and the box shows the conversion's own message.
TEST(BatchRules, FirstFailureEndsTheBatchAfterTheCleanUp) {
  struct Case {
    const char* second_file;  // what b.quib holds; nullptr: it does not exist
    // A function rather than a string, because the path in the message is known only once the loop
    // has made its temporary folder.
    std::string (*message)(const std::filesystem::path& b);
  };
  const Case cases[] = {
      {"not a container",
       [](const std::filesystem::path&) { return std::string("Error - Invalid QUIB file."); }},
      {nullptr,
       [](const std::filesystem::path& b) {
         // This is only the start of the shown text; the system's reason follows it, so the check
         // below compares just this prefix.
         return "Cannot open file \"" + platform::PathText(b) + "\". ";
       }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
    if (c.second_file != nullptr) WriteFile(folder / "b.quib", c.second_file);
    WriteFile(folder / "c.quib", BuildContainer(ExampleFont()));
    // Unpacking c.quib would write c.xml, so this text surviving shows that c was not converted.
    // The listing could not tell, as c.xml is there either way.
    WriteFile(folder / "c.xml", "old descriptor");
    ScriptedDialog dialog;
    dialog.answers = {std::vector{folder / "a.quib", folder / "b.quib", folder / "c.quib"}};
    RecordingControls controls;
    RecordingBox box;

    ShowFailure(box, [&] { ui::RunBatchCommand(ui::kUnpackCommand, dialog, controls); });

    // The range is 3 but the bar stops at 1: a finished and b failed, so there is no "position 2".
    // The four clean-up steps still follow in their usual order.
    EXPECT_EQ(controls.log, (Log{"buttons off", "busy", "max 3", "position 0", "position 1",
                                 "position 0", "normal", "buttons on", "discard"}));
    // ASSERT ends the test here when nothing was shown, before shown[0] would read past the end of
    // an empty vector.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].caption, "Quib Converter");
    EXPECT_EQ(box.shown[0].icon, ui::MessageIcon::kError);
    // A system's reason is in its own words, which differ between systems.
    EXPECT_EQ(box.shown[0].text.substr(0, c.message(folder / "b.quib").size()),
              c.message(folder / "b.quib"));
    EXPECT_EQ(folder.Listing(), c.second_file != nullptr ? "a.dds a.quib a.xml b.quib c.quib c.xml"
                                                         : "a.dds a.quib a.xml c.quib c.xml");
    EXPECT_EQ(ReadFile(folder / "c.xml"), "old descriptor");
  }
}

TEST(ErrorDisplay, AddsOneFullStopWhereTheMessageEndsAfterIt) {
  // The rule goes by character order: a last character above '.' (0x2E) gets a full stop. '7'
  // (0x37), ':' (0x3A) and '?' (0x3F) lie above it; space (0x20), '!' (0x21), '"' (0x22) and ')'
  // (0x29) lie below and stay as they are. An empty message has no last character and stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"Error - Invalid QUIB file", "Error - Invalid QUIB file."},
      {"Ends already.", "Ends already."},
      {"Bracket)", "Bracket)"},
      {"Bang!", "Bang!"},
      {"Quote\"", "Quote\""},
      {"Space ", "Space "},
      {"Colon:", "Colon:."},
      {"Question?", "Question?."},
      {"Digit 7", "Digit 7."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    RecordingBox box;
    ShowFailure(box, [&] { throw Exception(message); });
    EXPECT_EQ(
        box.shown,
        (std::vector<RecordingBox::Shown>{{"Quib Converter", ui::MessageIcon::kError, shown}}))
        << message;
  }
}

TEST(ErrorDisplay, AnAllocationFailureOutsideAConversionIsOutOfMemory) {
  RecordingBox box;
  // std::bad_alloc carries no message of the program's own, so the display has to supply the text.
  ShowFailure(box, [] { throw std::bad_alloc(); });
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Out of memory.");
}

TEST(GivenFiles, TakesContainersAndTexturesInAnyCaseAndRefusesTheRest) {
  TempFolder folder;
  // The one entry that exists on disk. It is refused for being a folder although its extension
  // fits, while missing.quib is taken: a file that is not there is left for the batch to report.
  std::filesystem::create_directory(folder / "fonts.quib");
  // For ".quib" std::filesystem sees a file name without an extension, yet it has to count as a
  // container. "a.quib.bak" ends in another extension and is refused.
  const std::vector<std::filesystem::path> given{
      folder / "a.QUIB", folder / "b.dds",      folder / "missing.quib", folder / "fonts.quib",
      folder / "README", folder / "a.quib.bak", folder / ".quib"};

  const ui::GivenFiles sorted = ui::SortFiles(given);

  ASSERT_EQ(sorted.convertible.size(), 4u);
  // The pointers are compared, so each file has to refer to the command constant itself and not to
  // a copy.
  const ui::BatchCommand* expected[] = {&ui::kUnpackCommand, &ui::kPackCommand, &ui::kUnpackCommand,
                                        &ui::kUnpackCommand};
  // Indices 0, 1, 2 and 6 of the given files: sorting out the refused ones keeps the order of the
  // rest.
  const std::filesystem::path expected_paths[] = {given[0], given[1], given[2], given[6]};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sorted.convertible[i].path, expected_paths[i]);
    EXPECT_EQ(sorted.convertible[i].command, expected[i]);
  }
  EXPECT_EQ(sorted.refused, (std::vector{given[3], given[4], given[5]}));
}

TEST(GivenFiles, AnyRefusedFileTurnsTheWholeBatchDown) {
  TempFolder folder;
  WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
  WriteFile(folder / "notes.txt", "x");
  RecordingControls controls;
  RecordingBox box;

  // The good container comes first, so a check made file by file during the batch would already
  // have converted it.
  ui::RunGivenFiles(ui::SortFiles({folder / "a.quib", folder / "notes.txt"}), controls, box);

  EXPECT_EQ(controls.log, Log{});
  // A refusal is a warning, unlike a failed conversion, which is shown as an error.
  EXPECT_EQ(box.shown,
            (std::vector<RecordingBox::Shown>{
                {"Quib Converter", ui::MessageIcon::kWarning,
                 "Nothing was converted. Only .quib and .dds files can be dropped here, and these "
                 "are not:\n" +
                     platform::PathText(folder / "notes.txt")}}));
  EXPECT_EQ(folder.Listing(), "a.quib notes.txt");
}

TEST(GivenFiles, RunAsOneBatchEachByItsExtension) {
  TempFolder folder;
  WriteFile(folder / "a.quib", BuildContainer(ExampleFont()));
  WriteFile(folder / "b.xml", BuildDescriptor(ExampleFont()));
  WriteFile(folder / "b.dds", BuildTexture(ExampleFont()));
  RecordingControls controls;
  RecordingBox box;

  ui::RunGivenFiles(ui::SortFiles({folder / "a.quib", folder / "b.dds"}), controls, box);

  // One lock and "max 2" show a single batch across both commands, not one batch of one file for
  // each.
  EXPECT_EQ(controls.log, WholeBatch(2));
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(folder.Listing(), "a.dds a.quib a.xml b.dds b.quib b.xml");
}

}  // namespace
}  // namespace quib::test
