#include "search/find.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/break_watch.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "search/search_state.h"
#include "search/text_pieces.h"
#include "text/bulk_move.h"
#include "text/document.h"
#include "text/line_walker.h"
#include "text/store_escapes.h"
#include "text/stored_chars.h"

namespace zek {
namespace {

constexpr char kSearching[] = "\x1b[1m\x1b[5mSearching. . .\x1b[0m$";

Offset PositionOf(std::uint64_t column) {
  return static_cast<Offset>(std::min<std::uint64_t>(kTextStart + column - 1, 0xFFFF));
}

std::optional<FoundText> LocateForward(Document& document, const SearchQuery& query,
                                       BreakWatch* watch) {
  const EditState& e = document.edit;
  const TextSegment& text = document.text;
  const std::uint64_t cursor = e.curCol - kTextStart;
  std::uint64_t first = cursor + 1;
  // On the last character of the text, a plain search begins at the cursor.
  if (query.kind == SearchQuery::Kind::kPlain && !text.hasLineEndMark(e.curLine) &&
      text.nextLink(e.curLine) == kNoNext) {
    const std::string line = LineText(text, e.curLine);
    if (cursor < line.size() && NextStoredBoundary(line, cursor, query.mode) == line.size()) {
      first = cursor;
    }
  }
  StreamScan scan(query, StreamScan::Goal::kFirst, first);
  scan.WatchForBreak(watch);
  FeedFrom(document, e.curLine, scan);
  scan.Finish();
  if (!scan.match()) return std::nullopt;
  const StreamMatch& m = *scan.match();
  return FoundText{static_cast<LineNumber>(e.lineNumber + m.lineEnds), m.column, m.chars, m.length};
}

// Line by line back through memory, the rightmost match of a line first;
// then the before file with the window's first line, which may begin there.
std::optional<FoundText> LocateBackward(Document& document, const SearchQuery& query,
                                        BreakWatch* watch) {
  const EditState& e = document.edit;
  const TextSegment& text = document.text;
  Offset line = e.curLine;
  LineNumber number = e.lineNumber;
  std::uint64_t end = e.curCol - kTextStart;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    const Offset prev = text.prevLink(line);
    if (prev == kPrevPagedOut) break;
    StreamScan scan(query, StreamScan::Goal::kLast, 0, end);
    scan.WatchForBreak(watch);
    FeedFrom(document, line, scan);
    scan.Finish();
    if (scan.stopped()) return std::nullopt;
    if (scan.match()) {
      const StreamMatch& m = *scan.match();
      return FoundText{number, m.column, m.chars, m.length};
    }
    if (!IsPrevRecord(prev)) return std::nullopt;
    line = prev;
    --number;
    end = RecordStream(document, line).size();
  }
  if (text.prevLink(line) != kPrevPagedOut) return std::nullopt;
  const auto before = static_cast<std::uint64_t>(document.temp.beforeLength);
  StreamScan scan(query, StreamScan::Goal::kLast, 0, before + end);
  scan.WatchForBreak(watch);
  FindInBeforeFile(document, scan);
  // A before file that could not be read whole is not searched.
  if (scan.fed() != before) return std::nullopt;
  if (!scan.decided()) FeedFrom(document, line, scan);
  scan.Finish();
  if (!scan.match()) return std::nullopt;
  const StreamMatch& m = *scan.match();
  return FoundText{static_cast<LineNumber>(1 + m.lineEnds), m.column, m.chars, m.length};
}

FindOutcome RunSearch(Document& document, Screen& screen, SearchState& search,
                      const SearchQuery& query, bool backward, BreakWatch& watch) {
  Console& c = screen.console;
  SearchState& s = search;
  const bool wild = query.kind == SearchQuery::Kind::kWild;
  s.searchMode = wild ? 1 : 0;
  OpenMessageArea(screen);
  c.PutString(kSearching);
  // A scan through a large text takes a while: the message is seen at once.
  c.Flush();
  s.searchLine = document.edit.lineNumber;

  const std::optional<FoundText> found = LocateMatch(document, query, backward, &watch);
  if (found) {
    const bool reached = BringMatchLineIn(document, found->line, found->column);
    s.searchLine = document.edit.lineNumber;
    s.matchLength = found->length;
    if (s.helpShown) {
      c.MoveCursor(screen.textRows(), screen.textColumns());
      c.PutString(vt::kEraseToCursor);
      c.MoveCursor(screen.statusRow(), 37);
    }
    ShowMatch(document, screen);
    CloseMessageArea(document, screen);
    PlaceCursor(document, screen);
    s.helpShown = false;
    return reached ? FindOutcome::kFound : FindOutcome::kNotFound;
  }
  CloseMessageArea(document, screen);
  if (s.helpShown) {
    c.MoveCursor(screen.textRows(), screen.textColumns());
    c.PutString(vt::kEraseToCursor);
    Redisplay(document, screen);
  }
  PlaceCursor(document, screen);
  s.helpShown = false;
  return watch.broken() ? FindOutcome::kStopped : FindOutcome::kNotFound;
}

}  // namespace

SearchQuery PlainQuery(const SearchState& search, ByteMode mode) {
  // The string as typed, its bytes as the text's own; the text holds them
  // in the store's form.
  const std::string_view typed(reinterpret_cast<const char*>(search.findText.data()),
                               SearchLength(search.findText));
  const std::string stored = EscapeForStore(typed);
  return {SearchQuery::Kind::kPlain, {stored.begin(), stored.end()}, mode};
}

SearchQuery WildQuery(const SearchState& search, ByteMode mode) {
  const std::uint8_t* pattern = search.pattern.data();
  return {SearchQuery::Kind::kWild, {pattern, pattern + SearchLength(search.pattern)}, mode};
}

std::optional<FoundText> LocateMatch(Document& document, const SearchQuery& query, bool backward,
                                     BreakWatch* watch) {
  if (query.bytes.empty()) return std::nullopt;
  return backward ? LocateBackward(document, query, watch) : LocateForward(document, query, watch);
}

// The match's line comes in as any far line does: walked to when near, else
// moved to in bulk through the temporary files.
bool BringMatchLineIn(Document& document, LineNumber line, std::uint64_t column) {
  EditState& e = document.edit;
  BringLineIn(document, line);
  LineWalker whole(document, e.curLine);
  whole.BringWhole();
  const Offset lineEnd = static_cast<Offset>(document.text.lineEnd(e.curLine) - e.curLine);
  e.curCol = std::min(PositionOf(column), lineEnd);
  return e.lineNumber == line;
}

void ShowMatch(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  {
    LineWalker up(document, e.curLine);
    // The found line's row: one more than the lines above it, at most the
    // middle row (12 of 22).
    const int linesAbove = screen.middleRow() - 1;
    int above = 0;
    while (above < linesAbove && up.Prev()) ++above;
    e.cursorRow = static_cast<std::uint16_t>(1 + above);
  }
  // The view 1 + 30k, the smallest k that shows the match's column.
  e.hOffset = static_cast<std::uint16_t>(
      ViewFor(CursorColumn(document), 1, ViewRule::kFromStart, screen.textColumns()));
  Redisplay(document, screen);
}

FindOutcome DoFind(Document& document, Screen& screen, SearchState& search, BreakWatch& watch) {
  return RunSearch(document, screen, search, PlainQuery(search, TextByteMode(document)),
                   search.findBackward, watch);
}

FindOutcome DoWildFind(Document& document, Screen& screen, SearchState& search, BreakWatch& watch) {
  return RunSearch(document, screen, search, WildQuery(search, TextByteMode(document)),
                   search.wildBackward, watch);
}

}  // namespace zek
