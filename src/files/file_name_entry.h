#pragma once
// Typing a file name on row 24, for inserting a file and for renaming the
// working file.
#include <cstddef>
#include <string>

namespace zek {

struct Document;
struct Screen;

// The longest name the entry takes.
inline constexpr std::size_t kFileNameEntryLength = 60;

// Reads a name of at most `maxLength` characters into `name`, echoing it at
// the cursor: RETURN accepts (also an empty entry), BREAK cancels (false),
// the rubout key takes the last character back. Other function keys and
// keys with CTRL beep, and so do a character past the limit and TAB; a
// character key of 7Fh or above counts as the rubout key. Control
// characters are kept and shown as their symbols.
bool ReadFileName(Screen& screen, std::string& name, std::size_t maxLength);

// MAIN SCREEN: asks for a new working file name. A name typed becomes the
// name the next save writes to; no file is touched now. BREAK or an empty
// entry leave the name as it was.
void RenameCommand(Document& document, Screen& screen);

inline constexpr char kRenamePrompt[] = "\x1b[1mEnter new file name:\x1b[0m$";

}  // namespace zek
