// quibconv: the converter for terminals and scripts.
//
//   quibconv unpack FILE...   each container NAME.quib -> NAME.xml + NAME.dds
//   quibconv pack FILE...     each texture NAME.dds + NAME.xml -> NAME.quib
//   quibconv info FILE...     what each container holds; writes nothing
//
// Files are converted in the order given and the first failure stops the batch, as in the window,
// unless --keep-going. Exit status: 0 when every file converted, 1 when one failed, 2 for a usage
// error.

#include <clocale>
#include <iostream>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/console_text.h"
#include "cli/info_output.h"
#include "cli/input_collection.h"
#include "cli/output_plan.h"
#include "conversion/container_info.h"
#include "conversion/pack.h"
#include "conversion/unpack.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/process.h"

namespace quibconv {

namespace {

using std::filesystem::path;

int RunInfo(const Request& request, const std::vector<path>& files) {
  const auto printer = request.json ? MakeJsonPrinter(std::cout) : MakeTextPrinter(std::cout);
  const BatchOptions options{
      .keep_going = request.keep_going, .quiet = request.quiet, .progress = false, .done = "read"};
  const int status = RunBatch(
      files,
      [&](const path& file) {
        printer->Container(quib::platform::PathText(file), quib::ReadContainerInfo(file));
      },
      options,
      [&](const path& file, const std::string& message) {
        printer->Failure(quib::platform::PathText(file), message);
      });
  printer->Finish();
  // Values that never arrived (a full disk, a closed pipe) must not pass for a success.
  if (!std::cout.flush()) {
    std::cerr << "quibconv: standard output: " << quib::DisplayText(quib::kStreamWriteError)
              << '\n';
    return kExitFailed;
  }
  return status;
}

int RunConversion(const Request& request, const std::vector<path>& files) {
  const bool unpack = request.command == Command::kUnpack;
  FileAction convert;
  if (request.output_folder) {
    const path folder = *request.output_folder;
    convert = unpack ? FileAction([folder](const path& file) { quib::UnpackFile(file, folder); })
                     : FileAction([folder](const path& file) { quib::PackFile(file, folder); });
  } else {
    convert = unpack ? FileAction([](const path& file) { quib::UnpackFile(file); })
                     : FileAction([](const path& file) { quib::PackFile(file); });
  }
  // Progress is for someone watching a longer batch, never for a log or a pipe.
  const bool progress =
      !request.quiet && files.size() > 1 && quib::platform::StandardErrorIsTerminal();
  return RunBatch(files, convert,
                  {.keep_going = request.keep_going,
                   .quiet = request.quiet,
                   .progress = progress,
                   .done = "converted"});
}

// Collects the request's files, checks where their outputs go, and runs the batch. Returns the
// exit status.
int RunRequest(const Request& request) {
  const char* extension = request.command == Command::kPack ? ".dds" : ".quib";
  std::vector<path> files;
  try {
    files = CollectInputs(request.arguments, request.recursive, extension);
    if (request.command != Command::kInfo) {
      CheckOutputPlan(files, request.output_folder,
                      request.command == Command::kPack ? ".quib" : ".xml");
    }
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  } catch (const FolderListingError& error) {
    std::cerr << "quibconv: " << DisplayName(error.folder) << ": "
              << ConsoleMessage(quib::DisplayText(error.message)) << '\n';
    return kExitFailed;
  }
  return request.command == Command::kInfo ? RunInfo(request, files)
                                           : RunConversion(request, files);
}

}  // namespace
}  // namespace quibconv

int main(int argc, char** argv) {
  // Descriptor numbers are read the way the user's locale writes them.
  std::setlocale(LC_ALL, "");
  quib::platform::PrepareProcessForConversions();
  quib::platform::UseUtf8ConsoleStreams();

  const quibconv::ParsedCommandLine parsed =
      quibconv::ParseCommandLine(quib::platform::Utf8Arguments(argc, argv));
  if (!parsed.request) return parsed.exit_status;
  return quibconv::RunRequest(*parsed.request);
}
