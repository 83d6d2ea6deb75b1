#include "blocks/block_commands.h"

#include "console/control_strings.h"
#include "core/editor.h"

namespace zek {

void UndefineBlock(Editor& editor) {
  BlockMarks& marks = editor.block;
  marks.blockBeginLine = kNoMark;
  marks.blockEndLine = kNoMark;
  marks.blockBegun = false;
  marks.blockEnded = false;
  marks.reverseOn = false;
  editor.console.ResetTextAttributes();
  editor.console.PutString(vt::kNormal);
}

}  // namespace zek
