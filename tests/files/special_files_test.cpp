// Paths that name a pipe, a device or a socket where a conversion wants a regular file: they are
// refused before anything is read from them or written to them, and left as they were. FIFOs,
// sockets and links to devices in a folder are POSIX's; Windows names its devices and pipes
// outside any folder.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <functional>
#include <string>

#include "containers/pack.h"
#include "containers/unpack.h"
#include "platform/path_text.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

#ifdef _WIN32
// A device, and a pipe whose server is there but never writes: read as a file, the one would
// feed a conversion endless bytes and the other keep it waiting for ever.
TEST(SpecialFiles, WindowsDevicesAndPipesAreRefusedAsInputs) {
  const std::wstring pipe = L"\\\\.\\pipe\\quib-test-" + std::to_wstring(::GetCurrentProcessId());
  for (const char* command : {"unpack", "pack"}) {
    for (const std::wstring& input : {std::wstring(L"\\\\.\\NUL"), pipe}) {
      SCOPED_TRACE(std::string(command) + " " + platform::PathText(input));
      // One client may connect to each instance of a pipe, so a fresh one for each case.
      const HANDLE server = input == pipe ? ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND,
                                                               PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr)
                                          : nullptr;
      ASSERT_NE(server, INVALID_HANDLE_VALUE);
      const std::string message = test::FailureMessageOf([&] {
        if (std::string(command) == "unpack")
          UnpackFile(input);
        else
          PackFile(input);
      });
      if (server != nullptr) ::CloseHandle(server);
      EXPECT_EQ(message,
                "Cannot open file \"" + platform::PathText(input) + "\". Not a regular file");
    }
  }
}
#else
void MakeFifo(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
}

void MakeLink(const std::filesystem::path& path, const std::filesystem::path& to) {
  std::filesystem::remove(path);
  std::filesystem::create_symlink(to, path);
}

// A socket's name in the folder; the socket itself is closed, its name stays.
void MakeSocket(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// The kind and identity of what a path names, without following a last link.
std::string Describe(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISLNK(info.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISREG(info.st_mode)) return "file " + ReadFile(path);
  return "mode " + std::to_string(info.st_mode) + " inode " + std::to_string(info.st_ino);
}

class SpecialFilesTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) const { return folder_ / name; }

  // font.quib for unpack and font.dds + font.xml for pack, with older outputs of both.
  void PlaceFont() {
    const auto font = test::ExampleFontWithTexture();
    WriteFile(Path("font.quib"), test::BuildContainer(font));
    WriteFile(Path("font.dds"), test::BuildTexture(font));
    WriteFile(Path("font.xml"), test::BuildDescriptor(font));
  }

  std::string Listing() const {
    std::string listing;
    for (const char* name : {"font.quib", "font.xml", "font.dds"}) {
      listing += std::string(name) + ": " + Describe(Path(name)) + "\n";
    }
    return listing + folder_.Listing();
  }

  TempFolder folder_;
};

struct SpecialCase {
  const char* name;
  const char* command;  // "unpack" reads font.quib, "pack" reads font.dds
  std::function<void(const std::filesystem::path& folder)> breakage;
  const char* failing;  // the path named in the message
  const char* verb;     // "open" or "create"
  const char* reason;
};

TEST_F(SpecialFilesTest, AreRefusedAndLeftAsTheyWere) {
  using Folder = const std::filesystem::path&;
  const auto fifo = [](const char* name) { return [name](Folder f) { MakeFifo(f / name); }; };
  const auto link_to_fifo = [](const char* name) {
    return [name](Folder f) {
      MakeFifo(f / "pipe");
      MakeLink(f / name, "pipe");
    };
  };
  const auto link_to = [](const char* name, const char* target) {
    return [name, target](Folder f) { MakeLink(f / name, target); };
  };
  const auto socket = [](const char* name) { return [name](Folder f) { MakeSocket(f / name); }; };
  const SpecialCase cases[] = {
      // Inputs: a pipe would block the conversion, a device would feed it endless bytes.
      {"container is a pipe", "unpack", fifo("font.quib"), "font.quib", "open",
       "Not a regular file"},
      {"container is a link to a pipe", "unpack", link_to_fifo("font.quib"), "font.quib", "open",
       "Not a regular file"},
      {"container is /dev/zero", "unpack", link_to("font.quib", "/dev/zero"), "font.quib", "open",
       "Not a regular file"},
      {"texture is a pipe", "pack", fifo("font.dds"), "font.dds", "open", "Not a regular file"},
      {"texture is /dev/zero", "pack", link_to("font.dds", "/dev/zero"), "font.dds", "open",
       "Not a regular file"},
      {"descriptor is a pipe", "pack", fifo("font.xml"), "font.xml", "open", "Not a regular file"},
      {"descriptor is a link to a pipe", "pack", link_to_fifo("font.xml"), "font.xml", "open",
       "Not a regular file"},
      {"descriptor is /dev/zero", "pack", link_to("font.xml", "/dev/zero"), "font.xml", "open",
       "Not a regular file"},
      {"container is a socket", "unpack", socket("font.quib"), "font.quib", "open",
       "Not a regular file"},
      // Outputs: a regular file would take the place of the pipe or the device.
      {"descriptor output is a pipe", "unpack", fifo("font.xml"), "font.xml", "create",
       "Not a regular file"},
      {"texture output is a link to a pipe", "unpack", link_to_fifo("font.dds"), "font.dds",
       "create", "Not a regular file"},
      {"texture output is a link to /dev/null", "unpack", link_to("font.dds", "/dev/null"),
       "font.dds", "create", "Not a regular file"},
      {"container output is a pipe", "pack", fifo("font.quib"), "font.quib", "create",
       "Not a regular file"},
      {"descriptor output is a socket", "unpack", socket("font.xml"), "font.xml", "create",
       "Not a regular file"},
      {"container output is a link to /dev/null", "pack", link_to("font.quib", "/dev/null"),
       "font.quib", "create", "Not a regular file"},
  };
  struct stat dev_null_before {};
  ASSERT_EQ(::stat("/dev/null", &dev_null_before), 0);

  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directory(folder_.Path());
    PlaceFont();
    c.breakage(folder_.Path());
    const std::string before = Listing();

    const std::string message = test::FailureMessageOf([&] {
      if (std::string(c.command) == "unpack")
        UnpackFile(Path("font.quib"));
      else
        PackFile(Path("font.dds"));
    });

    EXPECT_EQ(message, std::string("Cannot ") + c.verb + " file \"" + Path(c.failing).string() +
                           "\". " + c.reason);
    EXPECT_EQ(Listing(), before);
  }

  struct stat dev_null_after {};
  ASSERT_EQ(::stat("/dev/null", &dev_null_after), 0);
  EXPECT_TRUE(S_ISCHR(dev_null_after.st_mode));
  EXPECT_EQ(dev_null_after.st_ino, dev_null_before.st_ino);
  EXPECT_EQ(dev_null_after.st_rdev, dev_null_before.st_rdev);
}
#endif

}  // namespace
}  // namespace quib
