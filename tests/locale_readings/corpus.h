#pragma once

#include <string>
#include <vector>

namespace quib {

// The texts on which the system's number readings and the converter's model of them are
// compared: numbers written as each measured locale writes them and as the others do, with signs
// before and after, parentheses, white space of every kind in every position, currency symbols
// before and after, exponents, &H and &O prefixes, leading zeros, the 32-bit limits and the
// rounding midpoints near them, truth words in any letter case, and empty and white-space texts.
// Each text once, always in the same order.
std::vector<std::string> LocaleReadingsCorpus();

}  // namespace quib
