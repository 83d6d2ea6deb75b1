#pragma once
// Entry of the search strings on the prompt row: the prompts with their
// direction arrows, the keys accepted while a string or a wild-card pattern
// is typed, how control characters are echoed, and the ending of a command
// that stops before it searches.
#include <cstddef>
#include <cstdint>

#include "console/key_code.h"
#include "search/search_state.h"
#include "text/file_form.h"

namespace zek {

struct Document;
struct Screen;

// The prompt pairs; each pair has one visible length, so that a direction
// key can redraw it in place.
enum class PromptKind { kSearch, kReplacement };
const char* PromptText(PromptKind kind, bool backward);
inline constexpr char kCountPrompt[] = "\x1b[1mHow many times (default=1, max=65535)? \x1b[0m$";

// The message area opened on row 24 and the prompt drawn in it.
void DrawPrompt(Screen& screen, PromptKind kind, bool backward);
// The prompt of a command at work changed to `text`.
void ChangePrompt(Screen& screen, const char* text);

// Bit 800h plays no part in the entries; a key is a command key when it is
// a function key or carries CTRL or the states 2000h or 4000h.
KeyCode EntryKey(KeyCode key);
bool IsCommandKey(KeyCode key);

struct EntryResult {
  bool cancelled = false;
  std::size_t length = 0;  // bytes stored, perhaps 0
};

// A plain string, or a replacement, into `buffer` (cleared by the caller):
// up to 200 characters; the arrows set `backward` and redraw the prompt
// of `kind`; BREAK cancels, RETURN finishes. TAB is refused; DEL removes
// the last character. The string is kept as the text's own bytes, so that
// the search can take its stored form (AppendForStore): a character from
// 80h as its UTF-8 bytes in a UTF-8 text, as its DEC Multinational byte in
// an 8-bit text, which refuses any other; a character is taken whole or not
// at all.
EntryResult ReadSearchString(Screen& screen, PromptKind kind, SearchText& buffer, bool& backward,
                             TextEncoding encoding);
// A wild-card pattern into `buffer` (cleared by the caller), with the
// SELECT prefixes; HELP shows the wild-card help screen.
EntryResult ReadPattern(Screen& screen, SearchState& search, SearchText& buffer);

// Shows one character of a pattern and gives the byte to store, or beeps
// and refuses it (nullopt-like: false).
bool EchoPatternChar(Screen& screen, KeyCode key, std::uint8_t& stored);

// The ending of a search or replace command that stops before searching:
// the prompt row closed, the text area rebuilt if the help screen stood
// over it, the status drawn, the cursor put back.
void EndWithoutSearch(Document& document, Screen& screen, SearchState& search);

}  // namespace zek
