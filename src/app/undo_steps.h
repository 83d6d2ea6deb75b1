#pragma once
// Which commands change the text, and how far, for the history of undo.
#include "console/key_code.h"
#include "edit/undo.h"

namespace zek {

// What the command of `key` may do to the text (a character key types it).
ChangeReach ReachOf(KeyCode key);
// Whether the command of `key` may wait long on something outside (the
// printer, the shell, DO and its printing of the block), so that what is
// unsaved goes to the recovery file first.
bool CommandMayWait(KeyCode key);

}  // namespace zek
