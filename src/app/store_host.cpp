/*
 * Answers the line store's requests with screen messages, key waits and the program's end.
 * ShowBusy opens a message area that EndBusy closes again. Messages about the temporary files are
 * left for the main loop to draw after the key's command, while those about the text's unread or
 * unkept bytes are drawn at once.
 */
#include "app/store_host.h"

#include "app/editor.h"
#include "app/lifecycle.h"
#include "blocks/block_commands.h"
#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/redisplay.h"
#include "display/screen_image.h"
#include "display/status_line.h"
#include "edit/open_line.h"
#include "files/load_file.h"
#include "text/file_form.h"
#include "text/temp_files.h"

namespace zek {
namespace {

constexpr char kBusyMessage[] = "\x1b[1m\x1b[5mPlease wait. . .\x1b[0m$";
constexpr char kBlockWarning[] = "\x1b[1mWARNING:\x1b[0m The block has been un-defined.$";
constexpr char kPressAnyKey[] = "\x1b[1mPress any key to continue.\x1b[0m$";

// Erasing up to the last text cell leaves the rule and the status row below it standing.
void ClearTextArea(Editor& editor) {
  editor.console.MoveCursor(editor.textRows(), editor.textColumns());
  editor.console.PutString(vt::kEraseToCursor);
}

}  // namespace

void EditorStoreHost::ShowBusy() {
  OpenMessageArea(editor_);
  editor_.console.PutString(kBusyMessage);
  // The work that follows may read no key for a while, so the message must go out now.
  editor_.console.Flush();
}

void EditorStoreHost::EndBusy(bool placeCursor) {
  // The block warning may have come between and waited for its key with
  // the cursor in the text area.
  CloseWholeMessageArea(editor_, editor_);
  if (placeCursor) PlaceCursor(editor_, editor_);
}

void EditorStoreHost::CloseOpenLine() { CloseLine(editor_, editor_, CapacityCheck::kSkip); }

void EditorStoreHost::WarnBlockUndefined() {
  Console& c = editor_.console;
  UndefineBlock(editor_, editor_);
  ClearTextArea(editor_);
  // Without this, a change of screen size during the key wait would redraw the text over the
  // warning.
  editor_.textAreaCovered = true;
  c.MoveCursor(kMessageRow, kMessageColumn);
  c.PutString(kBlockWarning);
  c.MoveCursor(kPressAnyKeyRow, kPressAnyKeyColumn);
  c.PutString(kPressAnyKey);
  ReadKey(editor_);
  ClearTextArea(editor_);
}

void EditorStoreHost::Fatal(std::string_view message) { FatalError(editor_, message); }

bool EditorStoreHost::EndRequested() { return editor_.platform.EndRequested(); }

// The qualifier is needed: the plain name would find this member, which takes no argument.
void EditorStoreHost::EndIfAsked() { zek::EndIfAsked(editor_); }

void EditorStoreHost::TempFilesFull() { ShowRowMessage(editor_, temp_message::kFull); }

void EditorStoreHost::TempFilesDamaged() { ShowRowMessage(editor_, temp_message::kDamaged); }

void EditorStoreHost::UnreadTextLost() {
  // At once, whatever the editor is doing (waiting for a key, too).
  ShowRowMessage(editor_, kRestNotReadMessage);
  DrawRowMessage(editor_, editor_);
  editor_.console.Flush();
}

void EditorStoreHost::UnkeptBytesFound() {
  ShowRowMessage(editor_, kUnkeptBytesOpenMessage);
  DrawRowMessage(editor_, editor_);
  editor_.console.Flush();
}

}  // namespace zek
