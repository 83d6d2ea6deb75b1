#pragma once
// Which glyph codes the cells of one visible character of the text get: the
// one rule, read by redisplay, the highlight's echo and row 24 wherever text
// is shown. A character is given as its stored bytes (text/columns.h says
// where it begins and ends); every cell of it gets the same look.
//
// ASCII as itself; a control character as its symbol; a tab as blanks; a
// UTF-8 character that is one code point of DEC Multinational as that glyph;
// any other character of a UTF-8 text as itself (CharacterText below: the
// console's cells hold characters of any script), unless an edge of the
// view cuts it or it begins with a zero-width mark (a mark with no character
// before it); those, and a byte of no character, the stand-in in each of
// their columns. In 8-bit mode each byte is the glyph of its code, as it
// always was.
#include <array>
#include <cstddef>
#include <string_view>

#include "console/charsets.h"
#include "text/columns.h"

namespace zek {

TextLook CellLook(std::string_view character, ByteMode mode);

// The UTF-8 of a character the console shows as itself, the store's escapes
// undone; held in place, so that drawing needs no memory of its own.
struct CharacterText {
  static constexpr std::size_t kMostBytes = 48;  // what a console cell holds
  std::array<char, kMostBytes> bytes{};
  std::size_t length = 0;
  std::string_view utf8() const { return {bytes.data(), length}; }
};
// Whether the character of these stored bytes is shown as itself rather
// than by CellLook's glyph, and its UTF-8 then: not when it is wider than a
// cell's two columns. The caller shows it so only when the view holds all
// its columns.
bool ShownAsText(std::string_view character, ByteMode mode, CharacterText& text);

}  // namespace zek
