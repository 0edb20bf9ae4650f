// quibconv pack without --png takes textures only: a picture, a descriptor or a container given
// in a texture's place is refused before anything is written, and the user's container stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_cases.h"
#include "cli/run_quibconv.h"
#include "formats/picture/png_picture.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "support/test_picture.h"

namespace quib {
namespace {

using test::CommandCase;
using test::ExpectCommandCase;
using test::kUsage;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::string PngFile() {
  std::string bytes;
  WritePng(test::TestPicture(4, 4), [&bytes](const unsigned char* data, std::size_t count) {
    bytes.append(reinterpret_cast<const char*>(data), count);
  });
  return bytes;
}

// The user's font game, unpacked with --png beside its container; a picture renamed x.dds; a
// texture with an unusual name; a tree with a texture and a picture; an output folder.
void PlaceFixtures(const TempFolder& folder) {
  const test::TestFont font = test::ExampleFontWithTexture();
  std::filesystem::create_directories(folder / "tree");
  std::filesystem::create_directories(folder / "out");
  WriteFile(folder / "game.quib", test::BuildContainer(font));
  for (const char* base : {"game", "x", "odd", "tree/t"}) {
    WriteFile(folder / (std::string(base) + ".xml"), test::BuildDescriptor(font));
  }
  for (const char* texture : {"game.dds", "odd.tex", "tree/t.dds"}) {
    WriteFile(folder / texture, test::BuildTexture(font));
  }
  for (const char* picture : {"game.png", "x.dds", "tree/t.png"})
    WriteFile(folder / picture, PngFile());
}

TEST(PackInputs, PicturesDescriptorsAndContainersAreRefused) {
  const std::string container = test::BuildContainer(test::ExampleFontWithTexture());
  const std::string picture_in_texture =
      "quibconv: D/x.dds: This is a PNG picture, not a texture; add --png to pack it.\n";
  const CommandCase cases[] = {
      // By name, in any letter case, before the batch starts: nothing converts.
      {{"pack", "D/game.png"},
       2,
       "quibconv: D/game.png: is a PNG picture; add --png to pack it\n" + std::string(kUsage),
       ""},
      {{"pack", "D/game.PNG"},
       2,
       "quibconv: D/game.PNG: is a PNG picture; add --png to pack it\n" + std::string(kUsage),
       ""},
      {{"pack", "-o", "D/out", "D/game.Xml"},
       2,
       "quibconv: D/game.Xml: is a descriptor; give the texture D/game.dds (pack reads the "
       "descriptor beside it)\n" +
           std::string(kUsage),
       ""},
      {{"pack", "D/game.quib"},
       2,
       "quibconv: D/game.quib: is a container, packed already; give the texture D/game.dds "
       "(unpack writes it)\n" +
           std::string(kUsage),
       ""},
      {{"pack", "--keep-going", "D/odd.tex", "D/game.png"},
       2,
       "quibconv: D/game.png: is a PNG picture; add --png to pack it\n" + std::string(kUsage),
       ""},
      // By its first bytes, as that file's own failure.
      {{"pack", "D/x.dds"}, 1, picture_in_texture, ""},
      {{"pack", "--keep-going", "D/x.dds", "D/odd.tex"},
       1,
       picture_in_texture + "1 converted, 1 failed\n",
       "odd.quib"},
      // Textures pack as before, whatever their name; -r takes only *.dds.
      {{"pack", "D/game.dds"}, 0, "", ""},
      {{"pack", "D/odd.tex"}, 0, "", "odd.quib"},
      {{"pack", "-r", "D/tree"}, 0, "", "tree/t.quib"},
  };
  for (const CommandCase& c : cases) {
    TempFolder folder;
    PlaceFixtures(folder);
    ExpectCommandCase(c, folder);
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(ReadFile(folder / "game.quib"), container);
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(folder / c.written), container);
    }
  }
}

}  // namespace
}  // namespace quib
