// DO PRINT SCREEN: the block's text to the printer, from its begin mark to
// its end mark; every whole line ends with CR LF, and a block that ends
// inside a line ends with its last character.
#include "blocks/block_print.h"

#include <array>

#include "blocks/block_lines.h"
#include "display/message_area.h"
#include "display/screen.h"
#include "macros/macro_table.h"
#include "platform/platform.h"
#include "print/print_job.h"
#include "text/document.h"

namespace zek {

void PrintBlock(Document& document, Screen& screen, MacroTable& macros, Platform& platform) {
  CloseMessageArea(document, screen);
  const BlockLines lines = MeasureBlock(document);
  if (!lines.whole) {
    screen.console.Beep();
    return;
  }
  PrintJob job(document, screen, macros, platform);
  if (!job.ready()) return;
  const TextSegment& text = document.text;
  const BlockMarks& b = document.block;
  Offset line = b.blockBeginLine;
  Offset from = b.blockBeginCol;
  for (std::size_t n = 0; n < lines.count; ++n) {
    const bool last = line == b.blockEndLine;
    const Offset end = static_cast<Offset>(text.lineEnd(line) - line);
    // The block's last character is printed whole.
    const bool endsInside = last && b.blockEndCol < end;
    const Offset stop = endsInside ? BlockStopInsideEndLine(document) : end;
    for (Offset col = from; col < stop; ++col) {
      const std::uint8_t byte = text.byte(static_cast<Offset>(line + col));
      if (job.PrintText(std::span(&byte, 1)) == PrintGo::kStop) return;
    }
    if (endsInside) return;
    constexpr std::array<std::uint8_t, 2> kLineEnd{kLineEndMark, kRecordEnd};
    if (job.PrintText(kLineEnd) == PrintGo::kStop) return;
    line = text.nextLink(line);
    from = kTextStart;
  }
}

}  // namespace zek
