#include "search/replace_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key_code.h"
#include "edit/open_line.h"
#include "text/change_watch.h"
#include "text/document.h"
#include "text/file_form.h"
#include "text/line_walker.h"
#include "text/paging.h"
#include "text/stored_chars.h"

namespace zek {
namespace {

Offset At(Offset record, std::size_t position) { return static_cast<Offset>(record + position); }
Offset LineEndPos(const TextSegment& text, Offset line) {
  return static_cast<Offset>(text.lineEnd(line) - line);
}

// Where the characters end: the number of line ends they cover and the
// position in the last line they reach. The lines are brought in on the
// way; the last one whole.
struct Reach {
  std::size_t joins = 0;
  Offset endPos = kTextStart;
};

std::optional<Reach> Measure(Document& document, std::uint32_t length) {
  const TextSegment& text = document.text;
  LineWalker walk(document, document.edit.curLine);
  Reach reach;
  Offset at = document.edit.curCol;
  std::uint32_t left = length;
  for (;;) {
    const Offset line = walk.line();
    const Offset lineEnd = LineEndPos(text, line);
    const std::uint32_t inLine = lineEnd > at ? lineEnd - at : 0;
    if (left <= inLine) {
      reach.endPos = static_cast<Offset>(at + left);
      break;
    }
    left -= inLine;
    if (!text.hasLineEndMark(line)) {
      // The end of the text: nothing follows it to join.
      reach.endPos = lineEnd;
      break;
    }
    --left;
    if (!walk.Next()) return std::nullopt;
    ++reach.joins;
    at = kTextStart;
    if (left == 0) break;
  }
  if (!walk.BringWhole()) return std::nullopt;
  return reach;
}

// The records from the cursor's line on, `joins` further lines, all in
// memory; empty when one is not.
std::vector<Offset> LinesInMemory(const Document& document, std::size_t joins) {
  const TextSegment& text = document.text;
  std::vector<Offset> lines{document.edit.curLine};
  while (lines.size() <= joins) {
    const Offset next = text.nextLink(lines.back());
    if (!IsNextRecord(next)) return {};
    lines.push_back(next);
  }
  return lines;
}

// Room at the top for the new record, moving out the text before the
// cursor's line first: the lines after it may be joined.
bool MakeRoomFor(Document& document, std::size_t need) {
  if (FitsAtTop(document, need)) return true;
  RecordsChanged(document);
  CompactText(document);
  while (!FitsAtTop(document, need)) {
    std::size_t moved = 0;
    if (SpillableBefore(document) > 0) {
      moved = SpillBefore(document);
    } else if (SpillableAfter(document) > 0) {
      moved = SpillAfter(document);
    }
    if (moved == 0) return false;
  }
  return true;
}

}  // namespace

ReplaceOutcome ReplaceAtCursor(Document& document, std::uint32_t length,
                               std::span<const std::uint8_t> replacement) {
  TextSegment& text = document.text;
  EditState& e = document.edit;
  if (CurrentLineIsCut(document)) return ReplaceOutcome::kTooLong;
  const std::optional<Reach> reach = Measure(document, length);
  if (!reach) return ReplaceOutcome::kTooLong;
  std::vector<Offset> lines = LinesInMemory(document, reach->joins);
  if (lines.empty()) return ReplaceOutcome::kTooLong;

  const Offset first = lines.front();
  const Offset last = lines.back();
  const Offset column = e.curCol;
  std::vector<std::uint8_t> prefix;
  for (Offset p = kTextStart; p < column; ++p) prefix.push_back(text.byte(At(first, p)));
  std::vector<std::uint8_t> suffix;
  const Offset lastEnd = LineEndPos(text, last);
  for (Offset p = reach->endPos; p < lastEnd; ++p) suffix.push_back(text.byte(At(last, p)));
  const bool hasMark = text.hasLineEndMark(last);

  std::vector<std::uint8_t> joined = prefix;
  joined.insert(joined.end(), replacement.begin(), replacement.end());
  joined.insert(joined.end(), suffix.begin(), suffix.end());
  const std::size_t need = kTextStart + joined.size() + (hasMark ? 2 : 1);
  if (!FitsAtTop(document, need)) {
    if (!MakeRoomFor(document, need)) return ReplaceOutcome::kTooLong;
    lines = LinesInMemory(document, reach->joins);
    if (lines.empty()) return ReplaceOutcome::kTooLong;
  }

  // The history keeps the lines as they are and as they become.
  ChangeWatch* const watch = document.changeWatch;
  if (watch != nullptr) watch->LinesChanging(document, static_cast<std::uint32_t>(lines.size()));

  // The new record, linked in place of the lines it replaces; they stay
  // behind as dead space until compaction.
  const Offset record = e.bufTop;
  const Offset prev = text.prevLink(lines.front());
  const Offset next = text.nextLink(lines.back());
  text.setPrevLink(record, prev);
  text.setNextLink(record, next);
  Offset at = At(record, kTextStart);
  for (const std::uint8_t b : joined) text.setByte(at++, b);
  const Offset newLineEnd = static_cast<Offset>(at - record);
  if (hasMark) text.setByte(at++, kLineEndMark);
  text.setByte(at++, kRecordEnd);
  if (IsPrevRecord(prev)) text.setNextLink(prev, record);
  if (IsNextRecord(next)) text.setPrevLink(next, record);
  e.bufTop = at;
  RecordsChanged(document);
  e.textChanged = true;

  const auto afterReplacement =
      static_cast<Offset>(kTextStart + prefix.size() + replacement.size());
  const auto onLines = [&](Offset line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  BlockMarks& b = document.block;
  if (onLines(b.blockBeginLine)) {
    // On the cursor's line the begin mark keeps its column; on a line
    // joined to it, it keeps its character, or goes behind the replacement
    // when its character was replaced.
    Offset col = b.blockBeginCol;
    if (b.blockBeginLine != lines.front()) {
      col = b.blockBeginLine == lines.back() && col >= reach->endPos
                ? static_cast<Offset>(afterReplacement + (col - reach->endPos))
                : afterReplacement;
    }
    b.blockBeginLine = record;
    b.blockBeginCol = std::min(col, newLineEnd);
  }
  if (onLines(b.blockEndLine)) {
    b.blockEndLine = record;
    b.blockEndCol = newLineEnd;
  }
  // A replacement that ends with a base the text after it puts a mark on,
  // or a mark after nothing it can join: the cursor goes on to the end of
  // the character.
  const std::string_view newLine(reinterpret_cast<const char*>(joined.data()), joined.size());
  const std::size_t after = afterReplacement - kTextStart;
  const ByteMode mode = TextByteMode(document);
  e.curLine = record;
  e.curCol = IsStoredBoundary(newLine, after, mode)
                 ? afterReplacement
                 : static_cast<Offset>(kTextStart + NextStoredBoundary(newLine, after, mode));
  if (watch != nullptr) watch->LinesChanged(document, 1);
  return ReplaceOutcome::kReplaced;
}

}  // namespace zek
