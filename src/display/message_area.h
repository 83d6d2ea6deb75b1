#pragma once
// The bracket around every prompt and progress message on row 24, and the
// drawing of a line's text with its control characters as graphic symbols.
#include <cstdint>
#include <string_view>

#include "console/charsets.h"
#include "text/columns.h"
#include "text/text_segment.h"

namespace zek {

struct Document;
struct Screen;

// The message area: row 24 from column 1 to this one, left of the file name.
inline constexpr int kMessageAreaEnd = 37;

// Saves the cursor and leaves it at row 24, column 1 of a cleared message
// area, in normal rendition, with the terminal's insert mode off.
void OpenMessageArea(Screen& screen);
// The same without saving the cursor, for the messages after which the
// cursor is placed anew (loading, saving).
void ClearMessageArea(Screen& screen);
// Erases what was written left of the cursor, restores the cursor, and puts
// insert mode and the block rendition back.
void CloseMessageArea(Document& document, Screen& screen);
// The same for a message that something else may have come between, which
// left the cursor elsewhere (the block warning during a move of text): the
// whole message area is erased, wherever the cursor stands.
void CloseWholeMessageArea(Document& document, Screen& screen);
// Puts insert mode and the block rendition back as the editor's state says.
void RestoreTerminalModes(Document& document, Screen& screen);

// A message on row 24 from column 38, where the file name and the insert
// indicator are, right of the line and column and of the busy message; it
// stays until a key does not show it again (the main loop then puts the
// status back). It is drawn once the key is done (DrawRowMessage); one that
// stands already is not sent again, so a run of refused keys says it once.
inline constexpr int kRowMessageColumn = 38;
void ShowRowMessage(Screen& screen, const char* message);
// Draws the standing message when it is new.
void DrawRowMessage(Document& document, Screen& screen);
// A warning of start-up across the whole of row 24 (it is longer than the
// room beside the status), drawn at once; it counts as a row message that
// no key showed again, so the first key puts the status back.
void ShowStartupWarning(Document& document, Screen& screen, const char* message);
// The same with a file name between two texts; the name is sent as bytes
// (it may hold a "$").
void ShowStartupWarning(Document& document, Screen& screen, const char* message,
                        std::string_view name, const char* messageEnd);

// Sends what the view shows of the line of `record`, at most the screen's width,
// stopping at the line end; each character is shown as Redisplay shows it
// (display/char_cells.h), a tab as blanks to its stop.
void DrawLineText(Document& document, Screen& screen, Offset record);
// Echo of one stored byte the way DrawLineText draws it.
void EchoTextByte(Screen& screen, std::uint8_t byte);
// Puts one cell of that look at the cursor (display/char_cells.h).
void EchoLook(Screen& screen, const TextLook& look);
// Puts one character of the text (its stored bytes) at the cursor as
// Redisplay draws it, in `columns` cells: as itself when the view holds all
// `fullColumns` of it and the console shows it so, else in its look.
void EchoCharacter(Screen& screen, std::string_view character, ByteMode mode, std::size_t columns,
                   std::size_t fullColumns);

}  // namespace zek
