#pragma once
// The ends of the program: abandoning the edit, the normal end and the fatal
// end. Every end passes through Terminate, which puts the terminal and break
// checking back.
#include <cstddef>
#include <string>
#include <string_view>

namespace zek {

struct Editor;

// A message for errors that make going on impossible: shown on a cleared
// screen, repeated on standard error once the terminal is restored; code 1.
// When the text has unsaved edits it is first written to the emergency
// file, which the line on standard error names.
[[noreturn]] void FatalError(Editor& editor, std::string_view message);
[[noreturn]] void NormalExit(Editor& editor);
[[noreturn]] void Terminate(Editor& editor, int code, const std::string& farewell = {});

// Sees to what signals asked for: a repaint after a resize or a stop (with
// a notice and a wait while the terminal is smaller than the screen), or
// the end (terminated, hung up, interrupted), which keeps the text in the
// emergency file and exits with 128 + the signal.
void HandleSignals(Editor& editor);
// A safe point of a long operation: when a signal has asked the editor to
// end, it ends here. Only for points where the text is whole, or is still
// the file on disk (loading).
void EndIfAsked(Editor& editor);

// Allocations that fail. At start-up the editor ends with the first
// message; while editing, the command is refused with the second on row 24
// and editing goes on; when even the refusal cannot be shown, the end is
// FatalError's with the temporary files' "Not enough memory." (so the text
// goes to the emergency copy).
inline constexpr char kNoMemoryToStart[] = "\x1b[1mSORRY!\x1b[0m Not enough memory to start.\x85$";
inline constexpr char kNoMemoryForThat[] = "\x1b[1mSORRY!\x1b[0m Not enough memory for that.$";
// The cushion of memory put by at start-up (throws std::bad_alloc when the
// system has not that much), given back when an allocation fails and put by
// again, when it can be, once the failure has been answered.
inline constexpr std::size_t kMemoryCushionSize = 0x10000;
void PutMemoryCushionBy(Editor& editor);
void ReleaseMemoryCushion(Editor& editor);
// After a command stopped by an allocation that failed: the text is as the
// command left it (every change keeps the chain whole), the screen is drawn
// anew, row 24 says so. Fatal when that fails too.
void RefuseForWantOfMemory(Editor& editor);

// CANCEL: asks, and on Yes ends without writing the text.
void CancelCommand(Editor& editor);
// SHIFT EXIT: writes the text and, when that worked, ends the program.
void SaveAndQuit(Editor& editor);

// A "$"-ended screen text as plain text: control strings removed, the line
// break 85h as a newline.
std::string PlainText(std::string_view message);

}  // namespace zek
