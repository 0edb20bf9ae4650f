// UnpackFile and PackFile with an output folder: the outputs go there under the input's base
// name, everything else holds as beside the input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "conversion/pack.h"
#include "conversion/unpack.h"
#include "errors/errors.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::BuildContainer;
using test::BuildDescriptor;
using test::BuildTexture;
using test::ExampleFontWithTexture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(OutputFolder, UnpackWritesBothFilesThereUnderTheContainersBaseName) {
  TempFolder in, out;
  WriteFile(in / "font.v2.quib", BuildContainer(ExampleFontWithTexture()));
  UnpackFile(in / "font.v2.quib", out.Path());
  EXPECT_EQ(in.Listing(), "font.v2.quib");
  EXPECT_EQ(out.Listing(), "font.v2.dds font.v2.xml");
  EXPECT_EQ(ReadFile(out / "font.v2.xml"), BuildDescriptor(ExampleFontWithTexture()));
  EXPECT_EQ(ReadFile(out / "font.v2.dds").substr(128), ExampleFontWithTexture().payload);
}

// The descriptor beside the texture is the one packed; one of the same name in the output
// folder is neither read nor touched.
TEST(OutputFolder, PackReadsTheDescriptorBesideTheTexture) {
  TempFolder in, out;
  WriteFile(in / "font.dds", BuildTexture(ExampleFontWithTexture()));
  WriteFile(in / "font.xml", BuildDescriptor(ExampleFontWithTexture()));
  WriteFile(out / "font.xml", "<not a descriptor");
  PackFile(in / "font.dds", out.Path());
  EXPECT_EQ(in.Listing(), "font.dds font.xml");
  EXPECT_EQ(out.Listing(), "font.quib font.xml");
  EXPECT_EQ(ReadFile(out / "font.quib"), BuildContainer(ExampleFontWithTexture()));
  EXPECT_EQ(ReadFile(out / "font.xml"), "<not a descriptor");
}

// An output in the folder that is an input under another name (a link) would destroy it.
TEST(OutputFolder, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  TempFolder in, out;
  const std::string container = BuildContainer(ExampleFontWithTexture());
  WriteFile(in / "font.quib", container);
  std::filesystem::create_symlink(in / "font.quib", out / "font.xml");
  EXPECT_EQ(
      test::FailureMessageOf([&] { UnpackFile(in / "font.quib", out.Path()); }),
      "Cannot create file \"" + (out / "font.xml").string() + "\". Is an input of this conversion");
  EXPECT_EQ(ReadFile(in / "font.quib"), container);
  EXPECT_EQ(out.Listing(), "font.xml");

  const std::string descriptor = BuildDescriptor(ExampleFontWithTexture());
  WriteFile(in / "font.dds", BuildTexture(ExampleFontWithTexture()));
  WriteFile(in / "font.xml", descriptor);
  ASSERT_EQ(::link((in / "font.xml").c_str(), (out / "font.quib").c_str()), 0);
  EXPECT_EQ(test::FailureMessageOf([&] { PackFile(in / "font.dds", out.Path()); }),
            "Cannot create file \"" + (out / "font.quib").string() +
                "\". Is an input of this conversion");
  EXPECT_EQ(ReadFile(in / "font.xml"), descriptor);
}

TEST(OutputFolder, AMissingFolderIsNamedInTheError) {
  TempFolder in;
  WriteFile(in / "font.quib", BuildContainer(ExampleFontWithTexture()));
  const auto missing = in / "no such folder";
  EXPECT_EQ(
      test::FailureMessageOf([&] { UnpackFile(in / "font.quib", missing); }),
      "Cannot create file \"" + (missing / "font.xml").string() + "\". No such file or directory");
  EXPECT_EQ(in.Listing(), "font.quib");
}

}  // namespace
}  // namespace quib
