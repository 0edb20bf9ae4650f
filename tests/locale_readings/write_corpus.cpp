// Writes the locale readings corpus, one escaped text a line, into the file named by its one
// argument; the probe reads it.
#include <cstdio>
#include <fstream>

#include "locale_readings/corpus.h"
#include "locale_readings/escaped_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_locale_corpus OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (const std::string& text : quib::LocaleReadingsCorpus())
    out << quib::EscapeText(text) << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_locale_corpus: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
