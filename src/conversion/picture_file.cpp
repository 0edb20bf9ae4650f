/*
 * Streams the PNG encoder's pieces into an OutputFile and commits last; an allocation that fails
 * on the way leaves as EOutOfMemory, before anything is replaced.
 */
#include "conversion/picture_file.h"

namespace quib {

void WritePictureFile(const RgbaPicture& picture, const std::filesystem::path& target,
                      std::initializer_list<const InputFile*> inputs, ExistingTarget existing) {
  ReportingOutOfMemory([&] {
    OutputFile output(target, inputs, existing);
    WritePng(picture, [&output](const unsigned char* data, std::size_t count) {
      output.Write(data, count);
    });
    output.Commit();
  });
}

}  // namespace quib
