#include "edit/undo_bulk.h"

#include <algorithm>
#include <span>
#include <vector>

#include "edit/erase.h"
#include "edit/open_line.h"
#include "text/bulk_move.h"
#include "text/document.h"
#include "text/kept_files.h"
#include "text/line_counts.h"
#include "text/line_store.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/unread_text.h"
#include "text/window_text.h"

namespace zek {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The text-stream bytes of the whole text: the before file, the window, the
// unread after text.
std::uint64_t TextStreamBytes(Document& document) {
  return static_cast<std::uint64_t>(document.temp.beforeLength) +
         GatherWindowText(document).bytes.size() + document.lines.after.bytes();
}

// The cursor on byte `column` of line `line`, the line whole in memory;
// false when the text has no such line or the line no such byte.
bool CursorTo(Document& document, LineNumber line, Offset column) {
  EditState& e = document.edit;
  if (!BringLineIn(document, line) || e.lineNumber != line || CurrentLineIsCut(document)) {
    return false;
  }
  const Offset end = static_cast<Offset>(document.text.recordEnd(e.curLine) - e.curLine);
  if (column < kTextStart || column > end) return false;
  e.curCol = column;
  return true;
}

// Bytes written at `at` of `file`; on a refusal the file is cut back there.
bool WriteOrCutBack(Document& document, FileHandle file, std::int64_t at, Bytes bytes) {
  if (WriteAt(document.files, file, at, bytes.data(), bytes.size())) return true;
  if (!document.files.Truncate(file, at)) Fatal(document, temp_message::kCantWrite);
  return false;
}

std::vector<std::uint8_t> Joined(Bytes first, Bytes second) {
  std::vector<std::uint8_t> out;
  out.reserve(first.size() + second.size());
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

bool TextBeforeWindow(const Document& document) { return document.temp.beforeLength > 0; }

// F4 undone: the text ends at the cut, with at most the empty line the erase
// left after a line end; the window's part comes back after the cut and the
// after file kept aside becomes the after file again.
bool UndoEraseToEnd(Document& document, const BulkChange& change, std::int64_t record) {
  EditState& e = document.edit;
  TextSegment& text = document.text;
  KeptFile* kept = FindKept(document, record, KeptRole::kAfter);
  if (kept == nullptr || !CursorTo(document, change.line, change.column)) return false;
  {
    LineWalker walk(document, e.curLine);
    for (int n = 0; n < 2 && text.nextLink(walk.line()) != kNoNext; ++n) {
      if (!walk.Next()) break;
    }
  }
  const Offset line = e.curLine;
  const bool onRecordEnd = text.byte(static_cast<Offset>(line + change.column)) == kRecordEnd;
  const auto cutColumn = static_cast<Offset>(change.column + (onRecordEnd ? 0 : 1));
  const WindowText window = GatherWindowText(document, line, cutColumn);
  const Bytes rest = Bytes(window.bytes).subspan(window.cut);
  if (!window.endsText || document.lines.after.bytes() != 0 || rest.size() > 1 ||
      (rest.size() == 1 && rest[0] != kRecordEnd)) {
    return false;
  }
  std::vector<std::uint8_t> part;
  if (!ReadKeptWindow(document, *kept, part)) return false;
  const std::vector<std::uint8_t> stream = Joined(Bytes(window.bytes).first(window.cut), part);
  const std::size_t overflow = WindowOverflow(stream);
  const Bytes front = Bytes(stream).first(overflow);
  if (!WriteOrCutBack(document, document.temp.before(), document.temp.beforeLength, front)) {
    return false;
  }
  document.temp.beforeLength += static_cast<std::int64_t>(overflow);
  document.lines.before.AppendText(front);
  const bool endsText = kept->windowEndsText;
  ReturnKeptFile(document, *kept);
  LayWindowText(document, Bytes(stream).subspan(overflow), TextBeforeWindow(document), endsText,
                window.recordStart >= overflow ? window.recordStart - overflow : 0);
  return true;
}

// CTRL F4 undone: the text begins at the cut; the window's part comes back
// in front of it and the before file kept aside is the before file again.
bool UndoEraseFromTop(Document& document, std::int64_t record) {
  KeptFile* kept = FindKept(document, record, KeptRole::kBefore);
  if (kept == nullptr || !BringLineIn(document, 1) || document.temp.beforeLength != 0) return false;
  const WindowText window = GatherWindowText(document);
  std::vector<std::uint8_t> part;
  if (!ReadKeptWindow(document, *kept, part)) return false;
  const std::vector<std::uint8_t> stream = Joined(part, window.bytes);
  const std::size_t overflow = WindowOverflow(stream);
  // The kept file holds the window's part after its text already; what the
  // window cannot take beyond it follows it there.
  if (overflow > part.size() &&
      !WriteOrCutBack(document, kept->handle, kept->windowAt + kept->windowLength,
                      Bytes(stream).subspan(part.size(), overflow - part.size()))) {
    return false;
  }
  // The cursor's line begins after the window's part's last line end.
  const auto lastEnd = std::find(part.rbegin(), part.rend(), kRecordEnd);
  const std::size_t lineStart = static_cast<std::size_t>(part.rend() - lastEnd);
  ReturnKeptFile(document, *kept, static_cast<std::int64_t>(overflow));
  document.lines.before.AppendText(Bytes(stream).first(overflow));
  LayWindowText(document, Bytes(stream).subspan(overflow), TextBeforeWindow(document),
                window.endsText, lineStart >= overflow ? lineStart - overflow : 0);
  return true;
}

// SHIFT F4 undone: the empty text gives way to the kept files and the
// window as it was.
bool UndoEraseAll(Document& document, std::int64_t record) {
  const TextSegment& text = document.text;
  KeptFile* before = FindKept(document, record, KeptRole::kBefore);
  KeptFile* after = FindKept(document, record, KeptRole::kAfter);
  if (before == nullptr || after == nullptr || !BringLineIn(document, 1)) return false;
  const Offset only = document.edit.curLine;
  if (text.prevLink(only) != kNoPrev || text.nextLink(only) != kNoNext ||
      text.textLength(only) != 0 || text.hasLineEndMark(only) || document.temp.beforeLength != 0 ||
      document.lines.after.bytes() != 0) {
    return false;
  }
  // The window's part through the swap segment, which is there already.
  SwapLease swap(document);
  const std::size_t size = ReadKeptWindowInto(document, *before, swap.bytes());
  if (size == kNoWindowPart) return false;
  const Bytes part(swap.data(), size);
  const std::size_t overflow = WindowOverflow(part);
  const bool endsText = before->windowEndsText;
  ReturnKeptFile(document, *before, static_cast<std::int64_t>(overflow));
  document.lines.before.AppendText(part.first(overflow));
  ReturnKeptFile(document, *after);
  LayWindowText(document, part.subspan(overflow), TextBeforeWindow(document), endsText, 0);
  return true;
}

// The erase made again, keeping aside what it takes for the record.
bool RedoErase(Document& document, const BulkChange& change, std::int64_t record) {
  if (change.kind != BulkKind::kEraseAll && !CursorTo(document, change.line, change.column)) {
    return false;
  }
  document.kept.keepWanted = true;
  switch (change.kind) {
    case BulkKind::kEraseToEnd: EraseTextToEnd(document); break;
    case BulkKind::kEraseFromTop: EraseTextFromTop(document); break;
    default: EraseTextAll(document); break;
  }
  document.kept.keepWanted = false;
  // A file that could not be kept leaves this step one undo cannot take.
  FileKeptUnder(document, record);
  return true;
}

// An insertion undone: its text, from the insertion point on, goes out of
// the window and of the after file's front, into a kept file for redo.
bool UndoInsertion(Document& document, const BulkChange& change, std::int64_t record) {
  if (!CursorTo(document, change.line, change.column)) return false;
  const WindowText window = GatherWindowText(document, document.edit.curLine, change.column);
  const std::size_t held = window.bytes.size() - window.cut;
  const bool inWindow = change.bytes <= held;
  const Bytes taken =
      Bytes(window.bytes)
          .subspan(window.cut, inWindow ? static_cast<std::size_t>(change.bytes) : held);
  const std::uint64_t takenEnds = CountLineEnds(taken);
  if (takenEnds > change.lineEnds || (!inWindow && window.endsText)) return false;
  const auto afterBytes = static_cast<std::int64_t>(change.bytes - taken.size());
  if (!KeepInsertedText(document, record, taken, afterBytes, change.lineEnds - takenEnds)) {
    return false;
  }
  const Bytes kept = Bytes(window.bytes).first(window.cut);
  const Bytes rest = inWindow ? Bytes(window.bytes).subspan(window.cut + taken.size()) : Bytes();
  const std::vector<std::uint8_t> stream = Joined(kept, rest);
  LayWindowText(document, stream, TextBeforeWindow(document), inWindow && window.endsText,
                window.recordStart);
  return true;
}

// Redone: the kept text goes in again at the insertion point, in front of
// the after file's unread text; the window ends at the insertion point.
bool RedoInsertion(Document& document, const BulkChange& change, std::int64_t record) {
  KeptFile* kept = FindKept(document, record, KeptRole::kInserted);
  if (kept == nullptr || !CursorTo(document, change.line, change.column)) return false;
  const WindowText window = GatherWindowText(document, document.edit.curLine, change.column);
  if (!PutInsertedTextBack(document, *kept, Bytes(window.bytes).subspan(window.cut),
                           window.endsText)) {
    return false;
  }
  LayWindowText(document, Bytes(window.bytes).first(window.cut), TextBeforeWindow(document), false,
                window.recordStart);
  return true;
}

}  // namespace

bool BeginBulkErase(Document& document, Screen& screen, BulkKind kind, BulkCapture& capture) {
  if (document.history.broken || !document.lines.trusted() || document.temp.stem.empty()) {
    return false;
  }
  EditState& e = document.edit;
  // The erases that take the after file keep it aside whole: the rest of an
  // opened file still unread must be in it first.
  if (kind != BulkKind::kEraseFromTop) BringAllUnreadIn(document);
  if (UnreadPending(document) && kind != BulkKind::kEraseFromTop) return false;
  if (e.lineOpen) CloseLine(document, screen);
  capture.erase = true;
  capture.change = BulkChange{kind, e.lineNumber, e.curCol, 0, 0};
  document.kept.keepWanted = true;
  return true;
}

void NoteInsertion(Document& document, Screen& screen, BulkCapture& capture) {
  EditState& e = document.edit;
  if (document.history.broken || !document.lines.trusted()) return;
  if (e.lineOpen) CloseLine(document, screen);
  // The insertion is measured by the whole text's size and line ends before
  // and after it, which are known once the opened file is all read.
  BringAllUnreadIn(document);
  std::uint64_t ends = 0;
  if (!CountedLineEnds(document, ends)) return;
  capture.insertion = true;
  capture.change = BulkChange{BulkKind::kInsert, e.lineNumber, e.curCol, 0, 0};
  capture.bytesBefore = TextStreamBytes(document);
  capture.lineEndsBefore = ends;
}

std::optional<BulkChange> InsertionMade(Document& document, const BulkCapture& capture) {
  std::uint64_t ends = 0;
  if (!capture.insertion || document.edit.lineOpen || !CountedLineEnds(document, ends)) {
    return std::nullopt;
  }
  const std::uint64_t bytes = TextStreamBytes(document);
  if (bytes <= capture.bytesBefore || ends < capture.lineEndsBefore) return std::nullopt;
  BulkChange change = capture.change;
  change.bytes = bytes - capture.bytesBefore;
  change.lineEnds = ends - capture.lineEndsBefore;
  return change;
}

bool ApplyBulk(Document& document, const BulkChange& change, std::int64_t record, bool forward) {
  if (!document.lines.trusted()) return false;
  if (document.edit.lineOpen) document.host->CloseOpenLine();
  if (change.kind == BulkKind::kInsert) {
    return forward ? RedoInsertion(document, change, record)
                   : UndoInsertion(document, change, record);
  }
  if (forward) return RedoErase(document, change, record);
  switch (change.kind) {
    case BulkKind::kEraseToEnd: return UndoEraseToEnd(document, change, record);
    case BulkKind::kEraseFromTop: return UndoEraseFromTop(document, record);
    default: return UndoEraseAll(document, record);
  }
}

bool StepCanBeTaken(Document& document, std::int64_t position, bool forward) {
  const HistoryRecord closes = forward ? HistoryRecord::kStepEnd : HistoryRecord::kStepBegin;
  std::optional<HistoryEntry> entry =
      forward ? HistoryEntryAt(document, position) : HistoryEntryBefore(document, position);
  // Each record read moves on by its length, so the walk ends.
  while (entry) {
    std::int64_t at = forward ? entry->stop : entry->start;
    entry = forward ? HistoryEntryAt(document, at) : HistoryEntryBefore(document, at);
    if (!entry || entry->kind == closes) return true;
    if (entry->kind != HistoryRecord::kBulk) continue;
    const BulkChange& c = entry->bulk;
    const std::int64_t record = entry->start;
    if (forward) {
      if (c.kind == BulkKind::kInsert && !FindKept(document, record, KeptRole::kInserted)) {
        return false;
      }
      continue;
    }
    const bool needsBefore = c.kind == BulkKind::kEraseFromTop || c.kind == BulkKind::kEraseAll;
    const bool needsAfter = c.kind == BulkKind::kEraseToEnd || c.kind == BulkKind::kEraseAll;
    if ((needsBefore && !FindKept(document, record, KeptRole::kBefore)) ||
        (needsAfter && !FindKept(document, record, KeptRole::kAfter))) {
      return false;
    }
  }
  return true;
}

}  // namespace zek
