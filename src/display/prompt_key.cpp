#include "display/prompt_key.h"

#include <span>

#include "console/character_keys.h"
#include "console/charsets.h"
#include "display/message_area.h"
#include "display/screen.h"
#include "text/columns.h"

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

TypedCharacter ReadCharacter(Screen& screen, KeyCode first) {
  TypedCharacter typed;
  typed.keys[0] = first;
  typed.keyCount = 1;
  if (!first.beginsCharacter()) {
    const auto codePoint = CodePointOfKey(first);
    if (!codePoint) return typed;
    typed.valid = true;
    typed.codePoint = *codePoint;
    std::array<std::uint8_t, kMaxUtf8Length> bytes{};
    typed.utf8.assign(bytes.begin(), bytes.begin() + EncodeUtf8(*codePoint, bytes));
    return typed;
  }
  const std::uint8_t lead = first.low();
  const std::size_t length = Utf8SequenceLength(lead);
  std::array<std::uint8_t, kMaxUtf8Length> bytes{lead};
  for (std::size_t k = 1; k < length; ++k) {
    const KeyCode next = NextKeyAsItCame(screen);
    if (!next.continuesCharacter() || !IsUtf8Continuation(lead, k, next.low())) {
      screen.keyGivenBack = next;
      return typed;
    }
    bytes[k] = next.low();
    typed.keys[typed.keyCount++] = next;
  }
  const auto codePoint = DecodeUtf8(std::span<const std::uint8_t>(bytes.data(), length));
  if (length == 0 || !codePoint) return typed;
  typed.valid = true;
  typed.codePoint = *codePoint;
  typed.utf8.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  return typed;
}

void EchoEnteredCharacter(Screen& screen, const TypedCharacter& typed) {
  // One cell a character, as the entries count them: a narrow character
  // as itself, a wide or zero-width one as the stand-in.
  if (const auto byte = MultinationalByte(typed.codePoint)) {
    EchoTextByte(screen, *byte);
  } else if (typed.valid && CodePointWidth(typed.codePoint) == 1) {
    screen.console.PutText(typed.utf8, 1);
  } else {
    screen.console.PutGlyph(kStandInGlyph);
  }
}

std::size_t LastCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t start = text.size() - 1;
  // Back over the bytes that continue a character, at most three.
  while (start > 0 && text.size() - start < kMaxUtf8Length &&
         (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const auto lead = static_cast<std::uint8_t>(text[start]);
  if (Utf8SequenceLength(lead) == text.size() - start) return text.size() - start;
  return 1;
}

}  // namespace zek
