// Several outputs committed as one. Both cases need POSIX: an append-only folder (a move that
// fails after every check passed) and a symbolic link between two outputs.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

#include "files/output_file.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

#ifndef _WIN32
namespace quib {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// An append-only folder (chattr +a) takes new names but lets none be renamed over: a move that
// fails after every check has passed. Needs root and a file system with the flag.
bool SetAppendOnly(const std::filesystem::path& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return done;
}

ino_t InodeOf(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

TEST(CommitTogether, AFailedLaterMovePutsTheEarlierOldFileBackAsItWas) {
  TempFolder folder;
  const auto first = folder / "one" / "font.xml";
  const auto second = folder / "two" / "font.dds";
  std::filesystem::create_directory(folder / "one");
  std::filesystem::create_directory(folder / "two");
  WriteFile(first, "old descriptor");
  WriteFile(second, "old texture");
  ::chmod(first.c_str(), 0640);
  const ino_t first_inode = InodeOf(first);

  std::string message;
  {
    OutputFile descriptor(first, {});
    descriptor.Write("new descriptor", 14);
    OutputFile texture(second, {});
    texture.Write("new texture", 11);
    if (!SetAppendOnly(folder / "two", true)) {
      GTEST_SKIP() << "cannot make a folder append-only here";
    }
    message = test::FailureMessageOf([&] { CommitTogether({&descriptor, &texture}); });
    SetAppendOnly(folder / "two", false);  // so that the outputs can remove what they made
  }

  EXPECT_EQ(message, "Cannot create file \"" + second.string() + "\". Operation not permitted");
  EXPECT_EQ(ReadFile(first), "old descriptor");
  EXPECT_EQ(InodeOf(first), first_inode);
  struct stat info {};
  ::stat(first.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(second), "old texture");
  EXPECT_EQ(folder.TreeListing(), "one/ one/font.xml two/ two/font.dds");
}

// NAME.dds a link to NAME.xml: the texture would replace the descriptor just put in place.
TEST(CommitTogether, TwoOutputsThatReplaceOneFileAreRefused) {
  TempFolder folder;
  WriteFile(folder / "font.xml", "old descriptor");
  std::filesystem::create_symlink("font.xml", folder / "font.dds");
  std::string message;
  {
    OutputFile descriptor(folder / "font.xml", {});
    descriptor.Write("new descriptor", 14);
    OutputFile texture(folder / "font.dds", {});
    texture.Write("new texture", 11);
    message = test::FailureMessageOf([&] { CommitTogether({&descriptor, &texture}); });
  }
  EXPECT_EQ(message, "Cannot create file \"" + (folder / "font.dds").string() +
                         "\". Device or resource busy");
  EXPECT_EQ(ReadFile(folder / "font.xml"), "old descriptor");
  EXPECT_EQ(folder.Listing(), "font.dds font.xml");
}

}  // namespace
}  // namespace quib
#endif
