/*
 * Steps over and classifies the characters of stored lines by taking the boundaries of the column
 * functions and correcting them wherever an escape pair is involved. EscapedByteAt is the one test
 * for a pair; the boundary steps and the word test rest on it, so they agree on where a pair
 * begins. Nothing is kept between calls.
 */
#include "text/stored_chars.h"

#include <string>

#include "text/document.h"
#include "text/store_escapes.h"

namespace zek {

ByteMode TextByteMode(const Document& document) {
  return document.form.encoding == TextEncoding::kEightBit ? ByteMode::kEightBit : ByteMode::kUtf8;
}

int EscapedByteAt(std::string_view stored, std::size_t offset) {
  // An escape byte that ends the line has no code after it, so it counts as an ordinary byte.
  if (offset + 1 >= stored.size() || static_cast<std::uint8_t>(stored[offset]) != kStoreEscape) {
    return -1;
  }
  const std::string text = UnescapeFromStore(stored.substr(offset, 2));
  return text.size() == 1 ? static_cast<std::uint8_t>(text[0]) : -1;
}

namespace {

// Inside an escape: right after its escape byte.
bool InsideEscape(std::string_view stored, std::size_t offset) {
  return offset > 0 && offset < stored.size() && EscapedByteAt(stored, offset - 1) >= 0;
}

}  // namespace

bool IsStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode) {
  return !InsideEscape(stored, offset) && IsBoundary(stored, offset, mode);
}

std::size_t NextStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode) {
  if (offset >= stored.size()) return stored.size();
  // On the code byte, one step leaves the pair.
  if (InsideEscape(stored, offset)) return offset + 1;
  const std::size_t start = CharStart(stored, offset, mode);
  // An escape is a character of its own: a control or a byte of no
  // character.
  if (EscapedByteAt(stored, start) >= 0) return start + 2;
  return NextBoundary(stored, offset, mode);
}

std::size_t PrevStoredBoundary(std::string_view stored, std::size_t offset, ByteMode mode) {
  const std::size_t prev = PrevBoundary(stored, offset, mode);
  // With a pair at 4 and 5, a step back from 6 that lands on 5 is moved to 4.
  return InsideEscape(stored, prev) ? prev - 1 : prev;
}

bool IsStoredWordCharAt(std::string_view stored, std::size_t offset, ByteMode mode) {
  const std::size_t start =
      InsideEscape(stored, offset) ? offset - 1 : CharStart(stored, offset, mode);
  const int escaped = EscapedByteAt(stored, start);
  if (escaped < 0) return IsWordCharAt(stored, start, mode);
  const char byte = static_cast<char>(escaped);
  return IsWordCharAt(std::string_view(&byte, 1), 0, mode);
}

}  // namespace zek
