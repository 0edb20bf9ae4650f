// quibconv: the converter for terminals and scripts.
//
//   quibconv unpack FILE...   each container NAME.quib -> NAME.xml + NAME.dds
//   quibconv pack FILE...     each texture NAME.dds + NAME.xml -> NAME.quib
//   quibconv info FILE...     what each container holds; writes nothing
//   quibconv texture FILE...  each texture NAME.dds -> NAME.png, each NAME.png -> NAME.dds
//   quibconv make-font FONTFILE -o NAME.quib   a font file's glyphs rendered into a container
//   quibconv check FONT... [--text FILE...]    what texts need that each font lacks, its faults
//   quibconv preview FONT --text TEXT -o PICTURE.png   a text drawn with a game's font
//   quibconv add-glyphs GAME --font FONTFILE --chars SET   letters added to a game's font
//
// Files are converted in the order given and the first failure stops the batch, as in the window,
// unless --keep-going. Exit status: 0 when every file converted, 1 when one failed, 2 for a usage
// error.

#include <algorithm>
#include <clocale>
#include <iostream>
#include <optional>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/info_output.h"
#include "cli/input_collection.h"
#include "cli/output_plan.h"
#include "cli/pack_inputs.h"
#include "containers/container_info.h"
#include "containers/pack.h"
#include "containers/texture_file.h"
#include "containers/unpack.h"
#include "errors/errors.h"
#include "files/output_file.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/process.h"

namespace quibconv {

namespace {

using std::filesystem::path;

// info reads "-" from standard input; a file of that name is "./-".
const path kStandardInput = "-";

int RunInfo(const Request& request, const std::vector<path>& files) {
  const auto printer = request.json ? MakeJsonPrinter(std::cout) : MakeTextPrinter(std::cout);
  const BatchOptions options{
      .keep_going = request.keep_going, .quiet = request.quiet, .progress = false, .done = "read"};
  const int status = RunBatch(
      files,
      [&](const path& file) {
        printer->Container(quib::platform::PathText(file),
                           file == kStandardInput ? quib::ReadContainerInfoFromStandardInput()
                                                  : quib::ReadContainerInfo(file));
        return FileOutcome{};
      },
      options,
      [&](const path& file, const std::string& message) {
        printer->Failure(quib::platform::PathText(file), message);
      });
  printer->Finish();
  return ExitStatusOnceFlushed(status);
}

int RunConversion(const Request& request, const std::vector<path>& files) {
  const bool unpack = request.command == Command::kUnpack;
  const bool texture = request.command == Command::kTexture;
  const ProgressingFileAction convert = [&request, unpack, texture](const path& file,
                                                                    const FileProgress& progress) {
    const std::optional<path>& folder = request.output_folder;
    std::vector<path> outputs;
    std::vector<const char*> extensions{".quib"};
    if (unpack) extensions = {".xml", ".dds"};
    if (unpack && request.picture) extensions.push_back(".png");
    if (texture) extensions = {quib::IsPictureFile(file) ? ".dds" : ".png"};
    for (const char* extension : extensions) {
      outputs.push_back(OutputPath(file, folder, extension));
    }
    if (request.command == Command::kPack && !request.picture) RefusePictureAsTexture(file);
    // Checked before the conversion, and by the outputs themselves: a file that appears
    // meanwhile is left alone too.
    if (request.no_clobber && AnyOutputExists(outputs)) return FileOutcome{.skipped = true};
    const quib::ExistingTarget existing = ExistingTargetFor(request.no_clobber);
    try {
      if (texture) {
        quib::ConvertTextureFile(file, folder, progress, existing);
      } else if (unpack) {
        quib::UnpackFile(
            file, {.output_folder = folder, .picture = request.picture, .existing = existing});
      } else {
        quib::PackFile(file, {.output_folder = folder,
                              .picture = request.picture,
                              .progress = progress,
                              .existing = existing});
      }
    } catch (const quib::EOutputExists&) {
      return FileOutcome{.skipped = true};
    }
    return FileOutcome{.written = std::move(outputs)};
  };
  // Progress is for someone watching a longer batch, never for a log or a pipe.
  const bool watched = !request.quiet && quib::platform::StandardErrorIsTerminal();
  const bool progress = watched && files.size() > 1;
  return RunBatch(files, convert,
                  {.keep_going = request.keep_going,
                   .quiet = request.quiet,
                   .verbose = request.verbose,
                   .count_skipped = request.no_clobber,
                   .progress = progress,
                   .file_progress = watched,
                   .done = "converted"});
}

// Collects the request's files, checks where their outputs go, and runs the batch. Returns the
// exit status.
int RunRequest(const Request& request) {
#ifndef QUIB_MAKE_FONT_SEPARATE_PROGRAM
  if (request.command == Command::kMakeFont) return RunMakeFont(request);
  if (request.command == Command::kAddGlyphs) return RunAddGlyphs(request);
#endif
  if (request.command == Command::kCheck) return RunCheck(request);
  if (request.command == Command::kPreview) return RunPreview(request);
  const char* packed_texture = request.picture ? ".png" : ".dds";
  const char* extension = request.command == Command::kPack ? packed_texture : ".quib";
  std::vector<path> files;
  try {
    files = CollectInputs(request.arguments, request.recursive, extension);
    if (request.command == Command::kPack && !request.picture) CheckPackInputNames(files);
    if (request.command == Command::kTexture) {
      CheckTexturePlan(files, request.output_folder);
    } else if (request.command != Command::kInfo) {
      CheckOutputPlan(files, request.output_folder,
                      request.command == Command::kPack ? ".quib" : ".xml");
    }
  } catch (const UsageError& error) {
    return ReportUsageError(error.what());
  } catch (const quib::Exception& error) {
    std::cerr << DescribeFailure({}, error).Line();
    return kExitFailed;
  }
  return request.command == Command::kInfo ? RunInfo(request, files)
                                           : RunConversion(request, files);
}

#ifdef QUIB_MAKE_FONT_SEPARATE_PROGRAM
// make-font (and add-glyphs, which draws letters as it does) is the program
// QUIB_MAKE_FONT_SEPARATE_PROGRAM, a path relative to this program's folder, so that FreeType
// and HarfBuzz are loaded only to draw letters.
int HandOverMakeFont(char** argv, const char* command) {
  const path relative = QUIB_MAKE_FONT_SEPARATE_PROGRAM;
  std::error_code error;
  const path program = quib::platform::ProgramBesideThisOne(relative, error);
  if (!error) error = quib::platform::HandOverTo(program, argv);
  std::cerr << "quibconv: " << command << ": cannot start "
            << DisplayName(program.empty() ? relative : program) << ": "
            << ConsoleMessage(error.message()) << '\n';
  return kExitFailed;
}
#endif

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
#ifdef QUIB_MAKE_FONT_SEPARATE_PROGRAM
  if (parsed.request->command == quibconv::Command::kMakeFont) {
    return quibconv::HandOverMakeFont(argv, "make-font");
  }
  if (parsed.request->command == quibconv::Command::kAddGlyphs) {
    return quibconv::HandOverMakeFont(argv, "add-glyphs");
  }
#endif
  return quibconv::RunRequest(*parsed.request);
}
