#pragma once
// Which commands change the text, and how far, for the history of undo.
#include "console/key_code.h"
#include "edit/undo.h"

namespace zek {

// What the command of `key` may do to the text (a character key types it).
ChangeReach ReachOf(KeyCode key);

}  // namespace zek
