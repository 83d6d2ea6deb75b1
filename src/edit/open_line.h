#pragma once
// The open line: the record being typed into sits at the top of the used
// area, where it can grow; in insert mode the text from the cursor on waits
// in the line tail (block marks travel beside it) until closing
// appends it again. Typing, and the commands that delete, split or join
// lines, work through these routines.
#include <cstddef>

#include "text/text_segment.h"

namespace zek {

struct Document;
struct Screen;

// A record copied to the top of the used area must leave this much of the
// segment free for what one keystroke adds before the next capacity check
// (a tab's spaces, a line end, a record header).
inline constexpr std::size_t kKeystrokeSlack = 16;

// MakeRoom once bufTop has reached F000h.
void CheckCapacity(Document& document);
// Whether `need` more bytes fit at bufTop with the slack of one keystroke.
bool FitsAtTop(const Document& document, std::size_t need);
// The line beside the current one that a join is about to take in: the
// moves that make room for the join leave it in memory with the current one.
enum class JoinPartner { kNone, kPrevious, kNext };
// Makes room for `need` bytes at bufTop with the line closed: compacts, then
// moves text out at either end, a chunk at a time, as long as it does not
// fit. False when even the current line alone (with the partner) leaves no
// such room.
bool EnsureRoomAtTop(Document& document, std::size_t need,
                     JoinPartner partner = JoinPartner::kNone);

// Moves the current record to the top of the used area, where it can grow,
// and in insert mode the text from the cursor on into the line tail; false
// when the text segment cannot hold the line (the keystroke is refused).
bool OpenLine(Document& document, Screen& screen);
// Whether closing may make room at once (typing), or must not (the store
// closes the line while it is making room itself).
enum class CapacityCheck { kCheck, kSkip };
// Ends the open line: its end bytes, and in insert mode the tail appended
// again with the block marks put back on their characters.
void CloseLine(Document& document, Screen& screen, CapacityCheck check = CapacityCheck::kCheck);

// The length of what waits in the line tail.
std::size_t TailLength(const Document& document);
// Sends the text of the line tail the way DrawLineText draws a line: up to
// its line end, at most the screen's width.
void DrawLineTail(Document& document, Screen& screen);
// Whether the current record is the last one of the segment, so that it may
// grow in place.
bool CurrentRecordIsLast(const Document& document);

// A record header at bufTop, linked in between the current line and its
// successor; the caller moves bufTop past it.
Offset LinkHeaderAfterCurrent(Document& document);
// An empty record after the current line, which it becomes.
void InsertEmptyRecordAfter(Document& document);

}  // namespace zek
