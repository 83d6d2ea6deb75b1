#include "shell/shell_escape.h"

#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "blocks/disk_buffers.h"
#include "console/control_strings.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "files/emergency_save.h"
#include "files/save_blocks.h"
#include "files/startup_place.h"
#include "platform/platform.h"
#include "shell/held_files.h"
#include "text/document.h"
#include "text/temp_files.h"

namespace zek {
namespace {

// Where the marker and the way back stand on the status row: as far from
// its right end as at 80 columns (columns 68 and 46 there), where the
// insert indicator stands otherwise.
constexpr int kActiveFromEnd = 12;
constexpr int kHowToReturnFromEnd = 34;

// The interpreters tried, in order.
std::vector<std::string> Interpreters(const Platform& platform) {
  std::vector<std::string> programs;
  if (auto shell = platform.Environment("SHELL"); shell && !shell->empty()) {
    programs.push_back(*shell);
  }
  if (programs.empty() || programs.front() != shell_message::kDefaultShell) {
    programs.push_back(shell_message::kDefaultShell);
  }
  return programs;
}

void ClearTextArea(Console& c) {
  c.MoveCursor(c.geometry().textRows(), c.geometry().columns());
  c.PutString(vt::kEraseToCursor);
}

// The text area's rows for the interpreter, the status row saying whose
// they are.
void HandOverScreen(Screen& screen) {
  Console& c = screen.console;
  ClearMessageRow(screen);
  c.PutString(vt::kNormal);
  c.MoveCursor(screen.statusRow(), screen.textColumns() - kHowToReturnFromEnd);
  c.PutString(shell_message::kHowToReturn);
  c.MoveCursor(screen.statusRow(), screen.textColumns() - kActiveFromEnd);
  c.PutString(shell_message::kActive);
  ClearTextArea(c);
  c.PutString(vt::kHome);
  c.PutString(vt::kInsertOff);
  c.PutString(vt::kWrapOn);
  c.PutString(vt::kNormal);
  c.Flush();
}

bool RunInterpreter(Platform& platform, const Screen& screen) {
  for (const std::string& program : Interpreters(platform)) {
    if (platform.RunCommandInterpreter(program, screen.textRows()) == ChildRun::kRan) return true;
  }
  return false;
}

void NoInterpreter(Screen& screen) {
  Console& c = screen.console;
  screen.textAreaCovered = true;
  c.MoveCursor(kMessageRow, kMessageColumn);
  c.PutString(shell_message::kCantExecute);
  c.MoveCursor(kFixedScreenLastRow, 10);
  c.PutString(shell_message::kPressAnyKey);
  ReadKey(screen);
}

void Repaint(Document& document, Screen& screen) {
  Console& c = screen.console;
  ClearTextArea(c);
  c.MoveCursor(screen.ruleRow(), 1);
  c.PutBytes("\x1b(0" + std::string(static_cast<std::size_t>(screen.textColumns()), 'q') +
             "\x1b(B");
  c.SetTextRegion();
  c.PutString(vt::kWrapOff);
  if (document.edit.insertMode) c.PutString(vt::kInsertOn);
  ClearMessageRow(screen);
  ShowStatus(document, screen);
  Redisplay(document, screen);
  PlaceCursor(document, screen);
}

void TakeSwapSegmentBack(Document& document) {
  try {
    document.temp.swap.assign(kSwapSize, 0);
  } catch (const std::bad_alloc&) {
    Fatal(document, shell_message::kMemoryTrashed);
  }
}

// A '$' would end a screen text early.
std::string Showable(std::string text) {
  for (char& ch : text) {
    if (ch == '$') ch = '?';
  }
  return text;
}

// The temporary files could not all be had back. What can be read of the
// text goes to the emergency file; unless all of it got there, the
// temporary files stay on the disk, where the text outside memory is.
[[noreturn]] void CannotReopen(Document& document, Screen& screen, StartupPlace& startup,
                               SaveReserve& saveReserve, Platform& platform) {
  TempFiles& temp = document.temp;
  std::string message = std::string(shell_message::kCantReopen);
  message.pop_back();  // its '$'
  EmergencyOutcome kept;
  if (document.edit.textChanged) {
    platform.EndBegins();
    kept = SaveEmergencyCopy(document, screen, saveReserve, platform);
  }
  const bool textSafe = kept.kind == EmergencyOutcome::Kind::kNotNeeded ||
                        kept.kind == EmergencyOutcome::Kind::kSaved;
  if (!textSafe) {
    for (int role = 0; role < 3; ++role) {
      if (temp.handles[role] != kNoFile) document.files.Close(temp.handles[role]);
      temp.handles[role] = kNoFile;
      if (temp.ownFiles != nullptr) temp.ownFiles->ForgetOwnFile(static_cast<OwnFile>(role));
    }
    message += "The text outside memory is left in the temporary files in " +
               Showable(startup.startupDirectory.empty() ? "the start-up directory"
                                                         : startup.startupDirectory) +
               ".\x85";
  }
  if (kept.kind != EmergencyOutcome::Kind::kNotNeeded) {
    std::string note = Showable(EmergencyNote(kept));
    if (!note.empty())
      note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    message += note + ".";
  }
  message += '$';
  Fatal(document, message);
}

// The disk buffers open in this run close and open again at their ends; a
// buffer that cannot be had back is the user's own loss, not the edit's: it
// is dropped, and told once the screen stands again.
HeldFiles DiskBuffersHeld(Document& document, DiskBuffers& buffers) {
  return {[&document, &buffers] { CloseBufferFiles(document, buffers); },
          [&document, &buffers] {
            ReopenBufferFiles(document, buffers);
            return true;
          }};
}

// Everything besides the temporary files that is let go of for the shell,
// in order: the disk buffers, then what other parts registered.
std::vector<HeldFiles> HeldAcrossShell(Document& document, DiskBuffers& buffers,
                                       HeldFilesList& heldFiles) {
  std::vector<HeldFiles> held = {DiskBuffersHeld(document, buffers)};
  held.insert(held.end(), heldFiles.begin(), heldFiles.end());
  return held;
}

}  // namespace

ClosedTempFiles CloseFilesForShell(Document& document, DiskBuffers& buffers,
                                   HeldFilesList& heldFiles) {
  TempFiles& temp = document.temp;
  ClosedTempFiles closed;
  for (int role = 0; role < 3; ++role) {
    const FileHandle file = temp.handles[role];
    if (file == kNoFile) continue;
    closed.positions[role] = document.files.Tell(file);
    document.files.Close(file);
    temp.handles[role] = kNoFile;
  }
  for (const HeldFiles& held : HeldAcrossShell(document, buffers, heldFiles)) {
    if (held.close) held.close();
  }
  return closed;
}

void ReopenFilesAfterShell(Document& document, Screen& screen, StartupPlace& startup,
                           DiskBuffers& buffers, SaveReserve& saveReserve, HeldFilesList& heldFiles,
                           Platform& platform, const ClosedTempFiles& closed) {
  TempFiles& temp = document.temp;
  bool whole = true;
  for (int role = 0; role < 3; ++role) {
    if (temp.names[role].empty()) continue;
    OpenError error = OpenError::kNone;
    // A fallback directory's names are whole paths already.
    const std::string& name = temp.names[role];
    const FileHandle file = document.files.OpenReadWrite(
        name.front() == '/' ? name : StartupPath(startup, name), error);
    if (file == kNoFile) {
      whole = false;
      continue;
    }
    // Another file under the name (the old one removed meanwhile) is not
    // the text; nor is one that ends before its old position.
    if (document.files.IdentityOfOpenFile(file) != temp.identities[role] ||
        document.files.StatusOfOpenFile(file).size < closed.positions[role] ||
        document.files.Seek(file, closed.positions[role]) != closed.positions[role]) {
      document.files.Close(file);
      whole = false;
      continue;
    }
    temp.handles[role] = file;
  }
  const std::vector<HeldFiles> held = HeldAcrossShell(document, buffers, heldFiles);
  std::size_t reopened = 0;
  for (; whole && reopened < held.size(); ++reopened) {
    if (held[reopened].reopen && !held[reopened].reopen()) whole = false;
  }
  if (whole) return;
  // The files reopened so far are closed again; the one that failed has
  // closed its own.
  for (std::size_t i = 0; i + 1 < reopened; ++i) {
    if (held[i].close) held[i].close();
  }
  CannotReopen(document, screen, startup, saveReserve, platform);
}

void ShellEscape(Document& document, Screen& screen, StartupPlace& startup, DiskBuffers& buffers,
                 SaveReserve& saveReserve, HeldFilesList& heldFiles, Platform& platform) {
  const ClosedTempFiles closed = CloseFilesForShell(document, buffers, heldFiles);
  platform.RestoreBreakState();
  // Given back for the run, as the interpreter may want the memory.
  document.temp.swap.clear();
  document.temp.swap.shrink_to_fit();
  HandOverScreen(screen);

  if (!RunInterpreter(platform, screen)) NoInterpreter(screen);

  screen.console.host().Invalidate();
  platform.DisableBreak();
  ReopenFilesAfterShell(document, screen, startup, buffers, saveReserve, heldFiles, platform,
                        closed);
  Repaint(document, screen);
  TakeSwapSegmentBack(document);
  TellDroppedBuffers(document, screen, buffers);
}

}  // namespace zek
