#pragma once
// What the deleting commands share: the removal of bytes from the cursor's
// line with the block marks following their characters, the tab rule (a tab
// goes whole or first becomes spaces), bringing the neighbouring lines in,
// joining two records, and the cheap screen updates.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "text/text_segment.h"

namespace zek {

struct Document;
struct Screen;

namespace edit {

// Refuses an edit of a line the window cannot hold whole (the bell and the
// warning on row 24); true when the line may be edited.
bool CursorLineEditable(Document& document, Screen& screen);
// The bell and "SORRY! The line is full." on row 24.
void RefuseFullLine(Screen& screen);

// The closed current line's text bytes.
std::vector<std::uint8_t> CurrentLineBytes(const Document& document);
// Whether the closed current line holds a tab or a byte from 80h at record
// position `from` or after it: a change before it moves the columns of what
// follows otherwise than the terminal's own deletion of a cell does (a tab
// keeps its stop, a character of several bytes or columns is drawn whole),
// so the row is drawn anew.
bool ColumnsShiftFrom(const Document& document, Offset from);

// Removes `count` bytes of the closed current line from record position
// `from`: each gets the deletion mark and SqueezeLine closes the gaps. A
// block mark after them moves left by `count`, one on them moves onto the
// character that takes their place (or the line end). True when a tab
// follows the gap: its columns changed, so the caller draws the row anew
// rather than shifting it. curCol is the caller's; one left at `from` goes
// to the start of the character there when what follows the gap joins it.
bool RemoveBytes(Document& document, Offset from, Offset count);
// Closes the gaps of deletion marks in the current record, from its first
// text byte to its record end; the bytes left behind are zeroed.
void SqueezeLine(Document& document);

// After "\e[1P" has shifted the cursor's row left: the last screen column gets the
// character that stood just right of the view, when the line has one.
void RefillLastColumn(Document& document, Screen& screen);

// Brings the line before the cursor's into memory whole; false when it
// cannot come in. True at once on the file's first line.
bool BringPreviousWhole(Document& document);
// Brings the line after the cursor's into memory whole; false when it
// cannot come in. True at once on the file's last line.
bool BringNextWhole(Document& document);

// Joins record `first` and its successor `second`, both whole in memory,
// into one new record at bufTop: first's text without its line end, then
// second's bytes. The positions on both stay on their characters; the old
// records are left as dead space. The caller has made the room.
Offset JoinRecords(Document& document, Offset first, Offset second);
// The room a join of `first` and its successor needs at bufTop.
std::size_t JoinSize(const Document& document, Offset first, Offset second);

// The block marks drawn again where the block is defined.
void ShowBlock(Document& document, Screen& screen);
// The block marks kept within their lines' ends.
void ClampMarks(Document& document);

}  // namespace edit
}  // namespace zek
