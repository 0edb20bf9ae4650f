#pragma once

#include <functional>
#include <string>

#include "errors/errors.h"

namespace quib::test {

// The message of the quib::Exception that action raises, or "no error".
inline std::string FailureMessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no error";
}

}  // namespace quib::test
