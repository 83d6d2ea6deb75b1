#include "text/paging.h"

#include "core/editor.h"
#include "core/lifecycle.h"
#include "edit/typing.h"

namespace zek {

// Until text can live in the temporary files, no chain ends in a paged-out
// link; meeting one means the chain is damaged, and going on would loop.
void MakeRoom(Editor& editor) {
  if (editor.edit.lineOpen) CloseLine(editor);
}

void PageInBefore(Editor& editor) {
  FatalError(editor, "\x1b[1mSORRY!\x1b[0m Can't read temp files.\x85$");
}

void PageInAfter(Editor& editor) {
  FatalError(editor, "\x1b[1mSORRY!\x1b[0m Can't read temp files.\x85$");
}

}  // namespace zek
