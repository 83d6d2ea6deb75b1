#include "display/count_entry.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "console/control_strings.h"
#include "display/prompt_key.h"
#include "display/screen.h"

namespace zek {
namespace {

// The digit a key stands for: the characters 0 to 9 and KEYPAD 0 to 9.
std::optional<char> DigitOf(KeyCode key) {
  const std::uint8_t low = key.low();
  if (key.isFunction()) {
    const int fromKeypad0 = low - key::Keypad(0).low();
    if (fromKeypad0 < 0 || fromKeypad0 % 3 != 0 || fromKeypad0 / 3 > 9) return std::nullopt;
    return static_cast<char>('0' + fromKeypad0 / 3);
  }
  if (low >= '0' && low <= '9') return static_cast<char>(low);
  return std::nullopt;
}

}  // namespace

CountEntry ReadCount(Screen& screen, std::span<char> field) {
  Console& c = screen.console;
  std::fill(field.begin(), field.end(), char{0});
  if (field.empty()) return CountEntry::kFinished;
  field[0] = '1';
  std::size_t typed = 0;
  for (;;) {
    const KeyCode read = ReadPromptKey(screen);
    if (read.beginsCharacter()) {
      // No digit: the character is taken whole, so that none of its bytes
      // is left to pass for a key of its own.
      ReadCharacter(screen, read);
      c.Beep();
      continue;
    }
    // SHIFT and CTRL make no difference here.
    const KeyCode key = read.bare();
    if (key == key::kReturn) return CountEntry::kFinished;
    if (key == key::kBreak) return CountEntry::kCancelled;
    if (key == key::kDelete) {
      if (typed == 0) continue;
      field[--typed] = 0;
      c.PutChar(vt::kBackspace);
      c.PutString(vt::kDeleteChar);
      continue;
    }
    const std::optional<char> digit = DigitOf(key);
    if (!digit || typed == field.size()) {
      c.Beep();
      continue;
    }
    field[typed++] = *digit;
    c.PutChar(static_cast<std::uint8_t>(*digit));
  }
}

LineNumber ParseCount(std::span<const char> field) {
  constexpr LineNumber kLargest = std::numeric_limits<LineNumber>::max();
  LineNumber value = 0;
  for (char digit : field) {
    if (digit < '0' || digit > '9') break;
    const auto d = static_cast<LineNumber>(digit - '0');
    if (value > (kLargest - d) / 10) return kLargest;
    value = value * 10 + d;
  }
  return value;
}

std::uint16_t ParseSearchCount(std::span<const char> field) {
  constexpr LineNumber kLargestCount = std::numeric_limits<std::uint16_t>::max();
  return static_cast<std::uint16_t>(std::min(ParseCount(field), kLargestCount));
}

}  // namespace zek
