#pragma once
// The window as text stream and back: the records in memory read out in the
// form the temporary files hold, and records laid out anew from such a
// stream. The undo of the erases and of an insertion works on the text in
// this form, so that the window it leaves is the one the text had.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "text/edit_state.h"
#include "text/positions.h"

namespace zek {

struct TextStore;

struct WindowText {
  // Every record's text, line end mark and record end, in file order; but
  // the last record's record end when its line goes on in the after file or
  // the after file begins with it. No end mark.
  std::vector<std::uint8_t> bytes;
  // The text ends in the window (the last record's next link is NoNext).
  bool endsText = false;
  // Where byte `column` of the record asked for stands in `bytes`, and
  // where that record begins.
  std::size_t cut = 0;
  std::size_t recordStart = 0;
};

// The window's text; `record` and `column` (kNoRecord: none) name the byte
// whose place `cut` gives. Allocates (before a caller changes anything).
WindowText GatherWindowText(TextStore& store, Offset record = kNoRecord,
                            Offset column = kTextStart);

// The same into `into` (the swap segment: the window's text always fits),
// allocating nothing; `meta` gets the rest of what WindowText tells.
std::size_t GatherWindowTextInto(TextStore& store, std::span<std::uint8_t> into, WindowText& meta);

// How many bytes from the front of `stream` must go to the before file for
// the rest to be laid out under the page-in ceiling; never a cut between a
// line end mark and its record end.
std::size_t WindowOverflow(std::span<const std::uint8_t> stream);

// The window laid out anew from `stream` (which fits: WindowOverflow gave
// 0): every position in memory is forgotten and the block marks are gone;
// records from offset 0, each record end ending one; the first record's
// previous link PrevPagedOut when `textBefore`, else NoPrev; the last
// one's next link NoNext when `endsText`, else NextPagedOut. The cursor goes
// to the start of the record in which stream offset `cursorAt` lies, with
// the line number the counts give it.
void LayWindowText(TextStore& store, std::span<const std::uint8_t> stream, bool textBefore,
                   bool endsText, std::size_t cursorAt);

}  // namespace zek
