#pragma once
// Screen columns of a line's own bytes. A line is the bytes of one line of
// the file (no line end), and every column is worked out from the bytes
// before it, here and nowhere else.
//
// Positions are byte offsets into the line, 0 to line.size(). Columns are
// screen columns counted from 0 at the line's first character; the status
// row shows them from 1 (column 0 here is "Column: 1" there).
//
// The unit the cursor steps over is the character, a cluster of code points
// that the screen draws as one: a base with its combining marks, spacing
// marks and zero-width characters; a Hangul syllable from its jamo; an emoji
// ZWJ sequence; a pair of regional indicators (a flag). A tab, a control
// character and a byte that is part of no valid UTF-8 character are each a
// character of their own. Every character takes at least one column: one
// whose code points are all zero-width (a combining mark at the start of the
// line) takes one, shown by a stand-in.
//
// A line is read in the line store's form (text/store_escapes.h): a stored
// C1h is the byte 85h (so Cyrillic "х", D1h 85h, stored D1h C1h, is one
// character), and an escape, FEh and its code, is one character of two
// stored bytes: a control below 80h, else in 8-bit mode the 8-bit character
// of its byte and in UTF-8 a byte of no character. A lone FEh (at the end,
// or before a byte that is no code) is one byte of no character.
//
// Every function is total on any bytes: invalid UTF-8, NUL, control bytes, a
// sequence cut by the end of the line. Offsets past the end count as the end.
// No function reads outside the line, and every loop is bounded by its
// length.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zek {

// How bytes from 80h are read: as UTF-8, or (a text that is not valid UTF-8)
// each byte as one character of the editor's 8-bit set, DEC Multinational.
enum class ByteMode : std::uint8_t { kUtf8, kEightBit };

// The Unicode version of the character table.
std::string_view CharTableUnicodeVersion();

// The next character boundary after `offset`: the end of the character that
// holds it. line.size() at or past the end.
std::size_t NextBoundary(std::string_view line, std::size_t offset,
                         ByteMode mode = ByteMode::kUtf8);
// The last character boundary before `offset`: the start of the character
// before it when `offset` is a boundary, else the start of the character
// that holds it. 0 at the start.
std::size_t PrevBoundary(std::string_view line, std::size_t offset,
                         ByteMode mode = ByteMode::kUtf8);
// The start of the character that holds `offset` (itself at a boundary);
// line.size() at or past the end.
std::size_t CharStart(std::string_view line, std::size_t offset, ByteMode mode = ByteMode::kUtf8);
bool IsBoundary(std::string_view line, std::size_t offset, ByteMode mode = ByteMode::kUtf8);

// Columns the character that holds `offset` takes when it starts at
// `column`: a tab to its next stop (stops every `tabWidth` columns from
// column 0), others 1 or 2. 0 at or past the end.
std::size_t CharWidth(std::string_view line, std::size_t offset, std::size_t column,
                      std::size_t tabWidth, ByteMode mode = ByteMode::kUtf8);

// The column at which the character that holds `offset` starts; at or past
// the end, the column after the line's last character.
std::size_t ColumnOf(std::string_view line, std::size_t offset, std::size_t tabWidth,
                     ByteMode mode = ByteMode::kUtf8);
// The columns the whole line takes.
std::size_t LineWidth(std::string_view line, std::size_t tabWidth, ByteMode mode = ByteMode::kUtf8);
// The start of the character that covers `column`: a wide character or a
// tab that covers it is landed before, never inside. Past the line's last
// column, line.size().
std::size_t OffsetAtColumn(std::string_view line, std::size_t column, std::size_t tabWidth,
                           ByteMode mode = ByteMode::kUtf8);

// The columns a code point takes by the table: 0 for a combining mark or a
// zero-width character, 2 for a wide one, else 1. (A character of the text
// takes at least one: see CharWidth.)
std::size_t CodePointWidth(char32_t codePoint);

// Whether a code point is part of a word: below 80h the editor's rule for
// ASCII (everything but the delimiters: blank, punctuation, NUL, TAB and
// 02h), above it the letters and digits of every script (general category
// L* and N*).
bool IsWordChar(char32_t codePoint);
// Whether the character at `offset` is part of a word, by its first code
// point; a byte that is part of no valid character counts as part of a
// word, as every byte from 80h always has (mostly a letter of an 8-bit file).
// In 8-bit mode a byte from A0h is read as DEC Multinational.
bool IsWordCharAt(std::string_view line, std::size_t offset, ByteMode mode = ByteMode::kUtf8);

// One character with at least one column inside a view of the line.
struct VisibleChar {
  std::size_t offset;  // its bytes in the line
  std::size_t length;
  std::size_t viewColumn;  // its first visible column, from 0 at the view's left edge
  std::size_t columns;     // its columns inside the view
  bool cutLeft;            // it starts left of the view
  bool cutRight;           // it ends right of the view
  bool isTab;
};
// The characters a view starting at line column `first`, `width` columns
// wide, shows, in order. A wide character cut by an edge shows one stand-in
// in its visible column; a cut tab shows its visible blanks.
std::vector<VisibleChar> VisibleChars(std::string_view line, std::size_t first, std::size_t width,
                                      std::size_t tabWidth, ByteMode mode = ByteMode::kUtf8);

}  // namespace zek
