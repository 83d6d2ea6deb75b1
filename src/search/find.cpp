#include "search/find.h"

#include <algorithm>

#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "editor/editor.h"
#include "search/search_state.h"
#include "search/text_pieces.h"
#include "text/bulk_move.h"
#include "text/line_walker.h"

namespace zek {
namespace {

constexpr char kSearching[] = "\x1b[1m\x1b[5mSearching. . .\x1b[0m$";

// The found line's row: one more than the lines above it, at most this many.
constexpr int kLinesAboveMatch = 11;
constexpr int kViewWidth = 80;
constexpr int kViewStep = 30;

Offset PositionOf(std::uint64_t column) {
  return static_cast<Offset>(std::min<std::uint64_t>(kTextStart + column - 1, 0xFFFF));
}

std::optional<FoundText> LocateForward(Editor& editor, const SearchQuery& query,
                                       BreakWatch* watch) {
  const EditState& e = editor.edit;
  const TextSegment& text = editor.text;
  const std::uint64_t cursor = e.curCol - kTextStart;
  std::uint64_t first = cursor + 1;
  // On the last character of the text, a plain search begins at the cursor.
  if (query.kind == SearchQuery::Kind::kPlain && text.byte(e.curLine + e.curCol) != kRecordEnd &&
      text.byte(static_cast<Offset>(e.curLine + e.curCol + 1)) == kRecordEnd &&
      !text.hasLineEndMark(e.curLine) && text.nextLink(e.curLine) == kNoNext) {
    first = cursor;
  }
  StreamScan scan(query, StreamScan::Goal::kFirst, first);
  scan.WatchForBreak(watch);
  FeedFrom(editor, e.curLine, scan);
  scan.Finish();
  if (!scan.match()) return std::nullopt;
  const StreamMatch& m = *scan.match();
  return FoundText{static_cast<LineNumber>(e.lineNumber + m.lineEnds), m.column, m.chars};
}

// Line by line back through memory, the rightmost match of a line first;
// then the before file with the window's first line, which may begin there.
std::optional<FoundText> LocateBackward(Editor& editor, const SearchQuery& query,
                                        BreakWatch* watch) {
  const EditState& e = editor.edit;
  const TextSegment& text = editor.text;
  Offset line = e.curLine;
  LineNumber number = e.lineNumber;
  std::uint64_t end = e.curCol - kTextStart;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const Offset prev = text.prevLink(line);
    if (prev == kPrevPagedOut) break;
    StreamScan scan(query, StreamScan::Goal::kLast, 0, end);
    scan.WatchForBreak(watch);
    FeedFrom(editor, line, scan);
    scan.Finish();
    if (scan.stopped()) return std::nullopt;
    if (scan.match()) return FoundText{number, scan.match()->column, scan.match()->chars};
    if (!IsPrevRecord(prev)) return std::nullopt;
    line = prev;
    --number;
    end = RecordStream(editor, line).size();
  }
  if (text.prevLink(line) != kPrevPagedOut) return std::nullopt;
  const auto before = static_cast<std::uint64_t>(editor.temp.beforeLength);
  StreamScan scan(query, StreamScan::Goal::kLast, 0, before + end);
  scan.WatchForBreak(watch);
  FindInBeforeFile(editor, scan);
  // A before file that could not be read whole is not searched.
  if (scan.fed() != before) return std::nullopt;
  if (!scan.decided()) FeedFrom(editor, line, scan);
  scan.Finish();
  if (!scan.match()) return std::nullopt;
  const StreamMatch& m = *scan.match();
  return FoundText{static_cast<LineNumber>(1 + m.lineEnds), m.column, m.chars};
}

FindOutcome RunSearch(Editor& editor, const SearchQuery& query, bool backward, BreakWatch& watch) {
  Console& c = editor.console;
  SearchState& s = editor.search;
  const bool wild = query.kind == SearchQuery::Kind::kWild;
  s.searchMode = wild ? 1 : 0;
  OpenMessageArea(editor);
  c.PutString(kSearching);
  // A scan through a large text takes a while: the message is seen at once.
  c.Flush();
  s.searchLine = editor.edit.lineNumber;

  const std::optional<FoundText> found = LocateMatch(editor, query, backward, &watch);
  if (found) {
    const bool reached = BringMatchLineIn(editor, found->line, found->column);
    s.searchLine = editor.edit.lineNumber;
    s.matchLength = found->chars;
    if (s.helpShown) {
      c.MoveCursor(22, 80);
      c.PutString(vt::kEraseToCursor);
      c.MoveCursor(24, 37);
    }
    ShowMatch(editor);
    CloseMessageArea(editor, editor);
    PlaceCursor(editor, editor);
    s.helpShown = false;
    return reached ? FindOutcome::kFound : FindOutcome::kNotFound;
  }
  CloseMessageArea(editor, editor);
  if (s.helpShown) {
    c.MoveCursor(22, 80);
    c.PutString(vt::kEraseToCursor);
    Redisplay(editor, editor);
  }
  PlaceCursor(editor, editor);
  s.helpShown = false;
  return watch.broken() ? FindOutcome::kStopped : FindOutcome::kNotFound;
}

}  // namespace

SearchQuery PlainQuery(const SearchState& search) {
  return {SearchQuery::Kind::kPlain, {search.findText.data(), SearchLength(search.findText)}};
}

SearchQuery WildQuery(const SearchState& search) {
  return {SearchQuery::Kind::kWild, {search.pattern.data(), SearchLength(search.pattern)}};
}

std::optional<FoundText> LocateMatch(Editor& editor, const SearchQuery& query, bool backward,
                                     BreakWatch* watch) {
  if (query.bytes.empty()) return std::nullopt;
  return backward ? LocateBackward(editor, query, watch) : LocateForward(editor, query, watch);
}

// The match's line comes in as any far line does: walked to when near, else
// moved to in bulk through the temporary files.
bool BringMatchLineIn(Editor& editor, LineNumber line, std::uint64_t column) {
  EditState& e = editor.edit;
  BringLineIn(editor, line);
  LineWalker whole(editor, e.curLine);
  whole.BringWhole();
  const Offset lineEnd = static_cast<Offset>(editor.text.lineEnd(e.curLine) - e.curLine);
  e.curCol = std::min(PositionOf(column), lineEnd);
  return e.lineNumber == line;
}

void ShowMatch(Editor& editor) {
  EditState& e = editor.edit;
  e.wantCol = 0;
  {
    LineWalker up(editor, e.curLine);
    int above = 0;
    while (above < kLinesAboveMatch && up.Prev()) ++above;
    e.cursorRow = static_cast<std::uint16_t>(1 + above);
  }
  // The view 1 + 30k, the smallest k that shows the match's column.
  const int column = e.curCol - 3;
  int view = 1;
  while (column > view - 1 + kViewWidth) view += kViewStep;
  e.hOffset = static_cast<std::uint16_t>(view);
  Redisplay(editor, editor);
}

FindOutcome DoFind(Editor& editor, BreakWatch& watch) {
  return RunSearch(editor, PlainQuery(editor.search), editor.search.findBackward, watch);
}

FindOutcome DoWildFind(Editor& editor, BreakWatch& watch) {
  return RunSearch(editor, WildQuery(editor.search), editor.search.wildBackward, watch);
}

}  // namespace zek
