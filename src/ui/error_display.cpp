/*
 * Rethrows a stored exception so that ordinary catch clauses can choose its message; the pointer
 * must not be null, and unrecognized errors leave before any box appears.
 */
#include "ui/error_display.h"

#include <new>

#include "errors/errors.h"

namespace quib::ui {

std::string ErrorMessage(std::exception_ptr error) {
  try {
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
