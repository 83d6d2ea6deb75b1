// Moves along the line: by character, by word, and to the line's ends.
#include <algorithm>
#include <optional>
#include <string>

#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/movement.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "text/line_walker.h"
#include "text/stored_chars.h"

namespace zek {

namespace {

// The cursor's line as the word rule reads it: its characters, each a
// letter or digit of any script (a word character) or not.
struct WordLine {
  explicit WordLine(const Document& document)
      : text(LineText(document.text, document.edit.curLine)),
        mode(TextByteMode(document)),
        cursor(static_cast<std::size_t>(document.edit.curCol - kTextStart)) {}
  bool IsWord(std::size_t at) const { return IsStoredWordCharAt(text, at, mode); }
  std::size_t Next(std::size_t at) const { return NextStoredBoundary(text, at, mode); }
  std::size_t Prev(std::size_t at) const { return PrevStoredBoundary(text, at, mode); }
  static Offset Position(std::size_t at) { return static_cast<Offset>(kTextStart + at); }

  std::string text;
  ByteMode mode;
  std::size_t cursor;
};

// The first character of the next word on the current line: a word
// character right after one that is not. None when the line ends first.
std::optional<Offset> NextWordStart(const Document& document) {
  const WordLine line(document);
  const std::size_t size = line.text.size();
  if (line.cursor >= size) return std::nullopt;
  bool afterWord = line.IsWord(line.cursor);
  // Each step passes a character: as many steps as bytes at most.
  for (std::size_t p = line.Next(line.cursor), n = 0; p < size && n < size; p = line.Next(p), ++n) {
    const bool word = line.IsWord(p);
    if (word && !afterWord) return WordLine::Position(p);
    afterWord = word;
  }
  return std::nullopt;
}

// The last character of the previous word: a word character followed by
// one that is not (the line end is neither). None when the line begins
// first.
std::optional<Offset> PrevWordEnd(const Document& document) {
  const WordLine line(document);
  const std::size_t size = line.text.size();
  std::size_t next = std::min(line.cursor, size);
  for (std::size_t n = 0; next > 0 && n < size; ++n) {
    const std::size_t p = line.Prev(next);
    if (line.IsWord(p) && next < size && !line.IsWord(next)) return WordLine::Position(p);
    next = p;
  }
  return std::nullopt;
}

// The cursor has moved along its line; the view follows it if it must.
void ShowCursorOnLine(Document& document, Screen& screen) {
  if (FitViewToCursor(document, screen)) Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace

void CharRight(Document& document, Screen& screen) {
  EditState& e = document.edit;
  // The next line is brought in first; when nothing more can come in, this
  // is the end for now. Only from the line end does the seam move through a
  // line longer than the window holds: inside it, the line stays in memory
  // from its first character, which its columns count from.
  LineWalker ahead(
      document, e.curLine,
      movement::OnLineEnd(document) ? movement::kPassThrough : LineWalker::LongLines::kStop);
  const bool hasNext = ahead.Next();
  const bool onLineEnd = movement::OnLineEnd(document);
  if (onLineEnd && !hasNext) return;
  e.wantCol = 0;
  if (onLineEnd) {
    NextLineStart(document, screen);
    return;
  }
  // Past the last column the view shifts (from beyond it, after typing
  // into the last column, too: the terminal's cursor cannot go further right).
  const int before = CursorColumn(document);
  e.curCol = NextCharPosition(document, e.curCol);
  const int after = CursorColumn(document);
  if (ScreenColumnOf(after, e.hOffset) > screen.textColumns()) {
    e.hOffset = static_cast<std::uint16_t>(
        ViewFor(after, e.hOffset, ViewRule::kFollow, screen.textColumns()));
    Redisplay(document, screen);
    PlaceCursor(document, screen);  // 30 columns back, one more from beyond the last
  } else if (after != before + 1) {
    PlaceCursor(document, screen);  // over a tab's columns
  } else {
    screen.console.PutString(vt::kCursorRight);
  }
}

void CharLeft(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  if (e.curCol <= kTextStart) {
    PrevLineEnd(document, screen);
    return;
  }
  const int before = CursorColumn(document);
  e.curCol = PrevCharPosition(document, e.curCol);
  const int after = CursorColumn(document);
  if (FitViewToCursor(document, screen)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);  // column 30 after a step from column 1
  } else if (after != before - 1 || ScreenColumnOf(after, e.hOffset) >= screen.textColumns()) {
    // Over a tab's columns; or from beyond the last column, where the
    // terminal's cursor already stands on the last column, so a move left would
    // leave it one column short.
    PlaceCursor(document, screen);
  } else {
    screen.console.PutString(vt::kCursorLeft);
  }
}

void EndOfLine(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  e.curCol = movement::CurrentLineEnd(document);
  ShowCursorOnLine(document, screen);
}

void StartOfLine(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  e.curCol = kTextStart;
  if (e.hOffset != 1) {
    e.hOffset = 1;
    Redisplay(document, screen);
  }
  screen.console.PutChar(vt::kCarriageReturn);
}

void WordRight(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  std::optional<Offset> start = NextWordStart(document);
  if (!start) {
    // The line may go on in the temporary file: what comes in may hold the
    // next word, else the walk goes on to the next line.
    LineWalker ahead(document, e.curLine, movement::kPassThrough);
    const bool hasNext = ahead.Next();
    if (ahead.pageIns() > 0) start = NextWordStart(document);
    if (!start) {
      if (hasNext) NextLineStart(document, screen);
      return;
    }
  }
  e.curCol = *start;
  ShowCursorOnLine(document, screen);
}

void WordLeft(Document& document, Screen& screen) {
  EditState& e = document.edit;
  e.wantCol = 0;
  const std::optional<Offset> end = e.curCol > kTextStart ? PrevWordEnd(document) : std::nullopt;
  if (!end) {
    PrevLineEnd(document, screen);
    return;
  }
  e.curCol = *end;
  ShowCursorOnLine(document, screen);
}

}  // namespace zek
