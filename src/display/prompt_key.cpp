#include "display/prompt_key.h"

#include "display/screen.h"

namespace zek {
namespace {

constexpr std::uint8_t kPasteStates = KeyCode::kPastedState | KeyCode::kPasteBeginsState;

// ESC alone, which the decoder tells from a sequence by the pause after it,
// and Ctrl-C, which the terminal no longer turns into a signal.
bool CancelsLikeBreak(KeyCode key) {
  const KeyCode plain = key.withoutStates(KeyCode::kFirstState);
  return plain == key::kEscape || plain == KeyCode::Character('c').withCtrl();
}

}  // namespace

KeyCode ReadPromptKey(Screen& screen) {
  for (;;) {
    const KeyCode key = ReadKey(screen);
    if (key.pasted()) {
      const KeyCode character = key.withoutStates(kPasteStates);
      if (character == key::kReturn || character == key::kDelete) continue;
      return character;
    }
    return CancelsLikeBreak(key) ? key::kBreak : key;
  }
}

KeyCode ReadAnswerKey(Screen& screen) {
  for (;;) {
    const KeyCode key = ReadKey(screen);
    if (key.pasted()) continue;
    return CancelsLikeBreak(key) ? key::kBreak : key;
  }
}

}  // namespace zek
