// UnpackFile and PackFile with an output folder: the outputs go there under the input's base
// name, everything else holds as beside the input.

#include <gtest/gtest.h>

#include <string>

#include "containers/pack.h"
#include "containers/unpack.h"
#include "errors/errors.h"
#include "support/container_builder.h"
#include "support/failure_message.h"
#include "support/system_reason.h"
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
#ifdef _WIN32
  // A symbolic link needs a privilege there.
  std::filesystem::create_hard_link(in / "font.quib", out / "font.xml");
#else
  std::filesystem::create_symlink(in / "font.quib", out / "font.xml");
#endif
  EXPECT_EQ(
      test::FailureMessageOf([&] { UnpackFile(in / "font.quib", out.Path()); }),
      "Cannot create file \"" + (out / "font.xml").string() + "\". Is an input of this conversion");
  EXPECT_EQ(ReadFile(in / "font.quib"), container);
  EXPECT_EQ(out.Listing(), "font.xml");

  const std::string descriptor = BuildDescriptor(ExampleFontWithTexture());
  WriteFile(in / "font.dds", BuildTexture(ExampleFontWithTexture()));
  WriteFile(in / "font.xml", descriptor);
  std::filesystem::create_hard_link(in / "font.xml", out / "font.quib");
  EXPECT_EQ(test::FailureMessageOf([&] { PackFile(in / "font.dds", out.Path()); }),
            "Cannot create file \"" + (out / "font.quib").string() +
                "\". Is an input of this conversion");
  EXPECT_EQ(ReadFile(in / "font.xml"), descriptor);
}

TEST(OutputFolder, AMissingFolderIsNamedInTheError) {
  TempFolder in;
  WriteFile(in / "font.quib", BuildContainer(ExampleFontWithTexture()));
  const auto missing = in / "no such folder";
  const std::string message =
      test::FailureMessageOf([&] { UnpackFile(in / "font.quib", missing); });
  const std::string names_the_output =
      "Cannot create file \"" + (missing / "font.xml").string() + "\". ";
#ifdef _WIN32
  // Windows answers that the path is not found, Wine that the file is not.
  EXPECT_TRUE(message == names_the_output + test::NoSuchFolderReason() ||
              message == names_the_output + test::NoSuchFileReason())
      << message;
#else
  EXPECT_EQ(message, names_the_output + test::NoSuchFileReason());
#endif
  EXPECT_EQ(in.Listing(), "font.quib");
}

}  // namespace
}  // namespace quib
