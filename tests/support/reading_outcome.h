#pragma once

#include <clocale>
#include <cstdint>
#include <string>
#include <variant>

#include "errors/errors.h"

namespace quib::test {

// What reading a text as an integer gives: a value, or an error of the right class with its
// message.
struct TypeCastFailure {
  std::string message;
};
struct OverflowFailure {
  std::string message;
};
using Outcome = std::variant<std::int32_t, TypeCastFailure, OverflowFailure>;

template <class Reading>
Outcome Capture(Reading reading) {
  try {
    return reading();
  } catch (const EVariantTypeCastError& error) {
    return TypeCastFailure{error.Message()};
  } catch (const EVariantOverflowError& error) {
    return OverflowFailure{error.Message()};
  }
}

inline std::string Describe(const Outcome& outcome) {
  if (const auto* value = std::get_if<std::int32_t>(&outcome)) return std::to_string(*value);
  if (const auto* failure = std::get_if<TypeCastFailure>(&outcome)) {
    return "EVariantTypeCastError: " + failure->message;
  }
  return "EVariantOverflowError: " + std::get<OverflowFailure>(outcome).message;
}

// Sets the C library's locale for one test and restores the one before.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    available_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool Available() const { return available_; }

 private:
  std::string previous_;
  bool available_ = false;
};

}  // namespace quib::test
