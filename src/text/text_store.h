#pragma once
// The line store: the text segment with its records, the editing state that
// points into it, the block marks, the line tail, the temporary files, and
// the positions that follow the records when they move. The editor is built
// on it; every routine of text/ works on the store alone and asks the layers
// above for the little it needs through its StoreHost.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/file_service.h"
#include "text/block_marks.h"
#include "text/change_watch.h"
#include "text/edit_state.h"
#include "text/history.h"
#include "text/kept_files.h"
#include "text/line_counts.h"
#include "text/positions.h"
#include "text/store_host.h"
#include "text/temp_files.h"
#include "text/text_segment.h"
#include "text/unread_text.h"

namespace zek {

struct TextStore {
  explicit TextStore(FileService& files) : files(files) {
    positions.Add(edit.curLine, &edit.curCol);
    positions.Add(block.blockBeginLine, &block.blockBeginCol);
    positions.Add(block.blockEndLine, &block.blockEndCol);
  }
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  FileService& files;
  EditState edit;
  BlockMarks block;
  TextSegment text;
  LineTail lineTail;
  TempFiles temp;
  // The lines each temporary file holds.
  LineCounts lines;
  // The part of the opened file not read yet, which follows the after text.
  UnreadTail unread;
  PositionRegistry positions;
  // The changes made, for undo and redo (text/history.h), and the text
  // they keep aside (text/kept_files.h).
  History history;
  KeptFiles kept;
  // Provided by the editor's core; set before any text moves.
  StoreHost* host = nullptr;
  // Told of the changes a command reports as it makes them (the history).
  ChangeWatch* changeWatch = nullptr;

  // The swap segment is lent to one routine at a time (SwapLease).
  bool swapLent = false;
  // A page-in or MakeRoom is at work; none starts inside another.
  bool moving = false;
  // What the screen shows may no longer be the text: a page-in joined the
  // window's first record to the rest of its line, or the block warning
  // cleared the text area. The layer above repaints and clears it.
  bool repaintDue = false;
  // Page-ins that brought text in, counted, so that a screen drawn short of
  // lines can tell when more of them have come in.
  unsigned long pageIns = 0;
  // The busy message: shown while text moves, once for a whole span of moves
  // while a OneBusyMessage lives (busyHeld).
  bool busyShown = false;
  bool busyHeld = false;
};

// A failure that ends the program, through the layers above.
[[noreturn]] void Fatal(TextStore& store, std::string_view message);

// Records change length or place: the next compaction has work to do. Every
// routine that lengthens, shortens or moves a record says so through here.
inline void RecordsChanged(TextStore& store) { store.edit.isCompact = false; }

// The 64 KB swap segment, lent to one routine at a time: a second lease
// while one is out is a program error and aborts, so that no routine can
// overwrite what another keeps there.
class SwapLease {
 public:
  explicit SwapLease(TextStore& store);
  ~SwapLease();
  SwapLease(const SwapLease&) = delete;
  SwapLease& operator=(const SwapLease&) = delete;

  std::span<std::uint8_t> bytes() { return bytes_; }
  std::uint8_t* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  TextStore& store_;
  std::span<std::uint8_t> bytes_;
};

// A record position kept for the length of a walk: it follows its record
// through compaction, page-ins and spills (kNoRecord when the record left
// memory), with an optional column.
class TrackedPosition {
 public:
  TrackedPosition(TextStore& store, Offset line, Offset column = kTextStart)
      : store_(store), line_(line), column_(column) {
    store_.positions.Add(line_, &column_);
  }
  ~TrackedPosition() { store_.positions.Remove(line_); }
  TrackedPosition(const TrackedPosition&) = delete;
  TrackedPosition& operator=(const TrackedPosition&) = delete;

  Offset line() const { return line_; }
  Offset column() const { return column_; }
  void set(Offset line) { line_ = line; }
  void set(Offset line, Offset column) {
    line_ = line;
    column_ = column;
  }
  bool inMemory() const { return line_ != kNoRecord; }

 private:
  TextStore& store_;
  Offset line_;
  Offset column_;
};

}  // namespace zek
