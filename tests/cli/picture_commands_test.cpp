// quibconv's picture workflow: unpack --png, pack --png and texture, as a user runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "formats/picture/texture_codec.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::ReadFile;
using test::RunQuibconv;
using test::TempFolder;
using test::WriteFile;

// The payload comes from EncodeDxt5Payload, so the texture is one this encoder made. The two DDS
// sizes must match the encoded picture: 32 x 16 pixels are 8 x 4 blocks of 16 bytes, 512 bytes at
// full size.
test::TestFont FontWithPicture() {
  test::TestFont font = test::ExampleFont();
  font.ddsScaleW = 32;
  font.ddsScaleH = 16;
  const std::vector<unsigned char> payload = EncodeDxt5Payload(test::TestPicture(32, 16));
  font.payload.assign(payload.begin(), payload.end());
  return font;
}

TEST(PictureCommands, UnpackToAPictureAndPackItBack) {
  TempFolder folder;
  const std::string quib = (folder / "f.quib").string();
  const std::string original = BuildContainer(FontWithPicture());
  WriteFile(quib, original);

  auto result = RunQuibconv({"unpack", "--png", "-v", quib});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Listing(), "f.dds f.png f.quib f.xml");
  EXPECT_NE(result.out.find("f.png"), std::string::npos) << result.out;

  // Pack reads f.xml beside the picture and writes over f.quib, so the bytes compared below are
  // those of the same path that was unpacked.
  result = RunQuibconv({"pack", "--png", (folder / "f.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(quib), original);
}

// The example font's texture was drawn block by block, not by this encoder: an untouched round
// trip through a picture keeps it, in the container and in a texture made from the picture over
// the existing one.
TEST(PictureCommands, AnUntouchedRoundTripKeepsTheExampleFontsOwnTexture) {
  TempFolder folder;
  // Works on a copy, because pack writes over the container beside the picture and the example
  // itself must stay unchanged.
  const std::string original = ReadFile(std::filesystem::path(QUIB_EXAMPLES_DIR) / "tiny.quib");
  WriteFile(folder / "tiny.quib", original);
  ASSERT_EQ(RunQuibconv({"unpack", "--png", (folder / "tiny.quib").string()}).status, 0);
  // Read now, before the texture command below writes to the same path.
  const std::string texture = ReadFile(folder / "tiny.dds");

  auto result = RunQuibconv({"pack", "--png", (folder / "tiny.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(folder / "tiny.quib"), original);

  // Without -o the result goes beside the picture, onto the tiny.dds that unpack left there.
  result = RunQuibconv({"texture", (folder / "tiny.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(folder / "tiny.dds"), texture);
}

TEST(PictureCommands, TextureConvertsBothWaysAndPacksAsThePictureWould) {
  TempFolder folder;
  const test::TestFont font = FontWithPicture();
  WriteFile(folder / "f.quib", BuildContainer(font));
  ASSERT_EQ(RunQuibconv({"unpack", "--png", (folder / "f.quib").string()}).status, 0);
  const std::string picture = ReadFile(folder / "f.png");
  const std::string texture = ReadFile(folder / "f.dds");

  TempFolder out;
  // Each input's result bears the other's name: f.dds gives f.png and f.png gives f.dds. The
  // separate folder lets both run in one batch, and as it starts empty, it holds no earlier f.dds
  // to keep.
  auto result = RunQuibconv({"texture", "-o", out.Path().string(), (folder / "f.dds").string(),
                             (folder / "f.png").string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(out.Listing(), "f.dds f.png");
  EXPECT_EQ(ReadFile(out / "f.png"), picture);
  EXPECT_EQ(ReadFile(out / "f.dds"), texture);
}

TEST(PictureCommands, BadPicturesAndTexturesNameTheFileAndWriteNothing) {
  // The file's path is appended to the arguments, and message is what must follow that path on
  // stderr.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string file;
    std::string contents;
    std::string message;
  };
  // The 200 bytes exceed a DDS file's 128 bytes of magic and header, so that case isn't merely a
  // file too short to hold them.
  const Case cases[] = {
      {"pack, not a PNG", {"pack", "--png"}, "f.png", "DDS ", "Error - Invalid PNG file, "},
      {"texture, not a PNG", {"texture"}, "f.png", "GIF89a", "Error - Invalid PNG file, "},
      {"texture, not a DDS",
       {"texture"},
       "f.dds",
       std::string(200, 'x'),
       "Error - Invalid DDS file."},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Gives pack its descriptor, so that the picture is what it fails on.
    WriteFile(folder / "f.xml", test::BuildDescriptor(FontWithPicture()));
    const std::string file = (folder / c.file).string();
    WriteFile(file, c.contents);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(file);
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 1) << c.name;
    // rfind from position 0 matches only at the start, so the rest of the reason may vary.
    EXPECT_EQ(result.err.rfind("quibconv: " + file + ": " + c.message, 0), 0u)
        << c.name << ": " << result.err;
    // Both f.dds and f.png sort before f.xml; a case whose file sorts after it would need another
    // order here.
    EXPECT_EQ(folder.Listing(), c.file + " f.xml") << c.name;
  }
}

TEST(PictureCommands, UsageErrorsOfThePictureOptions) {
  // None of these inputs exist: status 2, not the 1 of a failed file, shows that the command line
  // itself was refused.
  const std::vector<std::vector<std::string>> cases = {
      {"info", "--png", "a.quib"}, {"texture", "--png", "a.dds"}, {"texture", "-r", "fonts"}};
  for (const auto& arguments : cases) {
    const auto result = RunQuibconv(arguments);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
  }
  TempFolder folder;
  // Empty files are neither valid textures nor pictures, so status 2 also shows that the clash is
  // reported ahead of any conversion failure.
  WriteFile(folder / "a.dds", "");
  WriteFile(folder / "a.png", "");
  const auto result =
      RunQuibconv({"texture", (folder / "a.dds").string(), (folder / "a.png").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("another FILE of this batch"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quib
