#include "app/lifecycle.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "app/editor.h"
#include "app/recovery.h"
#include "app/screen_size.h"
#include "blocks/disk_buffers.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "files/emergency_save.h"
#include "files/save_file.h"
#include "text/temp_files.h"

namespace zek {
namespace {

constexpr char kTooSmallNotice[] = "ZEK needs a terminal of at least 80 columns and 24 rows.";

// A note as a sentence of its own, after a message that ends with one.
std::string Sentence(std::string note) {
  if (!note.empty()) note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  return note + ".";
}

// An end the user did not choose: the text is kept in the emergency file
// (when it has edits to keep), then the usual end.
[[noreturn]] void EndBySignal(Editor& editor, int signal) {
  editor.ending = true;
  ReleaseMemoryCushion(editor);
  editor.platform.EndBegins();
  const EmergencyOutcome kept =
      SaveEmergencyCopy(editor, editor, editor.saveReserve, editor.platform);
  // The emergency copy holds the text whole: the changes need no recovery.
  if (kept.kind == EmergencyOutcome::Kind::kSaved) RemoveRecoveryFile(editor);
  DeleteTempFiles(editor);
  std::string farewell;
  try {
    farewell = "ended by signal " + std::to_string(signal) + "; " + EmergencyNote(kept);
  } catch (const std::bad_alloc&) {
    // The end goes on without its line rather than not at all.
  }
  Terminate(editor, 128 + signal, farewell);
}

// A host smaller than the screen cannot show it: a notice instead, until
// the terminal is made large enough again (or the editor is asked to end),
// then everything is drawn anew, at the host's new size.
void FitHost(Editor& editor) {
  std::pair<int, int> size = editor.platform.HostSize();
  std::pair<int, int> noticeShownAt{0, 0};
  while (size.first < ScreenGeometry::kMinRows || size.second < ScreenGeometry::kMinColumns) {
    if (size != noticeShownAt) {
      editor.console.host().ShowNotice(kTooSmallNotice);
      noticeShownAt = size;
    }
    editor.platform.AwaitSignal();
    const SignalEvents events = editor.platform.TakeSignals();
    if (events.terminate) EndBySignal(editor, events.terminateSignal);
    if (events.resumed) noticeShownAt = {0, 0};  // the shell may have drawn over it
    size = editor.platform.HostSize();
  }
  editor.console.host().SetSize(size.first, size.second);
  ShowAtSize(editor, ScreenForHost(editor, size.first, size.second));
}

}  // namespace

std::string PlainText(std::string_view message) {
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    auto b = static_cast<unsigned char>(message[i]);
    if (b == '$') break;
    if (b == 0x1B) {
      // Skip the control string: ESC [ params final, or ESC and one or two bytes.
      if (i + 1 < message.size() && message[i + 1] == '[') {
        i += 2;
        while (i < message.size() && !(message[i] >= 0x40 && message[i] <= 0x7E)) ++i;
      } else if (i + 1 < message.size() && (message[i + 1] == '(' || message[i + 1] == '#')) {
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
  editor.ending = true;
  RemoveBufferFiles(editor, editor.buffers);
  editor.console.PutString(vt::kInsertOff);
  editor.console.PutString(vt::kWrapOn);
  editor.console.Flush();
  editor.platform.RestoreBreakState();
  editor.platform.EndProcess(code, farewell);
  std::abort();  // EndProcess does not come back
}

void FatalError(Editor& editor, std::string_view message) {
  // What the end builds (its line, the emergency file's names) may come
  // just after an allocation failed.
  editor.ending = true;
  ReleaseMemoryCushion(editor);
  Console& c = editor.console;
  c.SetWholeRegion();
  c.PutString(vt::kEraseScreen);
  c.PutString(vt::kHome);
  c.PutString(message);
  std::string farewell = PlainText(message);
  // Only while the temporary files are held is this an end the user did not
  // choose; once an end has begun deleting them, the text was saved or given up.
  if (editor.edit.textChanged && TempFilesHeld(editor.temp)) {
    editor.platform.EndBegins();
    farewell += " " + Sentence(EmergencyNote(
                          SaveEmergencyCopy(editor, editor, editor.saveReserve, editor.platform)));
  }
  DeleteTempFiles(editor);
  Terminate(editor, 1, farewell);
}

void NormalExit(Editor& editor) {
  editor.ending = true;
  // Saved or given up: nothing is left to recover.
  RemoveRecoveryFile(editor);
  editor.console.SetWholeRegion();
  editor.console.PutString(vt::kEraseScreen);
  Terminate(editor, 0);
}

void HandleSignals(Editor& editor) {
  SignalEvents events = editor.platform.TakeSignals();
  if (events.terminate) EndBySignal(editor, events.terminateSignal);
  if (events.resized) FitHost(editor);
  if (events.resumed) editor.console.host().Invalidate();
}

void EndIfAsked(Editor& editor) {
  if (editor.platform.EndRequested()) HandleSignals(editor);
}

void PutMemoryCushionBy(Editor& editor) {
  if (editor.memoryCushion == nullptr) {
    editor.memoryCushion.reset(new std::uint8_t[kMemoryCushionSize]);
  }
}

void ReleaseMemoryCushion(Editor& editor) { editor.memoryCushion.reset(); }

void RefuseForWantOfMemory(Editor& editor) {
  ReleaseMemoryCushion(editor);
  try {
    // The command may have stopped inside a prompt or a drawing, and the
    // host's copy of the screen in the middle of an update.
    editor.console.host().Invalidate();
    if (editor.edit.lineOpen) CloseLine(editor, editor);
    RestoreTerminalModes(editor, editor);
    ClearMessageRow(editor);
    ShowStatus(editor, editor);
    FitViewToCursor(editor, editor);
    Redisplay(editor, editor);
    PlaceCursor(editor, editor);
    // Row 24 was drawn anew, so the message is too; it stays until a key
    // does not show it again.
    editor.rowMessageDrawn = nullptr;
    ShowRowMessage(editor, kNoMemoryForThat);
    DrawRowMessage(editor, editor);
    editor.rowMessageKept = false;
    ShowLineColumn(editor, editor);
  } catch (const std::bad_alloc&) {
    FatalError(editor, temp_message::kNoMemory);
  }
  // Without it the next failure may find too little to be answered; the
  // editor goes on all the same.
  editor.memoryCushion.reset(new (std::nothrow) std::uint8_t[kMemoryCushionSize]);
}

void SaveAndQuit(Editor& editor) {
  if (SaveFile(editor, editor, editor.saveReserve, true) == SaveOutcome::kSaved) NormalExit(editor);
}

void CancelCommand(Editor& editor) {
  Console& c = editor.console;
  OpenMessageArea(editor);
  c.PutString("\x1b[4l\x1b[1m Are you sure you want to quit?  \x1b[0m$");
  if (AskYesNo(editor, kCancelRules) == Answer::kYes) {
    DeleteTempFiles(editor);
    NormalExit(editor);
  }
  c.PutString(vt::kEraseLineLeft);
  c.PutString(vt::kRestoreCursor);
  RestoreTerminalModes(editor, editor);
}

}  // namespace zek
