#pragma once
// Inserting a file at the cursor: SHIFT INSERT asks for its name, and the
// disk buffers (CTRL INSERT) use the same insertion. The file's bytes go
// through the loader's converter, so its line ends, tabs and characters come
// in as loading would read them; the text after the cursor waits aside
// while memory fills, and what does not fit goes in front of the after file
// followed by that text, which is brought back in as far as room allows.
#include "platform/file_service.h"

namespace zek {

struct Document;
struct Screen;

inline constexpr char kInsertFilePrompt[] = "\x1b[1mEnter file name: \x1b[0m$";
inline constexpr char kCantOpenInsertedMessage[] = "\x1b[1mSORRY!\x1b[0m Can't open the file.$";
inline constexpr char kInsertedNotRegularMessage[] =
    "\x1b[1mSORRY!\x1b[0m That is not a regular file; nothing was inserted.$";
inline constexpr char kInsertReadFailedMessage[] =
    "\x1b[1mSORRY!\x1b[0m The file could not be read to its end; only what was read is "
    "inserted.$";
inline constexpr char kInsertBusyMessage[] = "\x1b[1m\x1b[5mPlease wait. . .\x1b[0m$";
// On row 24 beside the line and column (at most 42 cells): the inserted file
// went on after the Ctrl-Z that ends a CR LF text, and the rest was left out.
inline constexpr char kInsertedBytesChangedMessage[] =
    "\x1b[1mWARNING:\x1b[0m Inserted bytes were changed.$";

enum class InsertOutcome {
  kInserted,
  kReadFailed,  // the file ended early at a read error: what was read is in
  kStopped,     // BREAK ended the insertion early: what was read by then is in
};

// Inserts the text of `file`, read from its current position, at the cursor
// of the closed current line. The cursor stays on the insertion point, now
// the first inserted character, with its line number and row; the text from
// the cursor on follows the inserted text, and block marks on it stay on
// their characters (the block is un-defined, with the warning, when one of
// them cannot come back into memory). The file stays open. A large file
// takes a while: BREAK stops the insertion, keeping what came in.
InsertOutcome InsertFileAtCursor(Document& document, Screen& screen, FileHandle file);

// SHIFT INSERT: asks for a name and inserts that file. A text without a name
// takes the name of the first file inserted into it, and a text begun empty
// the form (line ends, encoding, final Ctrl-Z) of the first file inserted.
void InsertFileCommand(Document& document, Screen& screen);

}  // namespace zek
