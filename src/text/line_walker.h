#pragma once
// One way to walk the lines: a step to the previous or the next line that
// brings text in when it meets the end of the window (PrevPagedOut: the text
// before comes in; NextPagedOut: the text after), and goes on from where it
// stood, which follows its record through every move. Movement, redisplay,
// start-up and typing walk with it; so will searching, the DO commands and
// deleting.
//
// Every step is bounded: it brings text in at most kPageInsPerStep times
// (enough for the longest line the window can hold), and a step that could
// not be taken reports so and leaves the walk where it was. No step brings
// text in once a signal has asked the editor to end.
#include <cstddef>

#include "text/text_store.h"

namespace zek {

class LineWalker {
 public:
  // Enough page-ins of a chunk each for a line as long as the text segment.
  static constexpr int kPageInsPerStep = 16;

  // Passes for the lines of a text, a chunk each: a line of 80 MB.
  static constexpr long kPassesPerStep = 1L << 14;

  // What a step does on a line longer than the window can hold whole, when
  // the walk stands on the cursor's line: stops there (looking around, laying
  // out the screen), or moves the window's seam through the line until the
  // walk is past it (commands that move the cursor).
  enum class LongLines { kStop, kPassThrough };

  // A walk of its own from `from`.
  LineWalker(TextStore& store, Offset from, LongLines longLines = LongLines::kStop);
  // A walk that carries the cursor along: each step moves curLine, with
  // curCol at the start of the line, so that a long walk can bring text in
  // on and on (a spill never takes the current line). For walks that end
  // the move there (jumps), not for looking ahead. It passes long lines.
  static LineWalker CarryingCursor(TextStore& store);

  LineWalker(const LineWalker&) = delete;
  LineWalker& operator=(const LineWalker&) = delete;
  ~LineWalker();

  // Where the walk stands; kNoRecord when its record has left memory (the
  // text it stood in had to go out for other text to come in).
  Offset line() const { return *line_; }
  bool inMemory() const { return *line_ != kNoRecord; }

  // One line back, or on. False, and the walk stays, at the text's first or
  // last line, or when the text beyond could not be brought in.
  bool Prev();
  bool Next();
  // The same without bringing text in: false at the end of the window.
  bool PrevInMemory();
  bool NextInMemory();

  // A step lands on a record, which a seam may cut: the part of its line in
  // memory. This brings the rest of the line in (its beginning, its end).
  // False when some of it could not come in.
  bool BringWhole();

  // The beginning of the line brought in when a seam cuts it off, so that
  // positions in the record count from the line's first byte. A line longer
  // than the window holds is passed as a step passes it, when the walk may
  // pass long lines and stands on the cursor's line: its end goes out so
  // that its beginning can come in. False when the beginning is still out.
  bool BringBeginning();

  // Whether the last step that failed met the text's end (not the window's).
  bool atTextEnd() const { return atTextEnd_; }
  // How often this walk brought text in.
  int pageIns() const { return pageIns_; }

 private:
  enum class Carry { kOwn, kCursor };
  LineWalker(TextStore& store, Carry carry);
  bool Step(bool forward, bool bringIn);
  bool CanPassLongLine() const;
  bool MoveSeamThrough(bool forward);
  bool EndWished() const;
  void BroughtIn();

  TextStore* store_;
  Offset own_ = kNoRecord;
  Offset ownColumn_ = kTextStart;
  Offset* line_;
  bool carriesCursor_;
  bool registered_;
  bool passesLongLines_;
  bool atTextEnd_ = false;
  int pageIns_ = 0;
};

}  // namespace zek
