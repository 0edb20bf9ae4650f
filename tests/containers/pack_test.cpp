#include "containers/pack.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>

#include "containers/unpack.h"
#include "errors/errors.h"
#include "support/child_process.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/system_reason.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::BuildDescriptor;
using test::BuildTexture;
using test::ExampleFont;
using test::Le32;
using test::ReadFile;
using test::TempFolder;
using test::TestFont;
using test::WriteFile;

constexpr const char* kOldQuib = "an older container";
constexpr const char* kNull = "Could not convert variant of type (Null) into type (Integer)";
constexpr const char* kNotANumber =
    "Could not convert variant of type (OleStr) into type (Boolean)";
constexpr const char* kOverflow =
    "Overflow while converting variant of type (OleStr) into type (Integer)";

class PackTest : public ::testing::Test {
 protected:
  std::filesystem::path Dds() const { return folder_ / "font.dds"; }
  std::filesystem::path Xml() const { return folder_ / "font.xml"; }
  std::filesystem::path Quib() const { return folder_ / "font.quib"; }

  void PlaceFont(const TestFont& font) {
    WriteFile(Dds(), BuildTexture(font));
    WriteFile(Xml(), BuildDescriptor(font));
  }
  std::string FailureMessage() {
    return test::FailureMessageOf([&] { PackFile(Dds()); });
  }

  TempFolder folder_;
};

TEST_F(PackTest, PacksAFontIntoTheDocumentedLayout) {
  TestFont font = ExampleFont();
  font.glyphs[0][5] = -2;  // xoffset
  font.payload = "0123456789abcdef";
  PlaceFont(font);
  WriteFile(Quib(), kOldQuib);  // replaced without a question

  PackFile(Dds());

  const std::string container = ReadFile(Quib());
  ASSERT_EQ(container.size(), 160u);
  EXPECT_EQ(container.substr(44, 4), Le32(116));  // ddsChunkOffset
  EXPECT_EQ(container.substr(116, 4), "sddq");
  EXPECT_EQ(container.substr(76, 4), "\xFE\xFF\xFF\xFF");  // the glyph's xoffset
  EXPECT_EQ(container.substr(140, 16), font.payload);
  EXPECT_EQ(container.substr(156), "dneq");
  EXPECT_EQ(container, BuildContainer(font));
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}

TEST_F(PackTest, AnEmptyFontAndAShortTextureGiveTheSmallestContainer) {
  for (const std::string& texture : {std::string(), std::string("DDS "), std::string(128, 'h')}) {
    WriteFile(Dds(), texture);
    WriteFile(Xml(), BuildDescriptor(TestFont{}));
    PackFile(Dds());
    const std::string container = ReadFile(Quib());
    EXPECT_EQ(container.size(), 92u) << texture.size();
    EXPECT_EQ(container.substr(44, 4), Le32(64));
    EXPECT_EQ(container, BuildContainer(TestFont{}));
  }
}

TEST_F(PackTest, ReadsTheDescriptorLeniently) {
  // No chars, kernings with foreign children of any name, extra attributes, a later dds ignored.
  WriteFile(Xml(),
            "<font u1='1' size='2' u3='3' u4='4' u5='5' scaleW='6' scaleH='7' p='8' extra='x'>"
            "<kernings><pair first='1' second='2' amount='-3'/></kernings>"
            "<other/><dds scaleW='9' scaleH='10' u1='11' size='12'/><dds scaleW='0'/></font>");
  WriteFile(Dds(), std::string(128, 'h') + "px");
  PackFile(Dds());

  TestFont expected{1, 2, 3, 4, 5, 6, 7, 8, {}, {{1, 2, -3}}, 9, 10, 11, 12, "px"};
  EXPECT_EQ(ReadFile(Quib()), BuildContainer(expected));
}

TEST_F(PackTest, ThePartsMayStandInAnyOrder) {
  // dds, kernings and chars in reverse; the records still go in the container's order.
  WriteFile(Xml(),
            "<font u1='1' size='2' u3='3' u4='4' u5='5' scaleW='6' scaleH='7' p='8'>"
            "<dds scaleW='9' scaleH='10' u1='11' size='12'/>"
            "<kernings><kern first='1' second='2' amount='-3'/><kern first='4' second='5' "
            "amount='6'/></kernings><chars><char id='65' x='1' y='2' width='3' height='4' "
            "xoffset='-2' yoffset='6' xadvance='7' page='0' chnl='15'/></chars></font>");
  WriteFile(Dds(), std::string(128, 'h') + "px");
  PackFile(Dds());

  TestFont expected{
      1, 2,  3,  4,  5,   6, 7, 8, {{65, 1, 2, 3, 4, -2, 6, 7, 0, 15}}, {{1, 2, -3}, {4, 5, 6}},
      9, 10, 11, 12, "px"};
  EXPECT_EQ(ReadFile(Quib()), BuildContainer(expected));
}

#ifndef _WIN32
// A child's memory is measured on Linux alone.

// The resident memory of this process now, in KiB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Packing keeps of the descriptor only what the container takes: 16 MiB of empty entries, which
// a tree of the whole document holds in about 180 MiB, fail at the first with little memory.
TEST_F(PackTest, ADescriptorOfManyNodesPacksInLittleMemory) {
  {
    std::ofstream xml(Xml(), std::ios::binary);
    xml << "<font u1='1' size='2' u3='3' u4='4' u5='5' scaleW='6' scaleH='7' p='8'><chars>";
    const std::string block = [] {
      std::string entries;
      for (int i = 0; i < 16384; ++i) entries += "<a/>";
      return entries;
    }();
    for (int i = 0; i < 256; ++i) xml << block;
    xml << "</chars></font>";
  }
  WriteFile(Dds(), std::string(128, 'h'));
  const long before_kb = ResidentKb();
  const test::ChildResult result = test::RunInChild([&] { PackFile(Dds()); });
  EXPECT_EQ(result.message, kNull);
  EXPECT_LT(result.peak_resident_kb - before_kb, 16 * 1024);
}
#endif

TEST_F(PackTest, UnpackingThenPackingGivesTheSameContainer) {
  TestFont font = ExampleFont();
  font.glyphs.push_back({-2147483647 - 1, 2147483647, -1, 0, 1, 2, 3, 4, 5, 6});
  font.kernings.push_back({0, 0, 0});
  font.u1 = -7;
  font.ddsU1 = 9;
  font.ddsSize = -9;
  // Larger than any read-ahead, so every path of the payload copy is taken.
  for (int i = 0; i < 200000; ++i) font.payload += static_cast<char>(i % 253);
  const std::string original = BuildContainer(font);
  WriteFile(Quib(), original);

  UnpackFile(Quib());
  std::filesystem::remove(Quib());
  PackFile(Dds());

  EXPECT_EQ(ReadFile(Quib()), original);
}

TEST_F(PackTest, PackingThenUnpackingGivesTheValuesAndTheTextureData) {
  TestFont font = ExampleFont();
  font.payload = "texture bytes after the header";
  PlaceFont(font);
  const std::string descriptor = ReadFile(Xml());

  PackFile(Dds());
  UnpackFile(Quib());

  EXPECT_EQ(ReadFile(Xml()), descriptor);
  EXPECT_EQ(ReadFile(Dds()).substr(128), font.payload);
}

// Each failure reports the first faulty thing in file order and leaves an existing container as
// it was, with no temporary file behind.
TEST_F(PackTest, FailuresChangeNothing) {
  const std::string good = BuildDescriptor(ExampleFont());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* name;
    std::string descriptor;
    std::string message;
  } cases[] = {
      {"no font element", "<?xml version=\"1.0\"?><Font u1=\"0\"/>",
       "Error - Invalid XML file, it has no font element"},
      {"font without u1", replaced("u1=\"0\" size", "size"), kNull},
      {"size not a number", replaced("size=\"32\"", "size=\"12abc\""), kNotANumber},
      {"p out of range", replaced("p=\"1\"", "p=\"2147483648\""), kOverflow},
      {"glyph without chnl", replaced(" chnl=\"15\"", ""), kNull},
      {"glyph id in other case", replaced("<char id=", "<char ID="), kNull},
      {"comment among glyphs", replaced("<chars>", "<chars><!-- note -->"), kNull},
      {"kerning amount empty", replaced("amount=\"-2\"", "amount=\"\""), kNotANumber},
      {"dds missing", replaced("<dds ", "<DDS "), kNull},
      {"dds size overflows", replaced("u1=\"0\" size=\"0\"/>", "u1=\"0\" size=\"4294967296\"/>"),
       kOverflow},
  };
  WriteFile(Dds(), BuildTexture(ExampleFont()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Xml(), c.descriptor);
    WriteFile(Quib(), kOldQuib);
    EXPECT_EQ(FailureMessage(), c.message);
    EXPECT_EQ(ReadFile(Quib()), kOldQuib);
    EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
  }
}

TEST_F(PackTest, AMalformedDescriptorFailsBeforeTheContainerIsCreated) {
  WriteFile(Dds(), BuildTexture(ExampleFont()));
  WriteFile(Xml(), "<font>\r\n<chars>\r\n</font>");
  const std::string message = FailureMessage();
  const auto line_start = message.find("\r\n");
  ASSERT_NE(line_start, std::string::npos) << message;
  EXPECT_EQ(message.substr(line_start + 2, 5), "Line:");
  EXPECT_EQ(folder_.Listing(), "font.dds font.xml");
}

TEST_F(PackTest, MissingInputsCannotBeOpened) {
  WriteFile(Quib(), kOldQuib);
  EXPECT_EQ(FailureMessage(),
            "Cannot open file \"" + Dds().string() + "\". " + test::NoSuchFileReason());
  WriteFile(Dds(), BuildTexture(ExampleFont()));
  EXPECT_EQ(FailureMessage(),
            "Cannot open file \"" + Xml().string() + "\". " + test::NoSuchFileReason());
  EXPECT_EQ(ReadFile(Quib()), kOldQuib);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib");
}

TEST_F(PackTest, AContainerThatIsAnInputIsNotCreated) {
  const TestFont font = ExampleFont();
  const std::string is_input = "Is an input of this conversion";

  // A texture chosen as x.quib would be its own container.
  WriteFile(folder_ / "x.quib", BuildTexture(font));
  WriteFile(folder_ / "x.xml", BuildDescriptor(font));
  try {
    PackFile(folder_ / "x.quib");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(),
              "Cannot create file \"" + (folder_ / "x.quib").string() + "\". " + is_input);
  }
  EXPECT_EQ(ReadFile(folder_ / "x.quib"), BuildTexture(font));

  // A container path that links to the texture or to the descriptor.
  PlaceFont(font);
#ifndef _WIN32
  std::filesystem::create_symlink("font.dds", Quib());
  EXPECT_NE(FailureMessage().find(is_input), std::string::npos);
  std::filesystem::remove(Quib());
#endif
  std::filesystem::create_hard_link(Xml(), Quib());
  EXPECT_NE(FailureMessage().find(is_input), std::string::npos);
  EXPECT_EQ(ReadFile(Dds()), BuildTexture(font));
  EXPECT_EQ(ReadFile(Xml()), BuildDescriptor(font));
}

TEST_F(PackTest, ATextureTooLargeToDescribeIsRefused) {
  PlaceFont(ExampleFont());
  WriteFile(Quib(), kOldQuib);
  // Sparse: 2 GiB of data after the header, without writing it.
  std::filesystem::resize_file(Dds(), 128 + (1ull << 31));
  EXPECT_EQ(FailureMessage(),
            "Error - Texture too large, more than 2147483647 bytes after its header");
  EXPECT_EQ(ReadFile(Quib()), kOldQuib);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}

#ifndef _WIN32
// A file-size limit and an address-space limit, standing in for a full disk and for memory
// running out, are set on a forked child.
TEST_F(PackTest, AFullDiskKeepsTheOldContainer) {
  TestFont font = ExampleFont();
  font.payload = std::string(100000, 'x');
  PlaceFont(font);
  for (long limit : {0L, 100L, 50000L}) {
    WriteFile(Quib(), kOldQuib);
    EXPECT_EQ(test::RunWithFileSizeLimit(limit, [&] { PackFile(Dds()); }), "Stream write error")
        << limit;
    EXPECT_EQ(ReadFile(Quib()), kOldQuib);
    EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
  }
}

// Takes every byte the heap still has free, in blocks of every size: glibc serves a request only
// from a free block at least that large, and keeps freed blocks of each small size for requests of
// that size alone. Each block is stored where the compiler must keep it: a loop of allocations
// that nobody uses may be dropped whole (GCC dropped the fill this test had, so a process that
// had run other tests packed on their freed heap and the test failed only there).
void UseUpTheHeap() {
  [[maybe_unused]] static void* volatile taken = nullptr;
  const auto take_all = [](std::size_t size) {
    for (void* block; (block = std::malloc(size)) != nullptr;) taken = block;
  };
  constexpr std::size_t kEverySizeBelow = 2048;
  for (std::size_t size = std::size_t{1} << 20; size >= kEverySizeBelow; size /= 2) take_all(size);
  for (std::size_t size = kEverySizeBelow - 1; size > 0; --size) take_all(size);
}

// Out of memory is a failure like any other: reported with its message, and nothing changed.
// The child takes what the test itself needs (the path) first, then is left no address space
// beyond what it uses and no free heap, so the conversion's first allocation fails whatever
// earlier tests in this process left behind.
TEST_F(PackTest, RunningOutOfMemoryIsReportedAndChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  PlaceFont(ExampleFont());
  WriteFile(Quib(), kOldQuib);
  const std::filesystem::path texture = Dds();
  const std::string message = test::RunInChild([&] {
                                long pages = 0;
                                std::ifstream("/proc/self/statm") >> pages;
                                const auto in_use =
                                    static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE));
                                const rlimit limit{in_use, in_use};
                                ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
                                UseUpTheHeap();
                                PackFile(texture);
                              }).message;
  EXPECT_EQ(message, "Out of memory");
  EXPECT_EQ(ReadFile(Quib()), kOldQuib);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}
#endif

}  // namespace
}  // namespace quib
