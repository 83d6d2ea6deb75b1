#pragma once
// Entry of a count on the prompt row: up to six digits for the replace
// commands' counts, up to ten for the number of a line to go to.
#include <array>
#include <cstdint>
#include <span>

#include "text/edit_state.h"

namespace zek {

struct Screen;

// Digits from the first place on, ended by a zero byte unless every place
// is used.
using CountField = std::array<char, 6>;
// A line number: as many digits as the largest line number has.
using LineNumberField = std::array<char, 10>;

enum class CountEntry { kCancelled, kFinished };

// Reads digits until RETURN (finished) or BREAK (cancelled), echoing them at
// the cursor, as many as the field has places. The field starts out holding
// the digit 1, which the first digit typed replaces, so that RETURN alone
// gives 1.
CountEntry ReadCount(Screen& screen, std::span<char> field);

// The value of the digits, 0 for an empty field; a value past the largest
// line number stays at the largest, which any jump takes as the last line.
LineNumber ParseCount(std::span<const char> field);
// The same for the replace commands, whose counts go up to 65535: a larger
// count stays at 65535.
std::uint16_t ParseSearchCount(std::span<const char> field);

}  // namespace zek
