/*
 * Ends the editor after a fatal error, a terminating signal or a confirmed quit, and passes window
 * size changes and resumes on to the console. Every way out here goes through Terminate, which
 * puts the terminal modes and the break state back before the process ends. Temporary files have
 * to be deleted before that call, since it does not return; NormalExit leaves them to its caller.
 */
#include "core/lifecycle.h"

#include <cstdlib>

#include "console/control_strings.h"
#include "console/message_area.h"
#include "core/editor.h"
#include "core/status_line.h"
#include "text/temp_files.h"

namespace zek {

// Stops at the '$' that ends a message, so "\x1b[1m Hi$" gives "Hi": the control string is skipped
// and the leading space trimmed.
std::string PlainText(std::string_view message) {
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    auto b = static_cast<unsigned char>(message[i]);
    if (b == '$') break;
    if (b == 0x1B) {
      // Skip the control string: ESC [ params final, or ESC and one or two bytes.
      if (i + 1 < message.size() && message[i + 1] == '[') {
        // Goes past the '[' first, because it lies in the range of final bytes itself and would
        // end the scan at once.
        i += 2;
        while (i < message.size() && !(message[i] >= 0x40 && message[i] <= 0x7E)) ++i;
      } else if (i + 1 < message.size() && (message[i + 1] == '(' || message[i + 1] == '#')) {
        // Lands on the third byte, which the loop's own step then passes.
        i += 2;
      } else {
        i += 1;
      }
      continue;
    }
    if (b == 0x85) {
      out += '\n';
    } else if (b == 0x08) {
      // The messages pull themselves left with backspaces; nothing to repeat.
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Leading spaces come from positioning on the screen.
  std::size_t first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

void Terminate(Editor& editor, int code, const std::string& farewell) {
  editor.console.PutString(vt::kInsertOff);
  editor.console.PutString(vt::kWrapOn);
  editor.console.Flush();
  editor.platform.RestoreBreakState();
  editor.platform.EndProcess(code, farewell);
  std::abort();  // EndProcess does not come back
}

void FatalError(Editor& editor, std::string_view message) {
  Console& c = editor.console;
  c.PutString(vt::kWholeRegion);
  c.PutString(vt::kEraseScreen);
  c.PutString(vt::kHome);
  c.PutString(message);
  DeleteTempFiles(editor);
  Terminate(editor, 1, PlainText(message));
}

void NormalExit(Editor& editor) {
  editor.console.PutString(vt::kWholeRegion);
  editor.console.PutString(vt::kEraseScreen);
  Terminate(editor, 0);
}

void HandleSignals(Editor& editor) {
  SignalEvents events = editor.platform.TakeSignals();
  if (events.terminate) {
    DeleteTempFiles(editor);
    // The exit code is 128 plus the signal's number, so signal 15 gives 143.
    Terminate(
        editor, 128 + events.terminateSignal,
        "ended by signal " + std::to_string(events.terminateSignal) + "; the text was not saved");
  }
  if (events.resized) {
    auto [rows, cols] = editor.platform.HostSize();
    editor.console.host().SetSize(rows, cols);
  }
  if (events.resumed) editor.console.host().Invalidate();
}

void CancelCommand(Editor& editor) {
  Console& c = editor.console;
  OpenMessageArea(editor);
  c.PutString("\x1b[4l\x1b[1m Are you sure you want to quit?  \x1b[0m$");
  // Any other answer, a cancelled question included, goes on to the cleanup below and back to
  // editing.
  if (AskYesNo(editor, kCancelRules) == Answer::kYes) {
    DeleteTempFiles(editor);
    NormalExit(editor);
  }
  c.PutString(vt::kEraseLineLeft);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor);
}

}  // namespace zek
