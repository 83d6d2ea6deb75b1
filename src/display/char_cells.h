#pragma once
// Which glyph codes the cells of one visible character of the text get: the
// one rule, read by redisplay, the highlight's echo and row 24 wherever text
// is shown. A character is given as its stored bytes (text/columns.h says
// where it begins and ends); every cell of it gets the same look.
//
// For now the console's cells hold one glyph code of its sets each, so: ASCII
// as itself; a control character as its symbol; a tab as blanks; a UTF-8
// character that is one code point of DEC Multinational as that glyph;
// every other character, and a byte of no character, the stand-in in each of
// its columns. In 8-bit mode each byte is the glyph of its code, as it
// always was.
#include <string_view>

#include "console/charsets.h"
#include "text/columns.h"

namespace zek {

TextLook CellLook(std::string_view character, ByteMode mode);

}  // namespace zek
