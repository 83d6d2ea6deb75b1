#pragma once
// The one way every prompt and question on row 24 (and the options dialog)
// reads its keys: ESC alone and Ctrl-C cancel there as BREAK does, and a
// paste is text, never an answer.
#include "console/key_code.h"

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

}  // namespace zek
