/*
 * Prints a finished CheckReport in two forms, indented text and one JSON document, without
 * changing or checking it. Both printers walk the fonts in report order and hand a font's missing
 * characters to a helper, which runs only when they were counted. The helpers look up a
 * character's first text by its index in report.texts, so that list must be in the order the tally
 * numbered the texts. Names and messages are escaped by EscapedText in the text form, and go to
 * JsonWriter as they are in the other.
 */
#include "cli/check_output.h"

#include <string_view>

#include "cli/console_text.h"
#include "cli/json_writer.h"
#include "formats/text/character_names.h"
#include "platform/path_text.h"

namespace quibconv {

namespace {

// "1 fault", "2 faults".
std::string Counted(std::uint64_t count, std::string_view thing) {
  // The plural is made with a bare "s", so thing must be a word that takes one: 0 gives "0
  // faults", 1 gives "1 fault".
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

std::uint64_t Occurrences(const std::vector<quib::MissingCharacter>& missing) {
  std::uint64_t occurrences = 0;
  for (const quib::MissingCharacter& character : missing) occurrences += character.occurrences;
  return occurrences;
}

void PrintMissingText(std::ostream& out, const CheckReport& report, const FontCheck& font) {
  std::string_view block;
  for (const quib::MissingCharacter& character : font.missing) {
    const std::string_view its_block = quib::UnicodeBlockName(character.character);
    // A heading is printed when the block differs from the previous character's. This gives one
    // heading per block only because font.missing is in code order; unsorted characters would
    // repeat headings.
    if (its_block != block) out << "  " << its_block << '\n';
    block = its_block;
    out << "    "
        << EscapedText(quib::CharacterText(static_cast<std::int32_t>(character.character)));
    // With a set in place of texts, report.texts is empty and the character's text index is a mere
    // 0, so looking it up would read past the end of the list.
    if (!report.from_set) {
      out << ": " << Counted(character.occurrences, "time") << ", first at "
          << EscapedText(report.texts[character.text]) << ':' << character.first.line << ':'
          << character.first.column;
    }
    out << '\n';
  }
  out << "  " << Counted(font.missing.size(), "character") << " missing";
  if (report.from_set) {
    out << " from the set\n";
  } else {
    out << " (" << Counted(Occurrences(font.missing), "occurrence") << "), "
        << Counted(report.texts.size(), "text") << " read\n";
  }
}

// A name as info --json gives it: the text, and its bytes too when it is not UTF-8.
void FileMembers(JsonWriter& json, std::string_view file) {
  json.String("file", file);
  if (!IsUtf8(file)) json.String("file_bytes", Base64(file));
}

void PrintMissingJson(JsonWriter& json, const CheckReport& report, const FontCheck& font) {
  json.BeginArray("missing");
  for (const quib::MissingCharacter& character : font.missing) {
    json.BeginObject();
    json.Number("code", character.character);
    json.String("character", quib::CharacterText(static_cast<std::int32_t>(character.character)));
    json.String("block", quib::UnicodeBlockName(character.character));
    if (!report.from_set) {
      json.Number("occurrences", static_cast<long long>(character.occurrences));
      json.BeginObject("first");
      FileMembers(json, report.texts[character.text]);
      json.Number("line", static_cast<long long>(character.first.line));
      json.Number("column", static_cast<long long>(character.first.column));
      json.EndObject();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Number("missingCharacters", static_cast<long long>(font.missing.size()));
  if (!report.from_set) {
    json.Number("missingOccurrences", static_cast<long long>(Occurrences(font.missing)));
  }
}

}  // namespace

void PrintCheckText(std::ostream& out, const CheckReport& report) {
  bool printed_any = false;
  for (const FontCheck& font : report.fonts) {
    // Skipped before printed_any is set, so an unreadable font leaves no stray blank line before
    // the first font printed.
    if (font.error) continue;  // said on stderr
    if (printed_any) out << '\n';
    printed_any = true;
    out << EscapedText(font.file) << '\n';
    if (font.missing_counted) {
      PrintMissingText(out, report, font);
    } else if (report.text_error) {
      out << "  missing characters not counted: a text could not be read\n";
    }
    for (const quib::FontFault& fault : font.faults) {
      out << "  " << quib::FontFaultName(fault.kind) << ": " << EscapedText(fault.text) << '\n';
    }
    out << "  " << (font.faults.empty() ? "no faults" : Counted(font.faults.size(), "fault"))
        << '\n';
  }
}

void PrintCheckJson(std::ostream& out, const CheckReport& report) {
  JsonWriter json(out);
  json.BeginObject();
  json.BeginArray("texts");
  for (std::size_t i = 0; i < report.texts.size(); ++i) {
    json.BeginObject();
    FileMembers(json, report.texts[i]);
    // Reading stops at the first text that fails, after its name has been added, so the error
    // belongs to the last entry and the texts before it were read.
    if (report.text_error && i + 1 == report.texts.size()) json.String("error", *report.text_error);
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("fonts");
  for (const FontCheck& font : report.fonts) {
    json.BeginObject();
    FileMembers(json, font.file);
    if (font.error) {
      json.String("error", *font.error);
      json.EndObject();
      continue;
    }
    // When nothing was counted, "missing" and its totals are left out altogether, so a script can
    // tell that from an empty list, which means the font lacks nothing.
    if (font.missing_counted) PrintMissingJson(json, report, font);
    json.BeginArray("faults");
    for (const quib::FontFault& fault : font.faults) {
      json.BeginObject();
      json.String("kind", quib::FontFaultName(fault.kind));
      json.BeginArray("characters");
      for (const std::int32_t id : fault.characters) json.Number("", id);
      json.EndArray();
      json.String("message", fault.text);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace quibconv
