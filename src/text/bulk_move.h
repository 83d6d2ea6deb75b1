#pragma once
// Reaching a numbered line of the text, however far it lies from the window.
//
// A line near the window is reached by walking, as every move does. A far
// one (the walk would move every line in memory out on the way) is reached
// by moving the text between in bulk: the window's text and the whole span
// up to a chunk or two before the line go from one temporary file to the
// other in large transfers (inside the kernel where the system can), each
// file keeping its form (the before file grows and shrinks by whole chunks,
// the after file is read from its position), and the line's part of the
// text is then paged in and walked to as usual. The line counts of the
// temporary files (text/line_counts.h) say where the line lies, and one
// block of the file holding it is read to find it. The end is the walk's:
// the same line current, with its number; a block whose lines leave memory
// is un-defined with its warning, once.
//
// The jumps (top and bottom of the file, going to a line) and every command
// that brings a far line in (a match found outside memory) come through
// here.
#include <limits>

#include "text/edit_state.h"

namespace zek {

struct TextStore;

// Past any line: the text's last line.
inline constexpr LineNumber kLastLine = std::numeric_limits<LineNumber>::max();

// Makes line `target` the current line: curLine its record, curCol at its
// start, lineNumber its number. 0 and 1 are the first line; a number past
// the last line is the last line. The busy message shows once however much
// text moves (the caller may hold it longer with a OneBusyMessage). Nothing
// is drawn but what the block warning draws. Registered positions other than
// the cursor (a walker, a TrackedPosition) on lines that leave memory name
// no record afterwards, as after any spill.
//
// False when the walk stopped short of the line (a signal asked the editor
// to end, or the text beyond could not come in): the cursor then stands
// where the walk got to, and lineNumber is that line's number.
bool BringLineIn(TextStore& store, LineNumber target);

// Whether BringLineIn would move text in bulk for `target` rather than walk:
// the counts are known and the line lies far from the window.
bool LineIsFar(TextStore& store, LineNumber target);

}  // namespace zek
