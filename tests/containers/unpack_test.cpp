/*
 * Runs UnpackFile on containers built in memory and compares the files it leaves on disk with the
 * expected bytes. The fixture holds a temporary folder in which font.quib is the input and
 * font.xml and font.dds are the outputs. Damage is made by overwriting bytes at fixed offsets of a
 * good container. Failure tests write the container and, where they matter, old outputs before
 * converting, then check the message, the old bytes and the folder's listing.
 */
#include "containers/unpack.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "support/child_process.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/system_reason.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::ExampleFont;
using test::Le32;
using test::ReadFile;
using test::TempFolder;
using test::TestFont;
using test::WriteFile;

constexpr const char* kExampleXml =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
    "<font u1=\"0\" size=\"32\" u3=\"0\" u4=\"0\" u5=\"0\" scaleW=\"256\" scaleH=\"256\" "
    "p=\"1\">\r\n"
    "  <chars>\r\n"
    "    <char id=\"65\" x=\"12\" y=\"40\" width=\"18\" height=\"22\" xoffset=\"-1\" yoffset=\"6\" "
    "xadvance=\"17\" page=\"0\" chnl=\"15\"/>\r\n"
    "  </chars>\r\n"
    "  <kernings>\r\n"
    "    <kern first=\"65\" second=\"86\" amount=\"-2\"/>\r\n"
    "  </kernings>\r\n"
    "  <dds scaleW=\"256\" scaleH=\"256\" u1=\"0\" size=\"0\"/>\r\n"
    "</font>\r\n";

constexpr const char* kOldXml = "old descriptor";
constexpr const char* kOldDds = "old texture";

// Height comes before width in the header, although the parameters are the other way round. The
// pieces before the payload add up to 20 + 56 + 12 + 40 = 128 bytes.
std::string ExpectedDds(std::int32_t width, std::int32_t height, const std::string& payload) {
  return "DDS " + Le32(124) + Le32(0x100B) + Le32(height) + Le32(width) + std::string(56, '\0') +
         Le32(32) + Le32(4) + "DXT5" + std::string(40, '\0') + payload;
}

class UnpackTest : public ::testing::Test {
 protected:
  std::filesystem::path Quib() const { return folder_ / "font.quib"; }
  std::filesystem::path Xml() const { return folder_ / "font.xml"; }
  std::filesystem::path Dds() const { return folder_ / "font.dds"; }

  // Outputs that must survive a failed conversion byte for byte.
  void PlaceOldOutputs() {
    WriteFile(Xml(), kOldXml);
    WriteFile(Dds(), kOldDds);
  }
  // Runs the conversion at each call, so the container and any old outputs must be in place before
  // it.
  std::string FailureMessage() {
    return test::FailureMessageOf([&] { UnpackFile(Quib()); });
  }

  TempFolder folder_;
};

TEST_F(UnpackTest, WritesTheDescriptorAndTheTexture) {
  TestFont font = ExampleFont();
  // Unequal sides that also differ from the font element's 256 x 256 show up a swap of width and
  // height, or a size taken from the wrong element.
  font.ddsScaleW = 512;
  font.ddsScaleH = 128;
  font.payload = "0123456789abcdef";
  WriteFile(Quib(), BuildContainer(font));
  PlaceOldOutputs();  // replaced without a question

  UnpackFile(Quib());

  std::string xml = kExampleXml;
  // The search includes "<dds" because the font element carries the same two attributes; 30 is the
  // length of the text found, 5 + 12 + 1 + 12.
  xml.replace(xml.find("<dds scaleW=\"256\" scaleH=\"256\""), 30,
              "<dds scaleW=\"512\" scaleH=\"128\"");
  EXPECT_EQ(ReadFile(Xml()), xml);
  EXPECT_EQ(ReadFile(Dds()), ExpectedDds(512, 128, font.payload));
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}

TEST_F(UnpackTest, EmptyFontGivesEmptyListsAndAHeaderOnlyTexture) {
  WriteFile(Quib(), BuildContainer(TestFont{}));
  UnpackFile(Quib());
  EXPECT_NE(ReadFile(Xml()).find("\r\n  <chars/>\r\n  <kernings/>\r\n  <dds "), std::string::npos);
  EXPECT_EQ(ReadFile(Dds()), ExpectedDds(256, 256, ""));
}

TEST_F(UnpackTest, IgnoresWhatTheReaderDoesNotCheck) {
  TestFont font = ExampleFont();
  font.payload = "payload!";
  std::string bytes = BuildContainer(font);
  bytes.replace(36, 4, "XXXX");    // pcnt
  bytes.replace(44, 4, Le32(-5));  // ddsChunkOffset
  // The last four bytes come after the payload: "payload!" is still expected whole although they
  // are overwritten and the file grows.
  bytes.replace(bytes.size() - 4, 4, "junk and more bytes after the end");
  WriteFile(Quib(), bytes);

  UnpackFile(Quib());
  EXPECT_EQ(ReadFile(Xml()), kExampleXml);
  EXPECT_EQ(ReadFile(Dds()), ExpectedDds(256, 256, "payload!"));
}

TEST_F(UnpackTest, CopiesOnlyDdsDataLengthBytes) {
  TestFont font;
  font.payload = "0123456789";
  std::string bytes = BuildContainer(font);
  // Without glyphs and kernings the length lies at 84, against 136 in the example font: 136 - 40 -
  // 12. Six of the ten payload bytes then stay uncopied.
  bytes.replace(84, 4, Le32(4));  // ddsDataLength
  WriteFile(Quib(), bytes);
  UnpackFile(Quib());
  EXPECT_EQ(ReadFile(Dds()), ExpectedDds(256, 256, "0123"));
}

TEST_F(UnpackTest, NegativeCountsGiveEmptyListsAndReadOnFromTheCount) {
  TestFont font;
  std::string bytes = BuildContainer(font);
  // A negative count is taken as no records, so the next tag is read right after it: the count at
  // 52 ends at 56, where the kerning tag stands, and the kerning count follows at 60.
  bytes.replace(52, 4, Le32(-3));  // charCount
  bytes.replace(60, 4, Le32(-1));  // kerningCount
  WriteFile(Quib(), bytes);
  UnpackFile(Quib());
  EXPECT_NE(ReadFile(Xml()).find("<chars/>\r\n  <kernings/>"), std::string::npos);
}

TEST_F(UnpackTest, ALargeTextureIsCopiedExactly) {
  TestFont font;
  // The values repeat every 251 bytes, and no power of two is a multiple of that, so a
  // buffer-sized block lost, doubled or swapped breaks the pattern.
  for (int i = 0; i < 300000; ++i) font.payload += static_cast<char>(i * 7 % 251);
  WriteFile(Quib(), BuildContainer(font));
  UnpackFile(Quib());
  EXPECT_EQ(ReadFile(Dds()), ExpectedDds(256, 256, font.payload));
}

// A damaged container fails with the message of the check it fails, and writes nothing.
TEST_F(UnpackTest, DamagedContainersFailAndChangeNothing) {
  const std::string good = BuildContainer(ExampleFont());  // 88 + 40 + 12 + 4 bytes
  // Overwrites as many bytes as it is given in a fresh copy, so the length and the later offsets
  // stay as they were.
  const auto with = [&](std::size_t at, const std::string& bytes) {
    return std::string(good).replace(at, bytes.size(), bytes);
  };
  // One glyph and one kerning put the tags at 8, 48, 96 and 116, the counts at 52 and 100 and the
  // data length at 136. A cut inside the size, glyph or kerning data is reported by the check of
  // the next tag: 54 bytes end halfway through the glyph count, yet the error names NREK. A huge
  // count ends the same way, because the file runs out of records. The texture section is the
  // last, so a cut inside it or a negative length is reported under its own name.
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty file", "", "Error - Invalid QUIB file"},
      {"three bytes", "biu", "Error - Invalid QUIB file"},
      {"reversed magic", with(0, "quib"), "Error - Invalid QUIB file"},
      {"magic in other case", with(0, "BIUQ"), "Error - Invalid QUIB file"},
      {"a texture file", "DDS " + good.substr(4), "Error - Invalid QUIB file"},
      {"magic only", good.substr(0, 4), "Error - Invalid SIZE section"},
      {"size tag", with(8, "size"), "Error - Invalid SIZE section"},
      {"cut inside size tag", good.substr(0, 10), "Error - Invalid SIZE section"},
      {"cut inside size chunk", good.substr(0, 20), "Error - Invalid TNCC section"},
      {"glyph tag", with(48, "tncC"), "Error - Invalid TNCC section"},
      {"cut before glyph table", good.substr(0, 48), "Error - Invalid TNCC section"},
      {"cut inside glyph count", good.substr(0, 54), "Error - Invalid NREK section"},
      {"cut inside glyph record", good.substr(0, 70), "Error - Invalid NREK section"},
      {"huge glyph count", with(52, Le32(2147483647)), "Error - Invalid NREK section"},
      {"kerning tag", with(96, "kern"), "Error - Invalid NREK section"},
      {"cut before kerning table", good.substr(0, 96), "Error - Invalid NREK section"},
      {"cut inside kerning record", good.substr(0, 110), "Error - Invalid SDDQ section"},
      {"huge kerning count", with(100, Le32(2147483647)), "Error - Invalid SDDQ section"},
      {"texture tag", with(116, "qdds"), "Error - Invalid SDDQ section"},
      {"cut before texture chunk", good.substr(0, 116), "Error - Invalid SDDQ section"},
      {"cut inside texture chunk", good.substr(0, 130), "Error - Invalid SDDQ section"},
      {"negative data length", with(136, Le32(-1)), "Error - Invalid SDDQ section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Quib(), c.bytes);
    PlaceOldOutputs();
    EXPECT_EQ(FailureMessage(), c.message);
    EXPECT_EQ(ReadFile(Xml()), kOldXml);
    EXPECT_EQ(ReadFile(Dds()), kOldDds);
    EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
  }
}

TEST_F(UnpackTest, AMissingContainerCannotBeOpened) {
  EXPECT_EQ(FailureMessage(),
            "Cannot open file \"" + Quib().string() + "\". " + test::NoSuchFileReason());
  EXPECT_EQ(folder_.Listing(), "");
}

// The two outputs are one pair: a texture that cannot be written leaves the old descriptor too.
TEST_F(UnpackTest, AFailedTextureLeavesBothOldFiles) {
  TestFont font = ExampleFont();
  font.payload = std::string(100000, 'x');
  const std::string container = BuildContainer(font);
  std::string short_payload = container;
  // Only the declared length changes; the sections before it stay valid, so the failure comes
  // while the payload is read.
  short_payload.replace(136, 4, Le32(200000));  // more than the file holds

  // The breakage runs once a sound container and the old outputs are in place, and may replace
  // them. A negative max_file_size means no limit; otherwise the conversion runs in a child, so
  // the limit does not reach the test process.
  struct FailedTextureCase {
    const char* name;
    std::function<void()> breakage;
    std::function<std::string()> message;  // of the failing conversion
    long max_file_size;
  };
  std::vector<FailedTextureCase> cases = {
      {"payload cut short", [&] { WriteFile(Quib(), short_payload); },
       [] { return std::string("Stream read error"); }, -1},
      {"texture path is a folder",
       [&] {
         std::filesystem::remove(Dds());
         std::filesystem::create_directory(Dds());
       },
       [&] { return "Cannot create file \"" + Dds().string() + "\". Is a directory"; }, -1},
  };
#ifndef _WIN32
  // A symbolic link, and a file-size limit set on a forked child.
  cases.insert(cases.end(), {
                                {"texture path is a link to the container",
                                 [&] {
                                   std::filesystem::remove(Dds());
                                   std::filesystem::create_symlink("font.quib", Dds());
                                 },
                                 [&] {
                                   return "Cannot create file \"" + Dds().string() +
                                          "\". Is an input of this conversion";
                                 },
                                 -1},
                                {"file-size limit hit during the texture", [] {},
                                 [] { return std::string("Stream write error"); }, 50000},
                            });
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier round may have left a folder or a link here. It must go first: writing the old
    // texture would fail on a folder, and would go through a link into the container. remove_all
    // takes away a link itself, not its target.
    std::filesystem::remove_all(Dds());
    WriteFile(Quib(), container);
    PlaceOldOutputs();
    c.breakage();
    const std::string listing = folder_.Listing();
    // is_regular_file follows links, so in the link case this reads the container's bytes, and the
    // comparison after the conversion shows that the container kept them.
    const std::string old_dds = std::filesystem::is_regular_file(Dds()) ? ReadFile(Dds()) : "";

#ifndef _WIN32
    // A limit of 50000 lets the short descriptor through and stops the texture of 128 + 100000
    // bytes, so the failure comes at the second output.
    const std::string message =
        c.max_file_size < 0
            ? FailureMessage()
            : test::RunWithFileSizeLimit(c.max_file_size, [&] { UnpackFile(Quib()); });
#else
    const std::string message = FailureMessage();
#endif
    EXPECT_EQ(message, c.message());
    EXPECT_EQ(ReadFile(Xml()), kOldXml);
    if (std::filesystem::is_regular_file(Dds())) {
      EXPECT_EQ(ReadFile(Dds()), old_dds);
    }
    EXPECT_EQ(folder_.Listing(), listing);
  }
}

#ifndef _WIN32
// A file-size limit on a forked child stands in for a full disk.
TEST_F(UnpackTest, AFullDiskKeepsTheOldFiles) {
  TestFont font = ExampleFont();
  font.payload = std::string(100000, 'x');
  WriteFile(Quib(), BuildContainer(font));

  // Too small for the descriptor: nothing changes.
  PlaceOldOutputs();
  EXPECT_EQ(test::RunWithFileSizeLimit(100, [&] { UnpackFile(Quib()); }), "Stream write error");
  EXPECT_EQ(ReadFile(Xml()), kOldXml);
  EXPECT_EQ(ReadFile(Dds()), kOldDds);
  EXPECT_EQ(folder_.Listing(), "font.dds font.quib font.xml");
}
#endif

TEST_F(UnpackTest, AnOutputThatIsTheContainerItselfIsNotCreated) {
  const std::string container = BuildContainer(ExampleFont());

  // Chosen as x.xml: the descriptor would overwrite its own container.
  const auto as_xml = folder_ / "x.xml";
  WriteFile(as_xml, container);
  try {
    // Called directly because the input is not font.quib and the type of the error counts too: an
    // error of another type passes the catch and fails the test as an uncaught exception.
    UnpackFile(as_xml);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(),
              "Cannot create file \"" + as_xml.string() + "\". Is an input of this conversion");
  }
  EXPECT_EQ(ReadFile(as_xml), container);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x.dds"));

  // Chosen as y.dds: the texture is refused, and the descriptor with it.
  const auto as_dds = folder_ / "y.dds";
  WriteFile(as_dds, container);
  try {
    // Nothing stands in the way of y.xml itself, so its absence afterwards shows that refusing the
    // texture holds back the descriptor.
    UnpackFile(as_dds);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(),
              "Cannot create file \"" + as_dds.string() + "\". Is an input of this conversion");
  }
  EXPECT_EQ(ReadFile(as_dds), container);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "y.xml"));

  // A descriptor path that is a hard link to the container counts as the same file.
  WriteFile(Quib(), container);
  // These are two names for one file, which comparing paths would not reveal, so the refusal has
  // to rest on the file's identity.
  std::filesystem::create_hard_link(Quib(), Xml());
  EXPECT_NE(FailureMessage().find("Is an input of this conversion"), std::string::npos);
  EXPECT_EQ(ReadFile(Quib()), container);
}

#ifndef _WIN32
// Symbolic links and permission bits; Windows' own attributes are windows_files_test's.
TEST_F(UnpackTest, ALinkedOutputIsReplacedAtItsTargetAndKeepsItsMode) {
  WriteFile(Quib(), BuildContainer(ExampleFont()));
  const auto real_xml = folder_ / "real.xml";
  WriteFile(real_xml, kOldXml);
  ::chmod(real_xml.c_str(), 0640);
  std::filesystem::create_symlink("real.xml", Xml());

  UnpackFile(Quib());

  // Renaming a new file over the link would have made font.xml a regular file and left real.xml
  // with its old bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(Xml()));
  EXPECT_EQ(ReadFile(real_xml), kExampleXml);
  struct stat info {};
  ASSERT_EQ(::stat(real_xml.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}
#endif

TEST_F(UnpackTest, AnOutputThatIsAFolderCannotBeCreated) {
  WriteFile(Quib(), BuildContainer(ExampleFont()));
  // Only the descriptor's path is blocked, so a listing without font.dds shows that no texture was
  // left without its descriptor.
  std::filesystem::create_directory(Xml());
  EXPECT_EQ(FailureMessage(), "Cannot create file \"" + Xml().string() + "\". Is a directory");
  EXPECT_EQ(folder_.Listing(), "font.quib font.xml");
}

}  // namespace
}  // namespace quib
