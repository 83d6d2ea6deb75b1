#pragma once
// The bytes that separate words below 80h: the word moves, CTRL REMOVE and
// the column module's word rule read this one list. The line end and record
// end are not among them, nor the control characters; a tab is, as the
// blanks it shows. (02h stays a delimiter: the store holds it in an escape.)
#include <array>
#include <cstdint>

namespace zek {

inline constexpr std::uint8_t kWordDelimiterList[] = {
    0x20, 0x2E, 0x2C, 0x3E, 0x3C, 0x3B, 0x3A, 0x2F, 0x22, 0x27, 0x5C, 0x7C,
    0x5D, 0x5B, 0x7B, 0x7D, 0x2D, 0x2B, 0x5F, 0x3D, 0x28, 0x29, 0x21, 0x40,
    0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x7E, 0x60, 0x00, 0x09, 0x02};

// Indexed by any byte; only bytes of the list are delimiters.
inline constexpr std::array<bool, 256> kIsWordDelimiter = [] {
  std::array<bool, 256> table{};
  for (std::uint8_t b : kWordDelimiterList) table[b] = true;
  return table;
}();

}  // namespace zek
