#pragma once
// The one way every prompt and question on row 24 (and the options dialog)
// reads its keys: ESC alone and Ctrl-C cancel there as BREAK does, and a
// paste is text, never an answer.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/key_code.h"
#include "console/utf8.h"

namespace zek {

struct Screen;

// For the entries of strings, names and counts: ESC alone and Ctrl-C come
// as BREAK. A pasted character comes as the character, without its paste
// states; a pasted line break or DEL is dropped, so that a paste neither
// finishes nor edits the entry.
KeyCode ReadPromptKey(Screen& screen);

// For the questions (yes or no, the tab width): as ReadPromptKey, but every
// pasted key is dropped, since no text answers a question.
KeyCode ReadAnswerKey(Screen& screen);

// One typed character, read whole from the key that begins it.
struct TypedCharacter {
  // The keys as they came, the first one the key given (a macro records
  // them all or none).
  std::array<KeyCode, kMaxUtf8Length> keys{};
  std::size_t keyCount = 0;
  // The character, when the keys make one: ASCII, a DEC Multinational
  // letter or any other code point; its UTF-8 form beside it.
  bool valid = false;
  char32_t codePoint = 0;
  std::string utf8;
};

// The character `first` begins: a character key alone, or the lead of a
// UTF-8 form followed by the keys that continue it. A key that should
// continue it and does not (a macro file cut short) is given back for the
// next read, and the character is not valid; so are an empty DEC position,
// a C1 byte and a function key.
TypedCharacter ReadCharacter(Screen& screen, KeyCode first);

// Shows a character from 80h in an entry, in one cell: a DEC Multinational
// letter or another narrow character as itself, a wide or zero-width one as
// the stand-in glyph.
void EchoEnteredCharacter(Screen& screen, const TypedCharacter& typed);

// The UTF-8 bytes of the last character of `text` (a lead and the bytes that
// continue it, or one byte): how many a RUBOUT takes from an entry.
std::size_t LastCharacterLength(std::string_view text);

}  // namespace zek
