#pragma once
// PRINT SCREEN and SHIFT PRINT SCREEN.
namespace zek {

struct Document;
struct Screen;
struct MacroTable;
class Platform;

// PRINT SCREEN: the text area's rows and the rule as the terminal shows them
// (rows 1 to 23 at 80 x 24, every column; not the status row), after an empty lead-in line, each
// row ended by CR LF; blank cells are not sent, the symbols the screen shows for BS, LF, VT, FF, CR
// and ESC go out as those control bytes again, and the rule as U+2500 in a UTF-8 text, as "-" in
// any other.
void PrintScreen(Document& document, Screen& screen, MacroTable& macros, Platform& platform);
// SHIFT PRINT SCREEN: the whole text in file order, lines ended by CR LF,
// across the temporary files.
void PrintFile(Document& document, Screen& screen, MacroTable& macros, Platform& platform);

}  // namespace zek
