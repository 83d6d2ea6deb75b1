#pragma once
// Entry of a count on the prompt row: up to six digits, as the go-to-line
// and the replace commands ask for them.
#include <array>
#include <cstdint>

namespace zek {

struct Editor;

// Digits from the first place on, ended by a zero byte unless all six are
// used.
using CountField = std::array<char, 6>;

enum class CountEntry { kCancelled, kFinished };

// Reads digits until RETURN (finished) or BREAK (cancelled), echoing them at
// the cursor. The field starts out holding the digit 1, which the first
// digit typed replaces, so that RETURN alone gives 1.
CountEntry ReadCount(Editor& editor, CountField& field);

// The value of the digits in 16-bit arithmetic (a count above 65535 wraps);
// 0 for an empty field.
std::uint16_t ParseCount(const CountField& field);

}  // namespace zek
