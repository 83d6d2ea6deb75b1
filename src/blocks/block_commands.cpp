// The block marks live with the line store, which keeps them on their records.
#include "blocks/block_commands.h"

#include "console/control_strings.h"
#include "display/redisplay.h"
#include "editor/editor.h"
#include "text/block_marks.h"

namespace zek {
namespace {

enum class Direction { kBack, kOn };

// Whether `target` is `from` or is met following the links from `from` while
// they name records in memory.
bool ReachedInMemory(const Editor& editor, Offset from, Offset target, Direction way) {
  const TextSegment& text = editor.text;
  Offset line = from;
  for (std::size_t n = 0; n < TextSegment::kSize; ++n) {
    if (line == target) return true;
    const Offset link = way == Direction::kOn ? text.nextLink(line) : text.prevLink(line);
    if (way == Direction::kOn ? !IsNextRecord(link) : !IsPrevRecord(link)) return false;
    line = link;
  }
  return false;
}

// The other mark is on the wrong side of the one just set: it goes, and no
// block is shown.
void DropOtherMark(Editor& editor, Offset& line, bool& set) {
  line = kNoMark;
  set = false;
  editor.block.reverseOn = false;
  editor.console.PutString(vt::kNormal);
}

}  // namespace

bool BlockDefined(const Editor& editor) {
  return editor.block.blockBegun && editor.block.blockEnded;
}

void BeginBlock(Editor& editor) {
  BlockMarks& b = editor.block;
  const Offset cur = editor.edit.curLine;
  b.blockBeginLine = cur;
  b.blockBeginCol = kTextStart;
  b.blockBegun = true;
  if (b.blockEnded) {
    if (ReachedInMemory(editor, cur, b.blockEndLine, Direction::kOn)) {
      b.reverseOn = true;
    } else {
      DropOtherMark(editor, b.blockEndLine, b.blockEnded);
    }
  }
  editor.console.ResetTextAttributes();
  HighlightBlock(editor, editor);
}

void EndBlock(Editor& editor) {
  BlockMarks& b = editor.block;
  const Offset cur = editor.edit.curLine;
  b.blockEndLine = cur;
  b.blockEndCol = static_cast<Offset>(editor.text.lineEnd(cur) - cur);
  b.blockEnded = true;
  if (b.blockBegun) {
    if (ReachedInMemory(editor, cur, b.blockBeginLine, Direction::kBack)) {
      b.reverseOn = true;
    } else {
      DropOtherMark(editor, b.blockBeginLine, b.blockBegun);
    }
  }
  editor.console.ResetTextAttributes();
  HighlightBlock(editor, editor);
}
}  // namespace zek
