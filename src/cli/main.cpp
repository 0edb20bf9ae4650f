// quibconv: the converter for terminals and scripts.
//
//   quibconv unpack FILE...   each container NAME.quib -> NAME.xml + NAME.dds
//   quibconv pack FILE...     each texture NAME.dds + NAME.xml -> NAME.quib
//
// Files are converted in the order given and the first failure stops the batch, as in the window.
// Exit status: 0 when every file converted, 1 when a conversion failed, 2 for a usage error.

#include <CLI/CLI.hpp>
#include <clocale>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "conversion/batch_memory.h"
#include "conversion/errors.h"
#include "conversion/pack.h"
#include "conversion/unpack.h"

namespace {

constexpr int kExitConversionFailed = 1;
constexpr int kExitUsage = 2;

int RunBatch(const std::vector<std::string>& files,
             const std::function<void(const std::filesystem::path&)>& convert) {
  for (const std::string& file : files) {
    try {
      convert(file);
    } catch (const quib::Exception& error) {
      std::cerr << "quibconv: " << file << ": " << quib::DisplayText(error.Message()) << '\n';
      return kExitConversionFailed;
    } catch (const std::exception& error) {  // out of memory, for one
      std::cerr << "quibconv: " << file << ": " << quib::DisplayText(error.what()) << '\n';
      return kExitConversionFailed;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Descriptor numbers are read the way the user's locale writes them.
  std::setlocale(LC_ALL, "");
  quib::KeepFreedMemoryForNextFile();

  CLI::App app{"Converts bitmap fonts between NAME.xml + NAME.dds and one NAME.quib container.",
               "quibconv"};
  app.set_version_flag("--version", "quibconv " QUIB_VERSION);
  app.require_subcommand(1);

  std::vector<std::string> unpack_files;
  CLI::App* unpack =
      app.add_subcommand("unpack", "Unpack each container NAME.quib into NAME.xml and NAME.dds");
  unpack->add_option("FILE", unpack_files, "Containers to unpack")->required();

  std::vector<std::string> pack_files;
  CLI::App* pack = app.add_subcommand(
      "pack", "Pack each texture NAME.dds, with NAME.xml beside it, into NAME.quib");
  pack->add_option("FILE", pack_files, "Textures to pack")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kExitUsage;
  }

  if (unpack->parsed()) return RunBatch(unpack_files, quib::UnpackFile);
  if (pack->parsed()) return RunBatch(pack_files, quib::PackFile);
  return kExitUsage;
}
