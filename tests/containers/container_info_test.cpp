/*
 * Checks that ReadContainerInfo reports a container's values and byte positions, and that it
 * treats bad input in two ways: oddities that do not prevent unpacking are listed as
 * irregularities, while real damage fails with the same message as UnpackFile. Many cases patch a
 * well-formed container at fixed offsets, so they depend on the layout that the first test pins
 * down. If a chunk or the example font changes size, those offsets have to move too.
 */
#include "containers/container_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/unpack.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::ExampleFontWithTexture;
using test::Le32;
using test::TempFolder;
using test::WriteFile;

// Keeps the order of the irregularities, so comparisons with the result check their sequence as
// well as their presence.
std::vector<std::string> KindsOf(const ContainerInfo& info) {
  std::vector<std::string> kinds;
  for (const Irregularity& irregularity : info.irregularities) kinds.push_back(irregularity.kind);
  return kinds;
}

TEST(ContainerInfo, ReadsTheValuesOfAContainerAsPackingWritesIt) {
  TempFolder folder;
  WriteFile(folder / "font.quib", BuildContainer(ExampleFontWithTexture()));
  const ContainerInfo info = ReadContainerInfo(folder / "font.quib");
  EXPECT_EQ(info.layout.size.size, 32);
  EXPECT_EQ(info.layout.size.ddsChunkOffset, 116);
  EXPECT_EQ(info.layout.glyphs.charCount, 1);
  EXPECT_EQ(info.layout.kernings.kerningCount, 1);
  // The glyph and the kerning pair add 52 bytes to the 64 that precede the texture chunk in an
  // empty font: 116. The chunk's 24 bytes of fields put the payload at 140, its 16 bytes end at
  // 156, and the 4-byte end marker brings the file to 160.
  EXPECT_EQ(info.layout.texture_offset, 116u);
  EXPECT_EQ(info.layout.texture.ddsDataLength, 16);
  EXPECT_EQ(info.payload_offset, 140u);
  EXPECT_EQ(info.file_length, 160u);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(info.irregularities.empty()) << info.irregularities.front().message;
  EXPECT_EQ(folder.Listing(), "font.quib");

  WriteFile(folder / "empty.quib", BuildContainer(test::TestFont{}));
  const ContainerInfo empty = ReadContainerInfo(folder / "empty.quib");
  EXPECT_EQ(empty.layout.texture_offset, 64u);
  // 64 bytes before the texture chunk, 24 for its fields, no payload, and 4 for the end marker.
  EXPECT_EQ(empty.file_length, 92u);
  EXPECT_TRUE(empty.irregularities.empty());
}

// Each case unpacks exactly as the canonical container does, and is flagged all the same.
TEST(ContainerInfo, FlagsWhatPackingNeverWrites) {
  const std::string good = BuildContainer(ExampleFontWithTexture());
  // Overwrites bytes in a copy without changing the length, so good stays intact for the next case
  // and every later offset still holds.
  const auto with = [&](std::size_t at, const std::string& bytes) {
    return std::string(good).replace(at, bytes.size(), bytes);
  };
  // Negative counts are tried on a font without records, where reading no entries still lands on
  // the next chunk.
  const std::string empty_font = BuildContainer(test::TestFont{});
  const struct {
    const char* name;
    std::string bytes;
    // Listed in the order they are reported. With ddsDataLength cut to 10, that is no whole number
    // of 16-byte blocks; the marker is then looked for at 150, inside the payload, and the 6 bytes
    // from 154 on count as trailing.
    std::vector<std::string> kinds;
  } cases[] = {
      {"pcnt tag", with(36, "XXXX"), {"pcnt-tag"}},
      {"ddsChunkOffset", with(44, Le32(0)), {"dds-chunk-offset"}},
      {"negative ddsChunkOffset", with(44, Le32(-116)), {"dds-chunk-offset"}},
      {"no end marker", good.substr(0, 156), {"no-end-marker"}},
      {"half an end marker", good.substr(0, 158), {"no-end-marker"}},
      {"another end marker", with(156, "DNEQ"), {"no-end-marker"}},
      {"trailing bytes", good + "more", {"trailing-bytes"}},
      {"ddsDataLength short of the payload",
       with(136, Le32(10)),
       {"texture-length", "no-end-marker", "trailing-bytes"}},
      {"a payload no DXT5 texture of its size has", with(120, Le32(8)), {"texture-length"}},
      {"a texture of no pixels", with(124, Le32(0)), {"texture-length"}},
      {"negative counts",
       std::string(empty_font).replace(52, 4, Le32(-3)).replace(60, 4, Le32(-1)),
       {"negative-char-count", "negative-kerning-count"}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "font.quib", c.bytes);
    EXPECT_EQ(KindsOf(ReadContainerInfo(folder / "font.quib")), c.kinds);
  }
}

TEST(ContainerInfo, SaysWhatWasFoundAndWhatPackingWrites) {
  TempFolder folder;
  std::string bytes = BuildContainer(ExampleFontWithTexture());
  // Offset 36 holds the pcnt tag and 44 the stored ddsChunkOffset. The tag mixes unprintable bytes
  // with letters, and the message shows all four in hexadecimal, X being 58.
  bytes.replace(36, 4, std::string("\x01XX\x7F", 4)).replace(44, 4, Le32(0));
  WriteFile(folder / "font.quib", bytes + "xyz");
  const ContainerInfo info = ReadContainerInfo(folder / "font.quib");
  // Stops the test here if the count is wrong, since the lines below index the list.
  ASSERT_EQ(info.irregularities.size(), 3u);
  EXPECT_EQ(info.irregularities[0].message, "the pcnt tag is 01 58 58 7F, packing writes \"tncp\"");
  EXPECT_EQ(info.irregularities[1].message, "ddsChunkOffset is 0, the texture chunk is at 116");
  EXPECT_EQ(info.irregularities[2].message, "3 bytes follow the place of the end marker");
}

// A DXT5 texture's payload holds its largest level, or every level down to 1 x 1; no payload at
// all is a font without a texture.
TEST(ContainerInfo, TheTextureLengthFitsDxt5WithOrWithoutSmallerLevels) {
  TempFolder folder;
  // DXT5 stores 16 bytes for each 4 x 4 block, with sides rounded up to whole blocks. So 6 x 5
  // takes 2 x 2 blocks, 64 bytes, and 8 x 4 takes 32, or 80 with a further block each for 4 x 2, 2
  // x 1 and 1 x 1.
  const struct {
    std::int32_t width, height;
    std::size_t length;
    // Null where the length fits and nothing may be reported.
    const char* irregularity;
  } cases[] = {
      {8, 8, 64, nullptr},
      {8, 8, 64 + 16 + 16 + 16, nullptr},
      {256, 256, 0, nullptr},
      {6, 5, 64, nullptr},
      {8, 4, 16,
       "ddsDataLength is 16, a DXT5 texture of 8 x 4 holds 32 bytes, or 80 with its smaller "
       "levels"},
      {8, 8, 65,
       "ddsDataLength is 65, a DXT5 texture of 8 x 8 holds 64 bytes, or 112 with its smaller "
       "levels"},
      {-4, 4, 16, "ddsDataLength is 16, and -4 x 4 cannot be the size of a texture"},
  };
  for (const auto& c : cases) {
    test::TestFont font = ExampleFontWithTexture();
    font.ddsScaleW = c.width;
    font.ddsScaleH = c.height;
    font.payload = std::string(c.length, 'p');
    WriteFile(folder / "font.quib", BuildContainer(font));
    const ContainerInfo info = ReadContainerInfo(folder / "font.quib");
    if (c.irregularity == nullptr) {
      EXPECT_TRUE(info.irregularities.empty()) << c.width << " x " << c.height << " " << c.length;
    } else {
      ASSERT_EQ(KindsOf(info), std::vector<std::string>{"texture-length"});
      EXPECT_EQ(info.irregularities[0].message, c.irregularity);
    }
  }
}

// info and unpack read a container through the same checks, so they fail alike.
TEST(ContainerInfo, DamagedContainersFailWithTheMessagesOfUnpacking) {
  const std::string good = BuildContainer(ExampleFontWithTexture());
  const std::string cases[] = {
      "",
      "DDS " + good.substr(4),
      std::string(good).replace(8, 4, "size"),
      good.substr(0, 20),
      std::string(good).replace(52, 4, Le32(2147483647)),
      std::string(good).replace(100, 4, "kern"),
      std::string(good).replace(116, 4, "qdds"),
      std::string(good).replace(136, 4, Le32(-1)),
      good.substr(0, 150),  // the payload cut short
  };
  for (const std::string& bytes : cases) {
    TempFolder folder;
    WriteFile(folder / "font.quib", bytes);
    const std::string message =
        test::FailureMessageOf([&] { ReadContainerInfo(folder / "font.quib"); });
    // Checked before UnpackFile runs on the same folder, so it shows that reading the info alone
    // creates no files.
    EXPECT_EQ(folder.Listing(), "font.quib");
    // Without this, two calls that both succeeded would also compare equal below.
    EXPECT_NE(message, "no error");
    EXPECT_EQ(message, test::FailureMessageOf([&] { UnpackFile(folder / "font.quib"); }));
  }
  TempFolder folder;
  EXPECT_EQ(test::FailureMessageOf([&] { ReadContainerInfo(folder / "missing.quib"); }),
            test::FailureMessageOf([&] { UnpackFile(folder / "missing.quib"); }));
}

}  // namespace
}  // namespace quib
