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

#include "cli/command_line.h"
#include "cli/run_request.h"
#include "conversion/process_setup.h"

int main(int argc, char** argv) {
  // Descriptor numbers are read the way the user's locale writes them.
  std::setlocale(LC_ALL, "");
  quib::PrepareProcessForConversions();

  const quibconv::ParsedCommandLine parsed = quibconv::ParseCommandLine(argc, argv);
  if (!parsed.request) return parsed.exit_status;
  return quibconv::RunRequest(*parsed.request);
}
