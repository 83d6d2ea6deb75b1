// Moves along the line: by character, by word, and to the line's ends.
#include <array>
#include <optional>

#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/movement.h"
#include "display/movement_steps.h"
#include "display/redisplay.h"
#include "text/line_walker.h"
#include "text/word_delimiters.h"

namespace zek {

namespace {

bool IsWordDelimiter(const Document& document, Offset pos) {
  return kIsWordDelimiter[document.text.byte(static_cast<Offset>(document.edit.curLine + pos))];
}

// The first character of the next word on the current line: a character
// that is no delimiter, right after one. None when the line ends first.
std::optional<Offset> NextWordStart(const Document& document) {
  const Offset end = movement::CurrentLineEnd(document);
  Offset p = static_cast<Offset>(document.edit.curCol + 1);
  while (p < end) {
    if (!IsWordDelimiter(document, p) && IsWordDelimiter(document, static_cast<Offset>(p - 1))) {
      // A mark that joins the character before it begins no word of its own.
      const Offset start = CharStartPosition(document, p);
      if (start == p) return p;
    }
    ++p;
  }
  return std::nullopt;
}

// The last character of the previous word: a character that is no
// delimiter, followed by one. None when the line begins first.
std::optional<Offset> PrevWordEnd(const Document& document) {
  for (Offset p = static_cast<Offset>(document.edit.curCol - 1); p >= kTextStart; --p) {
    if (!IsWordDelimiter(document, p) && IsWordDelimiter(document, static_cast<Offset>(p + 1))) {
      // The cursor stands at the start of that last character.
      return CharStartPosition(document, p);
    }
  }
  return std::nullopt;
}

// The cursor has moved along its line; the view follows it if it must.
void ShowCursorOnLine(Document& document, Screen& screen) {
  if (FitViewToCursor(document)) Redisplay(document, screen);
  PlaceCursor(document, screen);
}

}  // namespace

bool IsWordDelimiterByte(std::uint8_t byte) { return kIsWordDelimiter[byte]; }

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
  // into column 80, too: the terminal's cursor cannot go further right).
  const int before = CursorColumn(document);
  e.curCol = NextCharPosition(document, e.curCol);
  const int after = CursorColumn(document);
  if (ScreenColumnOf(after, e.hOffset) > movement::kViewWidth) {
    e.hOffset = static_cast<std::uint16_t>(ViewFor(after, e.hOffset, ViewRule::kFollow));
    Redisplay(document, screen);
    PlaceCursor(document, screen);  // column 51, or 52 when it came from beyond column 80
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
  if (FitViewToCursor(document)) {
    Redisplay(document, screen);
    PlaceCursor(document, screen);  // column 30 after a step from column 1
  } else if (after != before - 1 || ScreenColumnOf(after, e.hOffset) >= movement::kViewWidth) {
    // Over a tab's columns; or from beyond the last column, where the
    // terminal's cursor already stands on column 80, so a move left would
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
