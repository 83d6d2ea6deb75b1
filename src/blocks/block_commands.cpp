#include "blocks/block_commands.h"

#include "core/editor.h"
#include "display/redisplay.h"

namespace zek {

void UndefineBlock(Editor& editor) {
  BlockMarks& marks = editor.block;
  marks.blockBeginLine = kNoMark;
  marks.blockEndLine = kNoMark;
  marks.blockBegun = false;
  marks.blockEnded = false;
  editor.console.ResetTextAttributes();
  SetBlockRendition(editor, false);
}

}  // namespace zek
