#include "display/movement.h"

#include "console/control_strings.h"
#include "core/editor.h"
#include "display/redisplay.h"
#include "text/paging.h"

namespace zek {

void TopOfFile(Editor& editor) {
  EditState& e = editor.edit;
  e.lineNumber = 1;
  e.wantCol = 0;
  for (;;) {
    Offset line = e.curLine;
    for (std::size_t n = 0; IsPrevRecord(editor.text.prevLink(line)) && n < TextSegment::kSize; ++n) {
      line = editor.text.prevLink(line);
    }
    e.curLine = line;
    if (editor.text.prevLink(line) == kNoPrev) break;
    PageInBefore(editor);
  }
  e.curCol = kTextStart;
  e.cursorRow = 1;
  e.hOffset = 1;
  Redisplay(editor);
  editor.console.PutString(vt::kHome);
}

}  // namespace zek
