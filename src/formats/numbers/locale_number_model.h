#pragma once

#include <string_view>

#include "formats/numbers/locale_number_conventions.h"
#include "platform/locale_numbers.h"

namespace quib {

// The converter's model of the system's locale readings (VarI4FromStr and VarBoolFromStr with no
// flags), for systems that have none. A number is read as those read it, in the conventions
// given: white space, signs, a currency symbol and an opening parenthesis before it; group
// separators anywhere after its first digit; one decimal separator; an exponent; "&H" or "&O"
// prefixes; white space, signs, a closing parenthesis and a currency symbol after it.
// tests/locale_readings compares the model with the system's answers.

// The number as a signed 32-bit integer, its fraction rounded to the nearest integer and a half
// to the even one.
platform::LocaleInteger ModelReadsInteger(std::string_view text,
                                          const NumberConventions& conventions);

// "True" or "False" in any letter case, "#TRUE#" or "#FALSE#" as written, or a number, which is
// true unless it is zero.
platform::LocaleTruth ModelReadsTruth(std::string_view text, const NumberConventions& conventions);

}  // namespace quib
