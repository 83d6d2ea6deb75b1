#include "help/key_index.h"

#include <algorithm>

#include "console/control_strings.h"
#include "console/key_code.h"
#include "display/screen.h"
#include "help/info_screen.h"
#include "text/document.h"

namespace zek {
namespace {

// The help pages' texts that are longer than the index's last column, and
// what the index says instead.
struct ShortText {
  std::string_view help;
  std::string_view shortened;
};

constexpr ShortText kShortTexts[] = {
    {"Prefix for block operation commands.", "Prefix for the block commands."},
    {"Save the macro definitions in file \"MACROS.ZEK\".", "Save the macros in MACROS.ZEK."},
    {"Define a user-defineable macro key.", "Define a macro key."},
    {"Transpose this line and the previous line.", "Transpose this and last line."},
    {"Transpose previous two characters.", "Transpose previous two chars."},
    {"Erase everything from the cursor to end of file.", "Erase from cursor to the end."},
    {"Erase the entire file. \x1b[7m\x1b[1mBE CAREFUL!\x1b[0m", "Erase the whole file. CAREFUL!"},
    {"Erase everything from top of file to cursor.", "Erase from the top to cursor."},
    {"Exit temporarily to the shell (Type exit to return)", "Run a shell (exit returns)."},
    {"Abort edit session (file not saved).", "Quit without saving the file."},
    {"Search for a string, with wild cards.", "Search, with wild cards."},
    {"Find and replace a string, with wild cards.", "Replace, with wild cards."},
    {"Search for the same string again, with wild cards.", "Search again, with wild cards."},
    {"Insert a file at the cursor position.", "Insert a file at the cursor."},
    {"Insert a buffer at the cursor position.", "Insert a buffer at the cursor."},
    {"Go up until any key is pressed.", "Go up until any key."},
    {"Go down until any key is pressed.", "Go down until any key."},
    {"List all keys and their PC keys.", "List all keys."},
};

// Cells at their columns; one that runs past its column's start moves the
// next along, one blank after it.
void PlaceCell(std::string& line, int column, std::string_view cell) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (line.size() < at) {
    line.resize(at, ' ');
  } else if (!line.empty()) {
    line += ' ';
  }
  line += cell;
}

std::string Cells(std::string_view key, std::string_view pc, std::string_view alt,
                  std::string_view help) {
  std::string line(key);
  PlaceCell(line, kIndexPcColumn, pc);
  PlaceCell(line, kIndexAltColumn, alt);
  PlaceCell(line, kIndexHelpColumn, help);
  // Empty cells at the end leave no blanks behind; nothing goes past the
  // last column, whatever the rows hold.
  line.erase(line.find_last_not_of(' ') + 1);
  const auto width = static_cast<std::size_t>(kIndexWidth);
  if (line.size() > width) line.resize(width);
  return line;
}

// A text sent whole, with any "$" in it (which would end a text sent).
void PutCells(Screen& screen, int row, std::string_view text) {
  screen.console.MoveCursor(row, 1);
  PutTextShowingDollars(screen.console, text);
}

void DrawPage(Screen& screen, std::span<const KeyIndexRow> rows, int page, int pages) {
  Console& c = screen.console;
  ClearTextArea(screen);
  c.PutString(vt::kBold);
  PutCells(screen, 1, IndexHeaderLine());
  c.PutString(vt::kNormal);
  const std::size_t first = static_cast<std::size_t>(page) * kIndexRowsPerPage;
  const std::size_t end = std::min(rows.size(), first + kIndexRowsPerPage);
  for (std::size_t i = first; i < end; ++i) {
    const int row = kIndexFirstRow + static_cast<int>(i - first);
    // The key's name in bold, as on its help page, and the rest after it.
    const std::string line = IndexLine(rows[i]);
    const std::string_view shown(line);
    const std::size_t nameEnd = std::min(line.size(), rows[i].key.size());
    c.PutString(vt::kBold);
    PutCells(screen, row, shown.substr(0, nameEnd));
    c.PutString(vt::kNormal);
    PutTextShowingDollars(c, shown.substr(nameEnd));
  }
  c.PutString(vt::kBold);
  PutCells(screen, kIndexFooterRow, IndexFooter(page, pages));
  c.PutString(vt::kNormal);
}

}  // namespace

std::string_view IndexHelpText(std::string_view help) {
  for (const ShortText& text : kShortTexts) {
    if (text.help == help) return text.shortened;
  }
  return help;
}

std::string IndexLine(const KeyIndexRow& row) {
  return Cells(row.key, row.pcKey, row.altKey, IndexHelpText(row.help));
}

std::string IndexHeaderLine() { return Cells("Key", "PC key", "Alt", "What it does"); }

int IndexPageCount(std::size_t rows) {
  return static_cast<int>((rows + kIndexRowsPerPage - 1) / kIndexRowsPerPage);
}

std::string IndexFooter(int page, int pages) {
  std::string footer = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ".  ";
  return footer + (page + 1 < pages ? "Any key: next page.  BREAK: back to the text."
                                    : "Any key: back to the text.");
}

void ShowKeyIndex(Document& document, Screen& screen, std::span<const KeyIndexRow> rows) {
  Console& c = screen.console;
  // The index has its own renditions, whatever the block's is.
  c.PutString(vt::kNormal);
  const int pages = IndexPageCount(rows.size());
  for (int page = 0; page < pages; ++page) {
    DrawPage(screen, rows, page, pages);
    if (ReadKey(screen).bare() == key::kBreak) break;
  }
  c.MoveCursor(kIndexFooterRow, kIndexWidth);
  RepaintTextArea(document, screen);
  if (document.block.reverseOn) c.PutString(vt::kReverse);
}

}  // namespace zek
