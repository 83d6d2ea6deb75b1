#include "edit/undo.h"

#include <algorithm>
#include <span>

#include "console/console.h"
#include "display/line_view.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "edit/line_edits.h"
#include "edit/open_line.h"
#include "text/bulk_move.h"
#include "text/columns.h"
#include "text/document.h"
#include "text/kept_files.h"
#include "text/line_counts.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/unread_text.h"

namespace zek {
namespace {

Offset At(Offset record, std::size_t col) { return static_cast<Offset>(record + col); }

// A walk from the cursor reaches lines this far from it before a capture
// gives up: twice the records the window can hold (a record takes at least
// the six bytes of its links and ends), as a region is read whole.
constexpr int kLongestWalk = static_cast<int>(2 * TextSegment::kSize / 6);

// The stored bytes of a whole line in memory, with its line end mark. The
// open line is read as closing would leave it: in insert mode its text up to
// the cursor and then the line tail, in overtype mode up to its end.
void AppendLine(const Document& document, Offset record, std::vector<std::uint8_t>& out) {
  const TextSegment& text = document.text;
  const EditState& e = document.edit;
  if (e.lineOpen && record == e.curLine) {
    if (e.insertMode) {
      for (Offset at = At(record, kTextStart); at < At(record, e.curCol); ++at) {
        out.push_back(text.byte(at));
      }
      const auto& tail = document.lineTail.bytes;
      for (std::size_t i = 0; i < tail.size() && tail[i] != kRecordEnd && tail[i] != 0; ++i) {
        out.push_back(tail[i]);
      }
      return;
    }
    Offset at = At(record, kTextStart);
    for (std::size_t n = 0; n < TextSegment::kSize && !IsEndByte(text.byte(at)); ++n, ++at) {
      out.push_back(text.byte(at));
    }
    if (text.nextLink(record) != kNoNext) out.push_back(kLineEndMark);
    return;
  }
  const Offset end = text.lineEnd(record);
  for (Offset at = At(record, kTextStart); at != end; ++at) out.push_back(text.byte(at));
  if (text.byte(end) == kLineEndMark) out.push_back(kLineEndMark);
}

// The line ends of the whole text, as CountedLineEnds counts them, but with
// the open line counted as closing will leave it (its line end mark may wait
// in the line tail meanwhile). While part of the opened file is unread, the
// line ends converted from it are left out: a page-in in the middle of a
// command converts more of it, and the totals compared must not move.
bool TextLineEnds(const Document& document, std::uint64_t& lineEnds) {
  if (!document.lines.trusted()) return false;
  const TextSegment& text = document.text;
  const EditState& e = document.edit;
  std::uint64_t ends = document.lines.before.lineEnds() + WindowLineEndsBefore(document, e.curLine);
  ends += e.lineOpen ? (text.nextLink(e.curLine) != kNoNext ? 1 : 0)
                     : (text.hasLineEndMark(e.curLine) ? 1 : 0);
  Offset line = text.nextLink(e.curLine);
  for (std::size_t n = 0; n < TextSegment::kSize && IsNextRecord(line); ++n) {
    if (text.hasLineEndMark(line)) ++ends;
    line = text.nextLink(line);
  }
  lineEnds = ends + document.lines.after.lineEnds() - ConvertedLineEnds(document);
  return true;
}

// The size a change of these lines takes in the window as records.
std::size_t RecordSize(std::size_t bytes, std::uint32_t lines) { return bytes + 6u * lines; }

// Lines `first` up to `last` (or the text's end), whole, from a walk that
// starts at the cursor; false when one cannot be had whole, or the lines are
// more than a change keeps. With `bringIn` kPaged the walk may bring lines
// in; with kInMemory it takes only what memory holds, so that a command
// that moves text itself finds the window as it was.
enum class Reach { kPaged, kInMemory };
bool ReadLines(Document& document, LineNumber first, LineNumber last,
               std::vector<std::uint8_t>& out, std::uint32_t& count,
               Reach bringIn = Reach::kPaged) {
  out.clear();
  count = 0;
  const EditState& e = document.edit;
  const bool paged = bringIn == Reach::kPaged;
  LineWalker walk(document, e.curLine);
  auto prev = [&] { return paged ? walk.Prev() : walk.PrevInMemory(); };
  auto next = [&] { return paged ? walk.Next() : walk.NextInMemory(); };
  LineNumber at = e.lineNumber;
  for (int n = 0; at != first; ++n) {
    if (n > kLongestWalk) return false;
    if (at > first ? !prev() : !next()) return false;
    at = at > first ? at - 1 : at + 1;
  }
  for (int n = 0;; ++n) {
    if (n > kLongestWalk) return false;
    const bool open = e.lineOpen && walk.line() == e.curLine;
    if (!open &&
        ((paged && !walk.BringWhole()) || !walk.inMemory() || LineIsCut(document, walk.line()))) {
      return false;
    }
    AppendLine(document, walk.line(), out);
    ++count;
    if (RecordSize(out.size(), count) > kLargestChange) return false;
    if (at == last) return true;
    if (!next()) return paged ? walk.atTextEnd() : document.text.nextLink(walk.line()) == kNoNext;
    ++at;
  }
}

// The lines of a change's bytes: each with its line end mark, the last one
// perhaps without.
std::vector<std::span<const std::uint8_t>> SplitLines(const std::vector<std::uint8_t>& bytes,
                                                      std::uint32_t count) {
  std::vector<std::span<const std::uint8_t>> lines;
  std::size_t from = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t to = from;
    while (to < bytes.size() && bytes[to] != kLineEndMark) ++to;
    if (to < bytes.size()) ++to;  // the mark belongs to its line
    lines.emplace_back(bytes.data() + from, to - from);
    from = to;
  }
  return lines;
}

bool SameLine(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The lines of a change's bytes, taken off at either end without an index of
// them (a region may hold many thousands): each line with its line end mark,
// the last one perhaps without.
class LineSpan {
 public:
  LineSpan(const std::vector<std::uint8_t>& bytes, std::uint32_t count)
      : bytes_(bytes), back_(bytes.size()), count_(count) {
    const auto marks = std::count(bytes.begin(), bytes.end(), kLineEndMark);
    lastHasMark_ = static_cast<std::uint64_t>(marks) >= count;
  }
  std::uint32_t count() const { return count_; }
  std::span<const std::uint8_t> Front() const {
    std::size_t to = front_;
    while (to < back_ && bytes_[to] != kLineEndMark) ++to;
    if (to < back_) ++to;  // the mark belongs to its line
    return {bytes_.data() + front_, to - front_};
  }
  std::span<const std::uint8_t> Back() const {
    std::size_t from = back_;
    if ((backIsLast_ ? lastHasMark_ : true) && from > front_) --from;
    while (from > front_ && bytes_[from - 1] != kLineEndMark) --from;
    return {bytes_.data() + from, back_ - from};
  }
  void DropFront() {
    front_ += Front().size();
    --count_;
  }
  void DropBack() {
    back_ -= Back().size();
    backIsLast_ = false;
    --count_;
  }
  std::vector<std::uint8_t> Rest() const {
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(front_),
            bytes_.begin() + static_cast<std::ptrdiff_t>(back_)};
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t front_ = 0;
  std::size_t back_;
  std::uint32_t count_;
  bool lastHasMark_ = true;
  bool backIsLast_ = true;
};

// The lines both sides share at their ends go: a change keeps what differs,
// and at least one line on each side, so that every change names a place.
LineChange Trimmed(LineNumber first, const std::vector<std::uint8_t>& oldBytes,
                   std::uint32_t oldCount, const std::vector<std::uint8_t>& newBytes,
                   std::uint32_t newCount) {
  LineSpan olds(oldBytes, oldCount);
  LineSpan news(newBytes, newCount);
  std::uint32_t lead = 0;
  while (olds.count() > 1 && news.count() > 1 && SameLine(olds.Front(), news.Front())) {
    olds.DropFront();
    news.DropFront();
    ++lead;
  }
  while (olds.count() > 1 && news.count() > 1 && SameLine(olds.Back(), news.Back())) {
    olds.DropBack();
    news.DropBack();
  }
  LineChange change;
  change.first = static_cast<LineNumber>(first + lead);
  change.oldCount = olds.count();
  change.newCount = news.count();
  change.oldBytes = olds.Rest();
  change.newBytes = news.Rest();
  return change;
}

// The number of the line a block mark stands on, found from the cursor in
// memory (the marked lines are always in memory); 0 when it is not found.
LineNumber LineNumberOf(Document& document, Offset record) {
  const EditState& e = document.edit;
  if (record == kNoMark) return 0;
  if (record == e.curLine) return e.lineNumber;
  const TextSegment& text = document.text;
  // Each walk goes on while its link names a record (the record at offset 0
  // is one, though no link can name it).
  Offset back = e.curLine;
  Offset on = e.curLine;
  bool backOn = true;
  bool onOn = true;
  for (LineNumber n = 1; n < TextSegment::kSize && (backOn || onOn); ++n) {
    if (backOn) {
      backOn = IsPrevRecord(text.prevLink(back));
      if (backOn) back = text.prevLink(back);
    }
    if (onOn) {
      onOn = IsNextRecord(text.nextLink(on));
      if (onOn) on = text.nextLink(on);
    }
    if (backOn && back == record && e.lineNumber > n) return e.lineNumber - n;
    if (onOn && on == record) return e.lineNumber + n;
  }
  return 0;
}

// The record of line `number`, in memory near the cursor; kNoMark when not.
Offset RecordOfLine(Document& document, LineNumber number) {
  const EditState& e = document.edit;
  const TextSegment& text = document.text;
  Offset at = e.curLine;
  LineNumber n = e.lineNumber;
  for (std::size_t steps = 0; n != number && steps < TextSegment::kSize; ++steps) {
    const Offset link = n > number ? text.prevLink(at) : text.nextLink(at);
    if (n > number ? !IsPrevRecord(link) : !IsNextRecord(link)) return kNoMark;
    at = link;
    n = n > number ? n - 1 : n + 1;
  }
  return n == number ? at : kNoMark;
}

void MoveCurrentRecordToTop(Document& document) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  const Offset from = e.curLine;
  const Offset to = e.bufTop;
  const auto size = static_cast<Offset>(text.recordEnd(from) - from + 1);
  for (Offset i = 0; i < size; ++i) text.setByte(At(to, i), text.byte(At(from, i)));
  const Offset prev = text.prevLink(to);
  const Offset next = text.nextLink(to);
  if (IsPrevRecord(prev)) text.setNextLink(prev, to);
  if (IsNextRecord(next)) text.setPrevLink(next, to);
  Relocation relocation(document.positions);
  relocation.Moved(from, to);
  relocation.Commit(text);
  e.bufTop = At(to, size);
}

bool ApplyChange(Document& document, const LineChange& change, bool forward) {
  return forward ? ReplaceLines(document, change.first, change.oldCount, change.newBytes,
                                change.newCount)
                 : ReplaceLines(document, change.first, change.newCount, change.oldBytes,
                                change.oldCount);
}

// A record of a step made again or taken back.
bool ApplyRecord(Document& document, const HistoryEntry& entry, bool forward) {
  switch (entry.kind) {
    case HistoryRecord::kChange: return ApplyChange(document, entry.change, forward);
    case HistoryRecord::kBulk: return ApplyBulk(document, entry.bulk, entry.start, forward);
    default: return false;
  }
}

// The erases whose lines may be too many to keep: they keep their files.
std::optional<BulkKind> BulkEraseOf(ChangeReach reach) {
  switch (reach) {
    case ChangeReach::kToEnd: return BulkKind::kEraseToEnd;
    case ChangeReach::kFromTop: return BulkKind::kEraseFromTop;
    case ChangeReach::kEraseAll: return BulkKind::kEraseAll;
    default: return std::nullopt;
  }
}

// The text is as saved when the history stands where saving left it.
void NoteSavedState(Document& document) {
  document.edit.textChanged = document.history.done != document.history.savedAt;
}

}  // namespace

bool ReplaceLines(Document& document, LineNumber first, std::uint32_t removeCount,
                  const std::vector<std::uint8_t>& bytes, std::uint32_t insertCount) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  BlockMarks& b = document.block;
  if (removeCount == 0 || insertCount == 0 ||
      RecordSize(bytes.size(), insertCount) > kLargestChange) {
    return false;
  }
  // The marks go back where the step says once the lines are in.
  b.blockBegun = b.blockEnded = false;
  b.blockBeginLine = b.blockEndLine = kNoMark;
  if (!BringLineIn(document, first) || e.lineNumber != first) return false;
  const std::size_t firstSize = static_cast<Offset>(text.recordEnd(e.curLine) - e.curLine) + 1u;
  if (!EnsureRoomAtTop(document,
                       RecordSize(bytes.size(), insertCount) + firstSize + kKeystrokeSlack)) {
    return false;
  }
  RecordsChanged(document);
  // No link can name the record at 0 (a next link of 0 ends the text): a
  // first line there moves to the top before lines go in front of it.
  if (e.curLine == 0) MoveCurrentRecordToTop(document);
  // The new lines go in front of the first old one, then the old ones go.
  const auto lines = SplitLines(bytes, insertCount);
  Offset previous = text.prevLink(e.curLine);
  const Offset oldFirst = e.curLine;
  Offset firstNew = kNoMark;
  for (const auto& line : lines) {
    const Offset record = e.bufTop;
    text.setPrevLink(record, previous);
    text.setNextLink(record, oldFirst);
    Offset to = At(record, kTextStart);
    for (const std::uint8_t byte : line) text.setByte(to++, byte);
    text.setByte(to++, kRecordEnd);
    if (IsPrevRecord(previous)) text.setNextLink(previous, record);
    text.setPrevLink(oldFirst, record);
    if (firstNew == kNoMark) firstNew = record;
    previous = record;
    e.bufTop = to;
  }
  // The old lines go after the last new one, which stands as the cursor's
  // line meanwhile: bringing the lines after in may spill and move records,
  // and the cursor's line is the one that is never spilled and always
  // followed.
  e.curLine = previous;
  e.curCol = kTextStart;
  e.lineNumber = first + insertCount - 1;
  // Bringing the lines after in may move the first new line out.
  TrackedPosition firstLine(document, firstNew);
  for (std::uint32_t i = 0; i < removeCount; ++i) {
    if (text.nextLink(e.curLine) == kNextPagedOut) {
      LineWalker walk(document, e.curLine);
      if (!walk.Next()) return false;
    }
    const Offset old = text.nextLink(e.curLine);
    if (!IsNextRecord(old)) return false;
    if (LineIsCut(document, old)) {
      LineWalker walk(document, old);
      if (!walk.BringWhole() || !walk.inMemory() || LineIsCut(document, walk.line())) return false;
    }
    const Offset lastNew = e.curLine;
    const Offset gone = text.nextLink(lastNew);
    const Offset after = text.nextLink(gone);
    text.setNextLink(lastNew, after);
    if (IsNextRecord(after)) text.setPrevLink(after, lastNew);
  }
  // The cursor to the first new line when it is still in memory.
  if (firstLine.inMemory()) {
    e.curLine = firstLine.line();
    e.lineNumber = first;
  }
  e.curCol = kTextStart;
  CheckCapacity(document);
  return true;
}

ViewState CurrentView(Document& document) {
  const EditState& e = document.edit;
  const BlockMarks& b = document.block;
  ViewState v;
  v.line = e.lineNumber;
  v.column = e.curCol;
  v.row = e.cursorRow;
  v.hOffset = e.hOffset;
  // A mark carried in the open line's tail stands at the cursor plus its
  // place in the tail.
  auto column = [&](Offset col, std::size_t inTail) {
    return col != kMarkInTail ? col : static_cast<Offset>(e.curCol + inTail);
  };
  v.beginLine = b.blockBegun ? LineNumberOf(document, b.blockBeginLine) : 0;
  v.endLine = b.blockEnded ? LineNumberOf(document, b.blockEndLine) : 0;
  v.blockBegun = v.beginLine != 0;
  v.blockEnded = v.endLine != 0;
  v.beginColumn = v.blockBegun ? column(b.blockBeginCol, document.lineTail.beginMarkAt) : 0;
  v.endColumn = v.blockEnded ? column(b.blockEndCol, document.lineTail.endMarkAt) : 0;
  return v;
}

namespace {

// The byte offset `column` on the line at `record`, kept within the line and
// moved back to the start of the character it falls in: a saved offset may
// come from a recovery file or from a step whose lines were read apart.
Offset ColumnOnLine(const Document& document, Offset record, Offset column) {
  const std::string line = LineText(document.text, record);
  const auto end = static_cast<Offset>(kTextStart + line.size());
  const auto within = static_cast<std::size_t>(std::clamp(column, kTextStart, end) - kTextStart);
  return static_cast<Offset>(kTextStart + CharStart(line, within, ByteModeOf(document.form)));
}

}  // namespace

void RestoreView(Document& document, Screen& screen, const ViewState& v) {
  EditState& e = document.edit;
  BlockMarks& b = document.block;
  BringLineIn(document, v.line);
  e.curCol = ColumnOnLine(document, e.curLine, v.column);
  // The row keeps the lines above it on the screen: no higher than the
  // line's number, no lower than the last text row.
  const auto rows = static_cast<LineNumber>(std::max(1, screen.textRows()));
  e.cursorRow =
      static_cast<std::uint16_t>(std::clamp<LineNumber>(v.row, 1, std::min(rows, e.lineNumber)));
  // The view was saved at the screen's width then; a narrower screen since
  // must still show the cursor, as a move to its column would.
  e.hOffset = v.hOffset == 0 ? 1 : v.hOffset;
  FitViewToCursor(document, screen);
  e.wantCol = 0;
  b.blockBegun = b.blockEnded = false;
  b.blockBeginLine = b.blockEndLine = kNoMark;
  b.reverseOn = false;
  auto place = [&](LineNumber line, Offset column, Offset& markLine, Offset& markColumn) {
    const Offset record = RecordOfLine(document, line);
    if (record == kNoMark) return false;
    markLine = record;
    markColumn = ColumnOnLine(document, record, column);
    return true;
  };
  if (v.blockBegun)
    b.blockBegun = place(v.beginLine, v.beginColumn, b.blockBeginLine, b.blockBeginCol);
  // The end never stands before the begin: a block so saved keeps its
  // begin alone, as if the end were still to be set.
  const bool endAfterBegin =
      v.endLine > v.beginLine || (v.endLine == v.beginLine && v.endColumn >= v.beginColumn);
  if (v.blockEnded && b.blockBegun && endAfterBegin) {
    b.blockEnded = place(v.endLine, v.endColumn, b.blockEndLine, b.blockEndCol);
  }
  BringScreenIn(document, screen.textRows());
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

namespace {

// SHIFT CANCEL and CTRL CANCEL: one whole step back or forward, then the
// view as the step found or left it. A step that cannot be taken whole
// leaves a history that no longer leads to this text: it goes.
void TakeStep(Document& document, Screen& screen, bool forward) {
  History& h = document.history;
  const std::optional<HistoryEntry> first =
      !(forward ? CanRedo(h) : CanUndo(h))
          ? std::nullopt
          : (forward ? HistoryEntryAt(document, h.done) : HistoryEntryBefore(document, h.done));
  const HistoryRecord opens = forward ? HistoryRecord::kStepBegin : HistoryRecord::kStepEnd;
  if (!first || first->kind != opens || !StepCanBeTaken(document, h.done, forward)) {
    screen.console.Beep();
    return;
  }
  OneBusyMessage busy(document);
  ViewState view;
  if (StepHistory(document, forward, false, view)) {
    busy.End();
    RestoreView(document, screen, view);
    return;
  }
  DropHistory(document);
  busy.End();
  BringScreenIn(document, screen.textRows());
  Redisplay(document, screen);
  PlaceCursor(document, screen);
  screen.console.Beep();
}

}  // namespace

void UndoChange(Document& document, Screen& screen) { TakeStep(document, screen, false); }
void RedoChange(Document& document, Screen& screen) { TakeStep(document, screen, true); }

bool StepHistory(Document& document, bool forward, bool checkOld, ViewState& view) {
  History& h = document.history;
  if (forward ? !CanRedo(h) : !CanUndo(h)) return false;
  const std::optional<HistoryEntry> first =
      forward ? HistoryEntryAt(document, h.done) : HistoryEntryBefore(document, h.done);
  const HistoryRecord opens = forward ? HistoryRecord::kStepBegin : HistoryRecord::kStepEnd;
  const HistoryRecord closes = forward ? HistoryRecord::kStepEnd : HistoryRecord::kStepBegin;
  if (!first || first->kind != opens) return false;
  std::int64_t at = forward ? first->stop : first->start;
  // The changes made of a step that cannot be made whole are taken back.
  std::vector<HistoryEntry> made;
  auto fail = [&] {
    for (auto c = made.rbegin(); c != made.rend(); ++c) ApplyRecord(document, *c, !forward);
    return false;
  };
  // Each record read moves on by its length, so the walk ends.
  while (forward ? at < h.end : at > kHistoryHeaderSize) {
    const std::optional<HistoryEntry> entry =
        forward ? HistoryEntryAt(document, at) : HistoryEntryBefore(document, at);
    if (!entry) return fail();
    if (entry->kind == closes) {
      h.done = forward ? entry->stop : entry->start;
      view = entry->view;
      NoteSavedState(document);
      return true;
    }
    // An erase needs no text to be made again; an insertion needs the text
    // it kept aside, which another run's history does not have.
    const LineChange& c = entry->change;
    if (checkOld && entry->kind == HistoryRecord::kChange) {
      const LineNumber first = c.first;
      const std::uint32_t count = forward ? c.oldCount : c.newCount;
      std::vector<std::uint8_t> held;
      std::uint32_t got = 0;
      if (count == 0 || !BringLineIn(document, first) || document.edit.lineNumber != first ||
          !ReadLines(document, first, first + count - 1, held, got) || got != count ||
          held != (forward ? c.oldBytes : c.newBytes)) {
        return fail();
      }
    }
    if (!ApplyRecord(document, *entry, forward)) return fail();
    if (checkOld) made.push_back(*entry);
    document.edit.textChanged = true;
    at = forward ? entry->stop : entry->start;
  }
  return fail();
}

UndoRecorder::UndoRecorder() = default;
UndoRecorder::~UndoRecorder() = default;

void UndoRecorder::Fail(Document& document) {
  capturing_ = false;
  oldBytes_.clear();
  if (document.history.stepOpen) document.history.stepOpen = false;
  groupOpen_ = false;
  DropHistory(document);
}

bool UndoRecorder::StartCapture(Document& document, ChangeReach reach) {
  const EditState& e = document.edit;
  const BlockMarks& b = document.block;
  const LineNumber n = e.lineNumber;
  LineNumber first = n > 1 ? n - 1 : n;
  LineNumber last = n + 1;
  // A region that holds more text outside memory than a change keeps is not
  // read at all. One to the end knows that only once enough of the opened
  // file is converted.
  if (reach == ChangeReach::kToEnd || reach == ChangeReach::kWhole) {
    EnsureAfterBytes(document, kLargestChange + 1);
  }
  const std::uint64_t before = document.lines.before.bytes();
  const std::uint64_t after = document.lines.after.bytes();
  switch (reach) {
    case ChangeReach::kBlock:
      if (b.blockBegun && b.blockEnded) {
        const LineNumber begin = LineNumberOf(document, b.blockBeginLine);
        const LineNumber end = LineNumberOf(document, b.blockEndLine);
        if (begin == 0 || end == 0) return false;
        first = std::min(first, begin > 1 ? begin - 1 : begin);
        last = std::max(last, end + 1);
      }
      break;
    case ChangeReach::kToEnd:
      if (after > kLargestChange) return false;
      last = kLastLine;
      break;
    case ChangeReach::kFromTop:
      if (before > kLargestChange) return false;
      first = 1;
      break;
    case ChangeReach::kWhole:
    case ChangeReach::kEraseAll:
      if (before + after > kLargestChange) return false;
      first = 1;
      last = kLastLine;
      break;
    default: break;
  }
  if (n - first > static_cast<LineNumber>(kLongestWalk)) return false;
  countsKnown_ = TextLineEnds(document, linesBefore_);
  if (!countsKnown_) return false;
  first_ = first;
  // The local commands may bring their neighbours in first, as they would
  // themselves; the others find the window as it is.
  const bool local = reach == ChangeReach::kLocal || reach == ChangeReach::kTyping ||
                     reach == ChangeReach::kInsert;
  if (!ReadLines(document, first_, last, oldBytes_, oldCount_,
                 local ? Reach::kPaged : Reach::kInMemory)) {
    // The DO commands change the block's lines and the cursor's, which lie
    // in memory with every line between them; a neighbour outside it is
    // left out of the region.
    if (reach != ChangeReach::kBlock) return false;
    const LineNumber begin = b.blockBegun ? LineNumberOf(document, b.blockBeginLine) : 0;
    const LineNumber end = b.blockEnded ? LineNumberOf(document, b.blockEndLine) : 0;
    first_ = begin != 0 && end != 0 ? std::min(n, begin) : n;
    last = begin != 0 && end != 0 ? std::max(n, end) : n;
    if (!ReadLines(document, first_, last, oldBytes_, oldCount_, Reach::kInMemory)) return false;
  }
  // The region reaches the text's end when it holds its last line: never
  // while part of the opened file, which holds that line, is unread.
  toTextEnd_ = !UnreadPending(document) &&
               first_ + oldCount_ - 1 >= linesBefore_ + ConvertedLineEnds(document) + 1;
  capturing_ = true;
  typingLine_ = document.edit.lineNumber;
  return true;
}

void UndoRecorder::FinishCapture(Document& document, Screen& /*screen*/) {
  if (!capturing_) return;
  capturing_ = false;
  std::uint64_t linesAfter = 0;
  if (!TextLineEnds(document, linesAfter)) return Fail(document);
  const std::int64_t newCount =
      std::int64_t{oldCount_} + std::int64_t(linesAfter) - std::int64_t(linesBefore_);
  if (newCount < 1) return Fail(document);
  std::vector<std::uint8_t> newBytes;
  std::uint32_t got = 0;
  const LineNumber last = toTextEnd_ ? kLastLine : static_cast<LineNumber>(first_ + newCount - 1);
  if (!ReadLines(document, first_, last, newBytes, got) || got != newCount) {
    // An insertion too large for lines is a bulk change.
    const std::optional<BulkChange> inserted = InsertionMade(document, bulk_);
    bulk_.insertion = false;
    oldBytes_.clear();
    if (!inserted || !WriteBulk(document, *inserted)) Fail(document);
    return;
  }
  bulk_.insertion = false;
  if (newBytes == oldBytes_ && got == oldCount_) return;
  const LineChange change = Trimmed(first_, oldBytes_, oldCount_, newBytes, got);
  oldBytes_.clear();
  if (!document.history.stepOpen && !BeginHistoryStep(document, before_)) return Fail(document);
  if (!AppendHistoryChange(document, change)) return Fail(document);
}

bool UndoRecorder::WriteBulk(Document& document, const BulkChange& change) {
  if (!document.history.stepOpen && !BeginHistoryStep(document, before_)) return false;
  const std::int64_t at = AppendHistoryBulk(document, change);
  if (at < 0) return false;
  FileKeptUnder(document, at);
  return true;
}

// The erase has run: what it kept aside is the record's, or, when it kept
// nothing (no file could be made), it went unfollowed.
void UndoRecorder::FinishBulkErase(Document& document) {
  bulk_.erase = false;
  document.kept.keepWanted = false;
  const bool written = KeptPending(document) && WriteBulk(document, bulk_.change);
  ReleasePendingKept(document);
  if (!written) Fail(document);
}

void UndoRecorder::EndGroup(Document& document, Screen& screen) {
  FinishCapture(document, screen);
  if (!groupOpen_) return;
  groupOpen_ = false;
  if (!document.history.stepOpen) return;
  if (!EndHistoryStep(document, CurrentView(document))) Fail(document);
}

void UndoRecorder::CloseStep(Document& document, Screen& screen) {
  History& h = document.history;
  // Only a typing run is held open between commands.
  const bool typingRun = capturing_ && groupOpen_ && !groupByMacro_ && !h.stepOpen;
  const std::int64_t from = h.done;
  std::vector<std::uint8_t> runOld;
  if (typingRun) runOld = oldBytes_;
  EndGroup(document, screen);
  provisional_ = typingRun && !h.stepOpen && h.done == h.end && h.end > from;
  if (!provisional_) return;
  provisionalFrom_ = from;
  provisionalTo_ = h.end;
  oldBytes_ = std::move(runOld);
}

// A key that goes on with the typing run CloseStep made a step: the step
// comes out of the history and the run gathers on from the lines it read
// first, as though the step had never been written.
bool UndoRecorder::ResumeTypingRun(Document& document, ChangeReach reach, bool macroPlaying) {
  if (!provisional_) return false;
  provisional_ = false;
  const History& h = document.history;
  const bool goesOn = reach == ChangeReach::kTyping && !macroPlaying &&
                      document.edit.lineNumber == typingLine_ && !h.stepOpen &&
                      h.done == provisionalTo_ && h.end == provisionalTo_;
  if (!goesOn || !CutHistoryTo(document, provisionalFrom_)) {
    oldBytes_.clear();
    return false;
  }
  groupOpen_ = true;
  groupByMacro_ = false;
  capturing_ = true;
  return true;
}

void UndoRecorder::LinesChanging(Document& document, std::uint32_t count) {
  if (!reporting_ || reportFailed_) return;
  const LineNumber line = document.edit.lineNumber;
  reportOpen_ = count > 0 &&
                ReadLines(document, line, static_cast<LineNumber>(line + count - 1), reportedOld_,
                          reportedCount_, Reach::kInMemory) &&
                reportedCount_ == count;
  reportedFirst_ = line;
  if (!reportOpen_) {
    reportFailed_ = true;
    Fail(document);
  }
}

void UndoRecorder::LinesChanged(Document& document, std::uint32_t count) {
  if (!reporting_ || reportFailed_ || !reportOpen_) return;
  reportOpen_ = false;
  const LineNumber line = document.edit.lineNumber;
  LineChange change;
  change.first = reportedFirst_;
  change.oldCount = reportedCount_;
  change.oldBytes = std::move(reportedOld_);
  reportedOld_.clear();
  if (line != reportedFirst_ || count == 0 ||
      !ReadLines(document, line, static_cast<LineNumber>(line + count - 1), change.newBytes,
                 change.newCount, Reach::kInMemory) ||
      change.newCount != count ||
      (!document.history.stepOpen && !BeginHistoryStep(document, before_)) ||
      !AppendHistoryChange(document, change)) {
    reportFailed_ = true;
    Fail(document);
    return;
  }
  ++reportsMade_;
}

void UndoRecorder::BeforeCommand(Document& document, Screen& screen, ChangeReach reach,
                                 bool macroPlaying) {
  EditState& e = document.edit;
  const bool continuesTyping =
      capturing_ && reach == ChangeReach::kTyping && e.lineNumber == typingLine_;
  if (continuesTyping) return;
  // A command that left no AfterCommand (refused for want of memory) leaves
  // nothing to follow.
  if (bulk_.erase) FinishBulkErase(document);
  bulk_.insertion = false;
  if (ResumeTypingRun(document, reach, macroPlaying)) return;
  FinishCapture(document, screen);
  if (groupOpen_ && !(groupByMacro_ && macroPlaying)) EndGroup(document, screen);
  if (reach == ChangeReach::kNone || reach == ChangeReach::kUndo || reach == ChangeReach::kRedo) {
    return;
  }
  if (!groupOpen_) {
    groupOpen_ = true;
    groupByMacro_ = macroPlaying;
    before_ = CurrentView(document);
  }
  // The command tells of its changes itself; one it makes untold drops the
  // history.
  if (reach == ChangeReach::kReported) {
    reporting_ = true;
    reportFailed_ = reportOpen_ = false;
    reportsMade_ = 0;
    changedBefore_ = e.textChanged;
    e.textChanged = false;
    return;
  }
  if (reach == ChangeReach::kInsert) NoteInsertion(document, screen, bulk_);
  // A command whose lines cannot be read (too many, too far) runs without
  // the history following it, as the commands it does not follow yet; but
  // an erase keeps aside the files that held what it takes.
  if (reach == ChangeReach::kUnfollowed || !StartCapture(document, reach)) {
    if (BulkEraseOf(reach) && BeginBulkErase(document, screen, *BulkEraseOf(reach), bulk_)) return;
    unfollowed_ = true;
    changedBefore_ = e.textChanged;
    e.textChanged = false;
  }
}

void UndoRecorder::AfterCommand(Document& document, Screen& screen, ChangeReach reach,
                                bool macroPlaying) {
  EditState& e = document.edit;
  if (bulk_.erase) FinishBulkErase(document);
  if (unfollowed_) {
    unfollowed_ = false;
    if (e.textChanged) {
      const std::optional<BulkChange> inserted = InsertionMade(document, bulk_);
      if (!inserted || !WriteBulk(document, *inserted)) Fail(document);
    }
    bulk_.insertion = false;
    e.textChanged = e.textChanged || changedBefore_;
  }
  if (reporting_) {
    reporting_ = false;
    reportedOld_.clear();
    if (e.textChanged && reportsMade_ == 0 && !reportFailed_) Fail(document);
    e.textChanged = e.textChanged || changedBefore_;
  }
  if (reach != ChangeReach::kTyping) FinishCapture(document, screen);
  if (groupOpen_ && !capturing_ && !macroPlaying) EndGroup(document, screen);
  // A text as saved (or loaded) is where the history now stands.
  if (!e.textChanged) document.history.savedAt = document.history.done;
}

}  // namespace zek
