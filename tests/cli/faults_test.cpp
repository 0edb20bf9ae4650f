// Faults met end to end through quibconv: each case breaks one thing, runs one conversion and
// checks the message, the exit status, and that every file that was there before is byte for
// byte (and mode for mode) as it was, with no temporary file left behind.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/child_process.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ProgramOptions;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Runs the converter as a child process in a small temporary folder and compares the folder before
// and after. In the table-driven test, Fixture lays out valid inputs beside older outputs, a
// case's breakage spoils one thing, and Snapshot records the result before the program starts. The
// run must then fail with the expected message and leave a second Snapshot equal to the first. Two
// further tests cover a successful write through a link and a batch that stops partway.
constexpr const char* kOld = "the file as it was";

// The defaulted comparison covers all three fields, so a file replaced by one with equal bytes but
// another mode still counts as changed. The type tells an empty file from a folder, since both
// have empty bytes.
struct FileState {
  std::string bytes;  // a folder's or a link's own description for those
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::filesystem::perms mode = std::filesystem::perms::none;
  bool operator==(const FileState&) const = default;
};

// A file's bytes, also when a case took away the right to read it: the tests, run by its owner,
// give themselves the right for the read and take it back.
std::string ReadLockedFile(const std::filesystem::path& path, std::filesystem::perms mode) {
  using std::filesystem::perm_options;
  using std::filesystem::perms;
  // With the owner's read bit set, the file is read without touching its mode.
  if ((mode & perms::owner_read) != perms::none) return ReadFile(path);
  std::filesystem::permissions(path, perms::owner_read, perm_options::add);
  std::string bytes = ReadFile(path);
  // Puts back the exact mode taken from the snapshot. The first snapshot comes before the
  // conversion, so a read bit left behind would make the file readable again and spoil the case.
  std::filesystem::permissions(path, mode, perm_options::replace);
  return bytes;
}

// What the folder holds, file by file.
std::map<std::string, FileState> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, FileState> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // symlink_status does not follow links, so a link that was replaced by a regular file shows up
    // as a change of type.
    const auto status = entry.symlink_status();
    FileState state{"", status.type(), status.permissions()};
    if (std::filesystem::is_symlink(status)) {
      // Only the link's target text is recorded; the target itself has its own entry when it lies
      // in the same folder.
      state.bytes = "link to " + platform::PathText(std::filesystem::read_symlink(entry.path()));
    } else if (std::filesystem::is_regular_file(status) && entry.file_size() < (1 << 24)) {
      state.bytes = ReadLockedFile(entry.path(), status.permissions());
    } else if (std::filesystem::is_regular_file(status)) {
      // Files of 16 MiB (1 << 24 bytes) or more are compared by length alone, which spares reading
      // the 3 GiB texture twice. That one is recorded as "size 3221225472".
      state.bytes = "size " + std::to_string(entry.file_size());
    }
    // Keyed by name in a sorted map, so the unspecified order of directory_iterator cannot affect
    // the comparison.
    files[platform::PathText(entry.path().filename())] = state;
  }
  return files;
}

test::TestFont FontWithTexture() {
  test::TestFont font = test::ExampleFont();
  // The payload must stay larger than the 50000-byte file limit used below, or the cases that run
  // out of room in the texture and the container would succeed.
  font.payload = std::string(100000, 'p');
  return font;
}

// Owns the temporary folder for one run. The outputs about to be replaced hold kOld, text that no
// conversion produces, so even a successful overwrite is noticed. Any command other than "unpack"
// is laid out as for packing.
class Fixture {
 public:
  // unpack: font.quib and older font.xml, font.dds; pack: font.dds, font.xml and an older
  // font.quib.
  explicit Fixture(const std::string& command) : command_(command) {
    const auto font = FontWithTexture();
    if (command == "unpack") {
      WriteFile(Path("font.quib"), test::BuildContainer(font));
      WriteFile(Path("font.xml"), kOld);
      WriteFile(Path("font.dds"), kOld);
    } else {
      WriteFile(Path("font.dds"), test::BuildTexture(font));
      WriteFile(Path("font.xml"), test::BuildDescriptor(font));
      WriteFile(Path("font.quib"), kOld);
    }
    // An unprivileged user may read everything and write the folder, unless a case says otherwise.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::all);
    // Sets 0644 explicitly, so the starting modes do not depend on the umask of whoever runs the
    // tests.
    for (const char* name : {"font.quib", "font.xml", "font.dds"}) {
      std::filesystem::permissions(
          Path(name), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    }
  }

  std::string Path(const std::string& name) const { return platform::PathText(folder_ / name); }
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::string Input() const { return Path(command_ == "unpack" ? "font.quib" : "font.dds"); }

 private:
  std::string command_;
  TempFolder folder_;
};

// One row of the table. The breakage runs on a fresh Fixture before the first snapshot, so its own
// changes are part of the expected state.
struct FaultCase {
  const char* name;
  const char* command;
  std::function<void(Fixture&)> breakage;
  ProgramOptions options;
  // A function rather than a string, because the message contains paths in a temporary folder that
  // exists only once the Fixture is built.
  std::function<std::string(const Fixture&)> message;  // as printed after "quibconv: FILE: "
};

std::string CannotCreate(const Fixture& f, const char* name, const char* reason) {
  return "Cannot create file \"" + f.Path(name) + "\". " + reason + ".";
}

// The reason for a folder where a file is to be written, the same on both systems.
constexpr const char* kIsAFolder = "Is a directory";

// For cases whose fault comes from the run options alone.
const auto kNothing = [](Fixture&) {};
#ifndef _WIN32
// The system's reason, and the file that could not take its bytes, follow the message.
std::string StreamWriteError(const Fixture& f, const char* name) {
  return "Stream write error (" + f.Path(name) + ": File too large)";
}

// Mode bits do not hold back root, so cases that take rights away run the converter as an
// unprivileged user.
const ProgramOptions kAsOrdinaryUser{.as_ordinary_user = true};
#endif

TEST(Faults, FailuresLeaveEveryFileAsItWas) {
  std::vector<FaultCase> cases = {
      {"unpack: texture path is a folder",
       "unpack",
       [](Fixture& f) {
         // The name has to be free before a folder can take it. Only the texture is blocked here,
         // yet the old descriptor must survive too: one output that cannot be written holds back
         // the other.
         std::filesystem::remove(f.Path("font.dds"));
         std::filesystem::create_directory(f.Path("font.dds"));
       },
       {},
       [](const Fixture& f) { return CannotCreate(f, "font.dds", kIsAFolder); }},
      {"pack: container path is a folder",
       "pack",
       [](Fixture& f) {
         std::filesystem::remove(f.Path("font.quib"));
         std::filesystem::create_directory(f.Path("font.quib"));
       },
       {},
       [](const Fixture& f) { return CannotCreate(f, "font.quib", kIsAFolder); }},
      {"pack: texture over 2 GiB",
       "pack",
       [](Fixture& f) { std::filesystem::resize_file(f.Path("font.dds"), 3ll << 30); },
       {},
       [](const Fixture&) {
         return std::string(
             "Error - Texture too large, more than 2147483647 bytes after its header.");
       }},
      {"unpack: descriptor is a hard link to the container",
       "unpack",
       [](Fixture& f) {
         std::filesystem::remove(f.Path("font.xml"));
         // Both names now lead to the same data, so writing the descriptor in place would destroy
         // the container being read. The paths differ, so comparing their text would not reveal
         // it.
         std::filesystem::create_hard_link(f.Path("font.quib"), f.Path("font.xml"));
       },
       {},
       [](const Fixture& f) {
         return CannotCreate(f, "font.xml", "Is an input of this conversion");
       }},
  };
#ifndef _WIN32
  // A full disk (a file-size limit stands in for it), another user's rights, a symbolic link.
  cases.insert(
      cases.end(),
      {
          {"unpack: full disk while writing the descriptor",
           "unpack",
           kNothing,
           // Room for the error on stderr, which the limit binds too, but not for the descriptor.
           {.max_file_size = 200},
           [](const Fixture& f) { return StreamWriteError(f, "font.xml"); }},
          {"unpack: full disk while writing the texture",
           "unpack",
           kNothing,
           {.max_file_size = 50000},
           [](const Fixture& f) { return StreamWriteError(f, "font.dds"); }},
          {"pack: full disk while writing the container",
           "pack",
           kNothing,
           {.max_file_size = 50000},
           [](const Fixture& f) { return StreamWriteError(f, "font.quib"); }},
          {"unpack: container not readable", "unpack",
           [](Fixture& f) { ::chmod(f.Path("font.quib").c_str(), 0); }, kAsOrdinaryUser,
           [](const Fixture& f) {
             return "Cannot open file \"" + f.Path("font.quib") + "\". Permission denied.";
           }},
          {"pack: descriptor not readable", "pack",
           [](Fixture& f) { ::chmod(f.Path("font.xml").c_str(), 0); }, kAsOrdinaryUser,
           [](const Fixture& f) {
             // The line on stderr names two files: the texture given as input in the prefix, and
             // the descriptor that could not be opened in the message.
             return "Cannot open file \"" + f.Path("font.xml") + "\". Permission denied.";
           }},
          {"unpack: folder not writable", "unpack",
           [](Fixture& f) { ::chmod(f.Folder().c_str(), 0555); }, kAsOrdinaryUser,
           [](const Fixture& f) { return CannotCreate(f, "font.xml", "Permission denied"); }},
          {"pack: folder not writable", "pack",
           [](Fixture& f) { ::chmod(f.Folder().c_str(), 0555); }, kAsOrdinaryUser,
           [](const Fixture& f) { return CannotCreate(f, "font.quib", "Permission denied"); }},
          {"unpack: read-only descriptor", "unpack",
           [](Fixture& f) { ::chmod(f.Path("font.xml").c_str(), 0444); }, kAsOrdinaryUser,
           [](const Fixture& f) { return CannotCreate(f, "font.xml", "Permission denied"); }},
          {"pack: read-only container", "pack",
           [](Fixture& f) { ::chmod(f.Path("font.quib").c_str(), 0444); }, kAsOrdinaryUser,
           [](const Fixture& f) { return CannotCreate(f, "font.quib", "Permission denied"); }},
          {"pack: container is a symbolic link to the texture",
           "pack",
           [](Fixture& f) {
             std::filesystem::remove(f.Path("font.quib"));
             // A relative target resolves from the link's own folder, so this leads to the input
             // texture whatever the working directory is.
             std::filesystem::create_symlink("font.dds", f.Path("font.quib"));
           },
           {},
           [](const Fixture& f) {
             return CannotCreate(f, "font.quib", "Is an input of this conversion");
           }},
      });
#endif

  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture(c.command);
    // The order matters: break first, then take the snapshot, then run. A snapshot taken earlier
    // would report the breakage itself as a change.
    c.breakage(fixture);
    const auto before = Snapshot(fixture.Folder());

    const auto result = test::RunProgram({QUIBCONV_PATH, c.command, fixture.Input()}, c.options);
    // Status 127 is the conventional sign that a program could not be started, for example when
    // the build folder is closed to that user. The case is reported as such, and the checks on
    // output that never came are skipped.
    if (c.options.as_ordinary_user && result.status == 127) {
      ADD_FAILURE() << "the user nobody cannot run " << QUIBCONV_PATH;
      continue;
    }

    EXPECT_EQ(result.status, 1);
    // Compares the whole of stderr, so an additional warning or a second message fails the case as
    // well.
    EXPECT_EQ(result.err, "quibconv: " + fixture.Input() + ": " + c.message(fixture) + "\n");
    const auto after = Snapshot(fixture.Folder());
    EXPECT_EQ(after.size(), before.size()) << "a file was added or removed";
    // Also catches what the count misses, such as one file removed while another was added.
    EXPECT_TRUE(after == before) << "a file changed";
    // Some cases set the folder to 0555, which forbids removing its entries. The right is given
    // back before the fixture is destroyed at the end of this pass.
    std::filesystem::permissions(fixture.Folder(), std::filesystem::perms::all);
  }
}

#ifndef _WIN32
// The counterpart to the refused link: when the target is not an input, packing succeeds, the link
// stays a link, and its target gets the new bytes but keeps its mode.
TEST(Faults, ALinkedOutputIsReplacedAtItsTarget) {
  Fixture fixture("pack");
  WriteFile(fixture.Path("real.quib"), kOld);
  ::chmod(fixture.Path("real.quib").c_str(), 0600);
  std::filesystem::remove(fixture.Path("font.quib"));
  std::filesystem::create_symlink("real.quib", fixture.Path("font.quib"));

  const auto result = test::RunProgram({QUIBCONV_PATH, "pack", fixture.Input()});

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(std::filesystem::read_symlink(fixture.Path("font.quib")), "real.quib");
  // The expected bytes come from the same font the Fixture wrote as texture and descriptor, so
  // packing must reproduce that container exactly.
  EXPECT_EQ(ReadFile(fixture.Path("real.quib")), test::BuildContainer(FontWithTexture()));
  struct stat info {};
  ::stat(fixture.Path("real.quib").c_str(), &info);
  // The mask drops the file type bits: 0100600 & 07777 is 0600. That differs from the 0644 of the
  // other files, so a mode copied from them would be noticed.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}
#endif

TEST(Faults, ABatchStopsAtTheFailingFile) {
  TempFolder folder;
  std::vector<std::string> arguments = {QUIBCONV_PATH, "unpack"};
  for (int i = 1; i <= 5; ++i) {
    const auto path = folder / ("f" + std::to_string(i) + ".quib");
    // Only the third of five files is invalid, leaving two before it that must be converted and
    // two after it that must not be reached.
    WriteFile(path,
              i == 3 ? std::string("not a container") : test::BuildContainer(FontWithTexture()));
    arguments.push_back(platform::PathText(path));
  }

  const auto result = test::RunProgram(arguments);

  EXPECT_EQ(result.status, 1);
  // The program and the command take places 0 and 1, so f1 is at 2 and the failing f3 at 4.
  EXPECT_EQ(result.err, "quibconv: " + arguments[4] + ": Error - Invalid QUIB file.\n");
  // f1 and f2 keep their finished outputs, f3 leaves none, and f4 and f5 have none although they
  // are valid: an error ends the batch without undoing earlier work.
  EXPECT_EQ(folder.Listing(),
            "f1.dds f1.quib f1.xml f2.dds f2.quib f2.xml f3.quib f4.quib f5.quib");
}

}  // namespace
}  // namespace quib
