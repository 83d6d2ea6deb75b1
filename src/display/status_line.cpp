/*
 * Draws the status row and runs the exchanges that wait for a key: yes-or-no questions and
 * messages that cover the text. The file name and insert indicator go out as console strings, so
 * the cursor is saved, moved and restored around them. The line and column display is written
 * straight into the terminal's row memory and leaves the cursor alone. Code that resets the
 * rendition to normal puts reverse back when `block.reverseOn` says the cursor is inside the
 * block.
 */
#include "display/status_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/control_strings.h"
#include "display/line_view.h"
#include "display/prompt_key.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "text/document.h"

namespace zek {

void ClearMessageRow(Screen& screen) {
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.MoveCursor(screen.statusRow(), 1);
  c.PutString(vt::kEraseLineRight);
  c.PutString(vt::kRestoreCursor);
}

// The result holds one byte for each cell, no longer UTF-8, so callers may take its size as a
// width and cut it anywhere.
std::string DisplayableName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    auto b = static_cast<std::uint8_t>(name[i]);
    if (b < 0x80) {
      out += (b < 0x20 || b == 0x7F) ? '?' : static_cast<char>(b);
      ++i;
      continue;
    }
    // One UTF-8 sequence; anything malformed shows as one "?" per byte.
    int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    char32_t cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // The length is tested before the loop reads on, so a sequence cut off by the end of the name
    // is never read past it. C3 A9 gives 3, then 3 * 64 + 29h = E9h.
    bool ok = length != 0 && i + length <= name.size();
    for (int k = 1; ok && k < length; ++k) {
      auto cont = static_cast<std::uint8_t>(name[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Only one byte is passed over, so the bytes after a bad lead are examined afresh and a good
      // character among them still shows.
      ++i;
      continue;
    }
    auto mcs = MultinationalByte(cp);
    out += mcs ? static_cast<char>(*mcs) : '?';
    i += length;
  }
  return out;
}

std::string NameInCells(std::string_view name, std::size_t cells) {
  std::string shown = DisplayableName(name);
  constexpr std::string_view kCut = "...";
  // With three cells or fewer there is no room for the dots and a letter, so the name's beginning
  // is shown instead.
  if (shown.size() <= cells || cells <= kCut.size()) return shown.substr(0, cells);
  // The end of the name is kept: 14 characters in 10 cells become the dots and the last 7.
  return std::string(kCut) + shown.substr(shown.size() - (cells - kCut.size()));
}

void ShowStatus(Document& document, Screen& screen) {
  Console& c = screen.console;
  c.PutString(vt::kSaveCursor);
  c.PutString(vt::kNormal);
  c.MoveCursor(screen.statusRow(), kStatusFileColumn);
  c.PutString("\x1b[1mFile: \x1b[0m$");
  // A name cut to its field keeps a blank before the insert indicator, so
  // the two never read as one; a name that fits is shown as it is.
  const std::size_t nameCells = StatusNameCells(screen.textColumns());
  const bool cut = DisplayableName(document.fileName).size() > nameCells;
  c.PutBytes(NameInCells(document.fileName, nameCells - (cut ? 1 : 0)));
  c.MoveCursor(screen.statusRow(), InsertIndicatorColumn(screen.textColumns()));
  if (document.edit.insertMode) {
    // The blank after ON makes this as wide as "Insert OFF", so it overwrites the final F when the
    // mode changes.
    c.PutString("\x1b[7m\x1b[1mInsert ON\x1b[m $");
  } else {
    c.PutString("\x1b[7m\x1b[1mInsert OFF\x1b[m$");
  }
  c.PutString(vt::kRestoreCursor);
  if (document.block.reverseOn) c.PutString(vt::kReverse);
}

namespace {

// A number field: decimal digits, left-aligned, no leading zeros, blanks
// after them up to the field's width. Returns the digits.
std::size_t PutNumber(std::span<std::uint8_t> field, std::uint32_t value) {
  std::array<std::uint8_t, 10> digits{};
  std::size_t count = 0;
  // The loop runs at least once, so zero gives the digit 0. Digits come out lowest first and are
  // turned round when copied; ten places hold the largest 32-bit value.
  do {
    digits[count++] = static_cast<std::uint8_t>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < count && i < field.size(); ++i) field[i] = digits[count - 1 - i];
  return count;
}

constexpr std::size_t kNumberField = 6;

}  // namespace

void ShowLineColumn(Document& document, Screen& screen) {
  std::array<std::uint8_t, kLineColumnCellsMax> glyphs{};
  std::array<std::uint8_t, kLineColumnCellsMax> attrs{};
  attrs.fill(kAttrNormal);
  auto put = [&](std::size_t at, std::string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
      glyphs[at + i] = static_cast<std::uint8_t>(label[i]);
      attrs[at + i] = kAttrBold;
    }
  };
  // A line number of six digits or more takes the cells it needs and one
  // blank, so that it never runs into "Column:", which moves right as far.
  std::array<std::uint8_t, 11> line{};
  // Up to five digits keep the field at 6 cells; 1234567 takes 8, which puts "Column:" at 14
  // instead of 12 and makes 28 cells in all instead of 26.
  const std::size_t lineWidth =
      std::max(kNumberField, PutNumber(line, document.edit.lineNumber) + 1);
  put(0, "Line:");
  glyphs[5] = ' ';
  std::copy_n(line.begin(), lineWidth, glyphs.begin() + 6);
  const std::size_t columnAt = 6 + lineWidth;
  put(columnAt, "Column:");
  glyphs[columnAt + 7] = ' ';
  PutNumber(std::span(glyphs).subspan(columnAt + 8, kNumberField),
            static_cast<std::uint16_t>(CursorColumn(document)));
  const std::size_t cells = columnAt + 8 + kNumberField;

  // Straight into the row memory: the visible cursor does not move. Cells a
  // wider display left behind are blanked.
  Terminal& t = screen.console.terminal();
  const int row = screen.statusRow() - 1;
  // After a drop from 28 cells to 26, 28 are still written: the last two glyphs are zero with
  // normal attributes, which clears the old ones.
  const std::size_t written = std::max(cells, screen.lineColumnCells);
  for (std::size_t i = 0; i < written; ++i) {
    t.SetGlyph(row, 1 + static_cast<int>(i), glyphs[i]);
    t.SetAttr(row, 1 + static_cast<int>(i), attrs[i]);
  }
  screen.lineColumnCells = cells;
}

namespace {

// Whether `key` is the BREAK that answers the question.
bool IsAnsweringBreak(KeyCode key, const YesNoRules& rules) {
  // The bare key is compared here, so Ctrl has to be ruled out separately.
  if (rules.shiftBreakAnswers) return key.bare() == key::kBreak && !key.ctrl();
  return key.withoutStates(KeyCode::kFirstState) == key::kBreak;
}

}  // namespace

// Loops until a key answers; others beep. ReadAnswerKey has already turned ESC and Ctrl-C into
// BREAK and dropped pasted keys, so Ctrl-C never reaches the Ctrl test below.
Answer AskYesNo(Screen& screen, const YesNoRules& rules) {
  Console& c = screen.console;
  const auto echo = [&](std::string_view text) {
    if (rules.eraseBeforeEcho) c.PutString(vt::kEraseLineRight);
    c.PutString(text);
  };
  for (;;) {
    const KeyCode key = ReadAnswerKey(screen);
    if (IsAnsweringBreak(key, rules)) {
      if (!rules.breakAnswersNo) return Answer::kCancelled;
      echo("No$");
      return Answer::kNo;
    }
    // This comes before the switch, which looks at the low byte alone and could take such a key
    // for a letter.
    if (key.isFunction() || key.ctrl()) {
      c.Beep();
      continue;
    }
    switch (key.low()) {
      case 'y':
      case 'Y': echo("Yes$"); return Answer::kYes;
      case 'n':
      case 'N': echo("No$"); return Answer::kNo;
      case chr::kReturn:
        if (rules.returnKeeps) return Answer::kKeep;
        c.Beep();
        break;
      default: c.Beep(); break;
    }
  }
}

void ShowMessageAndWait(Document& document, Screen& screen, std::string_view message) {
  Console& c = screen.console;
  c.PutString(vt::kNormal);
  // From the last text cell, the erase to the cursor clears the whole text area and spares the
  // rows below it.
  c.MoveCursor(screen.textRows(), screen.textColumns());
  c.PutString(vt::kEraseToCursor);
  // Set before the wait, so that a change of size meanwhile keeps the message; Redisplay clears
  // it.
  screen.textAreaCovered = true;
  c.MoveCursor(kMessageRow, kMessageColumn);
  c.PutString(message);
  c.MoveCursor(kPressAnyKeyRow, kPressAnyKeyColumn);
  c.PutString("\x1b[1mPress any key to continue.\x1b[0m$");
  ReadKey(screen);
  c.PutString(vt::kEraseToCursor);
  if (document.block.reverseOn) c.PutString(vt::kReverse);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

// The terminal's insertion is off whenever the status is printed here: switched off before it,
// switched on after it. Otherwise the printed text would push the row's cells right. The flag
// changes first because ShowStatus reads it.
void ToggleInsertMode(Document& document, Screen& screen) {
  if (document.edit.insertMode) {
    document.edit.insertMode = false;
    screen.console.PutString(vt::kInsertOff);
    ShowStatus(document, screen);
  } else {
    document.edit.insertMode = true;
    ShowStatus(document, screen);
    screen.console.PutString(vt::kInsertOn);
  }
}

}  // namespace zek
