/*
 * Turns refused files and caught exceptions into box text; ShowError passes an exception through
 * ErrorMessage and DisplayText before showing it.
 */
#include "ui/messages.h"

#include <new>

#include "errors/errors.h"
#include "platform/path_text.h"

namespace quib::ui {

std::string RefusedFilesMessage(const std::vector<std::filesystem::path>& refused) {
  std::string message =
      "Nothing was converted. Only .quib and .dds files can be dropped here, and these are not:";
  for (const std::filesystem::path& path : refused) message += '\n' + platform::PathText(path);
  return message;
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    // The pointer must not be null, which rethrow_exception does not allow. A type not caught
    // below also leaves ShowError, before its box appears.
    std::rethrow_exception(error);
  } catch (const Exception& known) {
    return known.Message();
  } catch (const std::bad_alloc&) {
    return EOutOfMemory().Message();
  }
}

void ShowError(MessageBox& box, std::exception_ptr error) {
  box.Show(kApplicationTitle, MessageIcon::kError, DisplayText(ErrorMessage(error)));
}

}  // namespace quib::ui
