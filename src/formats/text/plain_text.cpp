/*
 * Hands a YAML text to the drawing unchanged, and fails at a backslash before that character is
 * drawn.
 */
#include "formats/text/plain_text.h"

namespace quib {

void YamlAsItStands::Take(char32_t character, TextPlace place) {
  if (character == U'\\') {
    FailAt(
        "A backslash: a YAML text is read as it stands, its escapes are not (write each character "
        "itself, or give the text as JSON or a gettext catalogue)",
        place);
  }
  drawing_.Draw(character, place);
}

}  // namespace quib
