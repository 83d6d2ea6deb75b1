#include "app/startup.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/chain_check.h"
#include "app/command_table.h"
#include "app/editor.h"
#include "app/lifecycle.h"
#include "app/recovery.h"
#include "app/screen_size.h"
#include "app/undo_steps.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/movement.h"
#include "display/redisplay.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "edit/typing.h"
#include "files/emergency_save.h"
#include "files/load_file.h"
#include "files/save_blocks.h"
#include "files/startup_place.h"
#include "macros/macro_file.h"
#include "text/history.h"
#include "text/kept_files.h"
#include "text/line_walker.h"
#include "text/temp_files.h"
#include "text/unread_text.h"

namespace zek {
namespace {

constexpr char kNotice[] = "A function-key text editor for terminals.";

// The longest name the editor puts in the start-up directory: the macro
// file's name while it is written ("MACROS.ZEK.new9").
constexpr std::size_t kLongestOwnName = 16;

// The start-up directory by its absolute name, when names in it can be
// reached that way. Deeper than the system's longest path, it is left
// empty and its files are named from the current directory, which the
// editor never leaves.
std::string StartupDirectory(FileService& files) {
  std::optional<std::string> here = files.ResolvePath(".");
  if (!here || here->size() + 1 + kLongestOwnName >= PATH_MAX) return {};
  return *here;
}

void PaintBanner(Editor& editor) {
  Console& c = editor.console;
  std::string banner(6, '\x85');
  banner += "\x1b#3" + std::string(13, ' ') + "Welcome to ZEK";
  banner += '\x85';
  banner += "\x1b#4" + std::string(13, ' ') + "Welcome to ZEK";
  banner += std::string(3, '\x85');
  banner += std::string(33, ' ') + "Version 2.00";
  banner += std::string(2, '\x85');
  banner += std::string(20, ' ') + kNotice;
  c.PutBytes(banner);
}

// The cells of the copy's name: on row 24 the rest of the row beside the
// notice's texts (30 cells), on the message screen what fits from its
// column 10.
constexpr std::size_t kNoticeNameCells = 49;
constexpr std::size_t kNoticeScreenNameCells = 40;

void ShowNewerCopyNotice(Editor& editor, bool onMessageScreen) {
  const std::string copyName = FirstEmergencyName(editor.fileName);
  if (!onMessageScreen) {
    ShowStartupWarning(editor, editor, kNewerCopyNotice, NameInCells(copyName, kNoticeNameCells),
                       kNewerCopyNoticeEnd);
    return;
  }
  // The message screen's text ends at its first "$": one in the name is
  // shown as "?" there.
  std::string name = NameInCells(copyName, kNoticeScreenNameCells);
  std::replace(name.begin(), name.end(), '$', '?');
  std::string message = kNewerCopyNotice;
  message.pop_back();
  message += name;
  message += kNewerCopyNoticeEnd;
  message.insert(message.size() - 1, "\x85");
  ShowMessageAndWait(editor, editor, message);
}

}  // namespace

void StartUp(Editor& editor) {
  Console& c = editor.console;
  EditState& e = editor.edit;

  editor.platform.SaveBreakState();
  editor.platform.DisableBreak();
  // What the ends of a failed allocation need, before anything else is
  // made: the emergency copy's blocks and the cushion.
  ReserveSaveBlocks(editor.saveReserve);
  PutMemoryCushionBy(editor);

  // The screen takes the host's rows (or ZEKSIZE's) before anything is drawn;
  // a host too small for it is drawn as if it had 80 x 24.
  editor.sizeAsked = SizeAsked(editor.platform);
  const auto [hostRows, hostColumns] = editor.platform.HostSize();
  c.Resize(ScreenForHost(editor, hostRows, hostColumns));

  c.PutString(vt::kHome);
  c.PutString(vt::kWrapOff);
  c.PutString(vt::kEraseScreen);
  c.MoveCursor(editor.ruleRow(), 1);
  c.PutString(vt::kNormal);
  c.PutBytes("\x1b(0" + std::string(static_cast<std::size_t>(editor.textColumns()), 'q') +
             "\x1b(B");
  c.PutString(vt::kHome);
  PaintBanner(editor);
  c.PutString(vt::kHome);
  c.SetTextRegion();

  editor.text.Clear();
  ReadEnvironmentOptions(editor.settings, editor.platform);
  editor.startupDirectory = StartupDirectory(editor.files);
  // A start-up directory the user may not write costs nothing but the
  // place of the temporary files.
  std::vector<std::string> tempFallbacks;
  if (auto tmpdir = editor.platform.Environment("TMPDIR")) tempFallbacks.push_back(*tmpdir);
  tempFallbacks.push_back(kSystemTempDirectory);
  CreateTempFiles(editor, tempFallbacks);
  // The history file is held across the shell escape as the others are.
  editor.heldFiles.push_back({[&editor] { CloseHistoryForShell(editor); },
                              [&editor] {
                                const std::string& name = editor.history.name;
                                ReopenHistoryAfterShell(editor, name.empty() || name.front() == '/'
                                                                    ? name
                                                                    : StartupPath(editor, name));
                                return true;
                              }});
  // And so are the files the history keeps aside.
  editor.heldFiles.push_back({[&editor] { CloseKeptFilesForShell(editor); },
                              [&editor] {
                                ReopenKeptFilesAfterShell(
                                    editor, [&editor](const std::string& name) {
                                      return name.front() == '/' ? name : StartupPath(editor, name);
                                    });
                                return true;
                              }});
  const char* macroWarning = LoadMacros(editor, editor, editor.macros);
  ClearMessageRow(editor);
  editor.loadWhole = editor.platform.Environment("ZEK_TEST_LOAD_WHOLE") == "1";
  editor.noBackgroundReading = editor.platform.Environment("ZEK_TEST_NO_BACKGROUND") == "1";
  LoadFile(editor, editor, editor);

  c.PutString(vt::kHome);
  editor.text.setPrevLink(0, kNoPrev);
  if (e.nothingLoaded) {
    // The initial empty text: one record of five bytes.
    editor.text.setByte(kTextStart, kRecordEnd);
    e.bufTop = 5;
    e.lineOpen = false;
  }

  ClearMessageRow(editor);
  c.PutString(vt::kInsertOn);
  ShowStatus(editor, editor);
  c.MoveCursor(editor.textRows(), editor.textColumns());
  c.PutString(vt::kEraseToCursor);
  c.PutString(vt::kHome);
  ShowLineColumn(editor, editor);

  if (!e.nothingLoaded) TopOfFile(editor, editor);
  // An earlier run's unsaved changes are offered before anything else.
  OfferRecovery(editor);
  c.SetIdleWork([&editor] { return editor.recovery.atKeyWait && RecoveryBehind(editor); },
                [&editor] { BringRecoveryUpToDate(editor, true); });
  // The rest of a large file comes in while the editor waits between
  // commands, a slice at a time, without the busy message.
  c.SetBackgroundWork(
      [&editor] {
        return editor.recovery.atKeyWait && !editor.noBackgroundReading && UnreadPending(editor) &&
               !editor.moving;
      },
      [&editor] { ConvertUnread(editor); });
  // Edits an earlier run could not save wait in the emergency copy; the
  // user decides what to do with it. Row 24 holds one warning: when another
  // wants it, the notice comes first on the message screen.
  const bool othersWantRow = macroWarning != nullptr || HasLoadWarning(editor);
  if (!e.nothingLoaded && EmergencyCopyIsNewer(editor.files, editor.fileName, editor.fileOnDisk)) {
    ShowNewerCopyNotice(editor, othersWantRow);
  }
  // A macro file that cannot be used costs the macros, never the edit. Row
  // 24 holds one warning; when the text's own needs it, the macro file's is
  // shown first on the message screen.
  if (macroWarning != nullptr) {
    if (HasLoadWarning(editor)) {
      ShowMessageAndWait(editor, editor, macroWarning);
    } else {
      ShowStartupWarning(editor, editor, macroWarning);
    }
  }
  ShowLoadWarning(editor, editor);
}

namespace {

// A seam of the window may cut the first or the last line in memory; a
// cursor left on such a part would count its columns from the part and edit
// the line where the file does not have it. So after every key the cursor's
// line is brought in whole. And a part that was shown on the screen and has
// since been joined to the rest of its line is shown whole again.
void KeepCursorLineWhole(Editor& editor) {
  EditState& e = editor.edit;
  // The block warning may have cleared the screen while a key typed on;
  // the line is closed to be drawn again.
  if (e.lineOpen && !editor.repaintDue) return;
  if (e.lineOpen) CloseLine(editor, editor);
  bool redraw = editor.repaintDue;
  // Rows left empty for want of memory are drawn once their lines can be.
  if (editor.screenShort && editor.pageIns != editor.pageInsWhenShown) redraw = true;
  LineWalker cursorLine(editor, e.curLine);
  cursorLine.BringWhole();
  redraw = redraw || cursorLine.pageIns() > 0;
  editor.repaintDue = false;
  if (redraw) {
    // Joined to its beginning, the line may put the cursor's character
    // elsewhere in the view, or out of it.
    FitViewToCursor(editor, editor);
    Redisplay(editor, editor);
    PlaceCursor(editor, editor);
  }
}

// A message on row 24 that the key did not show again gives way to the
// status; a new one is drawn.
void SettleMessageRow(Editor& editor) {
  if (editor.rowMessage != nullptr && !editor.rowMessageKept) editor.rowMessage = nullptr;
  if (editor.rowMessageDrawn != nullptr && editor.rowMessage == nullptr) {
    editor.rowMessageDrawn = nullptr;
    ClearMessageRow(editor);
    ShowStatus(editor, editor);
  }
  editor.rowMessageKept = false;
  DrawRowMessage(editor, editor);
  ShowLineColumn(editor, editor);
}

}  // namespace

void RunMainLoop(Editor& editor) {
  for (;;) {
    // An allocation that fails refuses the key's command, whatever it was
    // doing: each change of the text keeps the chain whole as it goes.
    try {
      // A key read while a macro plays is the macro's: the play is one step.
      const bool fromMacro = editor.macros.macroPlaying;
      // Only between commands may the recovery file take a typing run.
      editor.recovery.atKeyWait = !fromMacro;
      KeyCode key = ReadKey(editor);
      editor.recovery.atKeyWait = false;
      const ChangeReach reach = ReachOf(key);
      // Before the printer or the shell may keep the editor waiting.
      // (Not inside a macro play, which stays one step.)
      if (!fromMacro && CommandMayWait(key)) BringRecoveryUpToDate(editor, true);
      editor.undoRecorder.BeforeCommand(editor, editor, reach, fromMacro);
      if (!key.isFunction()) {
        TypeChar(editor, editor, key);
      } else {
        DispatchKey(editor, key);
      }
      KeepCursorLineWhole(editor);
      SettleBlockCells(editor, editor);
      editor.undoRecorder.AfterCommand(editor, editor, reach, fromMacro);
      SettleMessageRow(editor);
    } catch (const std::bad_alloc&) {
      // An end under way has given up editing: main's last resort finishes it.
      if (editor.ending) throw;
      RefuseForWantOfMemory(editor);
    }
    CheckChainAfterKey(editor);
  }
}

void RunEditor(Editor& editor) {
  try {
    StartUp(editor);
  } catch (const std::bad_alloc&) {
    FatalError(editor, kNoMemoryToStart);
  }
  editor.platform.EditingBegins();
  RunMainLoop(editor);
}

}  // namespace zek
