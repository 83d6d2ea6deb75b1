#pragma once
// The key index (CTRL HELP): every command on a few screens, one line each,
// with its editor key and the PC and Alt keys that give it. The rows come in
// as plain strings, built by the app from the command table and the key
// decoder's names, so the index cannot disagree with what the keys do.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zek {

struct Document;
struct Screen;

struct KeyIndexRow {
  std::string key;     // the editor key with its modifier: "SHIFT EXIT"
  std::string pcKey;   // "Shift-F10"; empty where a PC keyboard has none
  std::string altKey;  // "Alt-X"; empty where the Alt layer has none
  std::string help;    // what it does, as the key's help page says it
};

// The columns of an index line (1-based, as the screen counts).
inline constexpr int kIndexPcColumn = 22;
inline constexpr int kIndexAltColumn = 40;
inline constexpr int kIndexHelpColumn = 51;
inline constexpr int kIndexWidth = 80;
// Row 1 names the columns, rows 2 to 21 hold the commands, row 22 says how
// to go on.
inline constexpr int kIndexFirstRow = 2;
inline constexpr int kIndexRowsPerPage = 20;
inline constexpr int kIndexFooterRow = 22;

// The help page's text as the index shows it: shortened to fit its column
// where needed, without renditions.
std::string_view IndexHelpText(std::string_view help);

// One row as it stands on the screen, without renditions: the four cells at
// their columns; a cell longer than its column pushes the rest right.
std::string IndexLine(const KeyIndexRow& row);
// The header line of every page.
std::string IndexHeaderLine();

int IndexPageCount(std::size_t rows);
// What row 22 says on page `page` (0-based) of `pages`.
std::string IndexFooter(int page, int pages);

// Shows the index over the text area: any key turns the page, BREAK (with
// any modifier) and any key on the last page go back to the text, which is
// drawn again as it was. The key is not typed.
void ShowKeyIndex(Document& document, Screen& screen, std::span<const KeyIndexRow> rows);

// Said after the help browser's prompt on row 24, which it fits beside.
inline constexpr std::string_view kKeyIndexHint = " CTRL HELP: every key.$";

}  // namespace zek
