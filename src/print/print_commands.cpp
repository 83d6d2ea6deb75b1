#include "print/print_commands.h"

#include <vector>

#include "console/terminal.h"
#include "core/editor.h"
#include "print/print_job.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// The screen's symbols for the controls a text may hold, and the bytes they
// stand for: the reverse of the glyphs the screen shows for them.
struct GlyphControl {
  std::uint8_t glyph;
  std::uint8_t control;
};
constexpr GlyphControl kGlyphControls[] = {
    {0x04, 0x0C},  // FF
    {0x02, 0x08},  // BS
    {0x01, 0x1B},  // ESC
    {0x06, 0x0A},  // LF
};

std::uint8_t PrinterByteOfGlyph(std::uint8_t glyph) {
  for (const GlyphControl& g : kGlyphControls) {
    if (g.glyph == glyph) return g.control;
  }
  return glyph;
}

// The lead-in line and rows 1 to 23.
constexpr int kPrintedRuns = 24;

PrintGo PrintLineEnd(PrintJob& job) {
  if (job.PrintChar(0x0D) == PrintGo::kStop) return PrintGo::kStop;
  return job.PrintChar(0x0A);
}

bool GoesOn(PieceRead read) { return read != PieceRead::kStopped; }

}  // namespace

void PrintScreen(Editor& editor) {
  // The rows are read before the busy message covers anything.
  const Terminal& screen = editor.console.terminal();
  std::uint8_t rows[kPrintedRuns - 1][Terminal::kCols];
  for (int row = 0; row < kPrintedRuns - 1; ++row) {
    for (int col = 0; col < Terminal::kCols; ++col) rows[row][col] = screen.At(row, col).glyph;
  }
  PrintJob job(editor);
  if (!job.ready()) return;
  if (PrintLineEnd(job) == PrintGo::kStop) return;
  for (const auto& row : rows) {
    for (std::uint8_t glyph : row) {
      if (job.PrintChar(PrinterByteOfGlyph(glyph)) == PrintGo::kStop) return;
    }
    if (PrintLineEnd(job) == PrintGo::kStop) return;
  }
}

void PrintFile(Editor& editor) {
  PrintJob job(editor);
  if (!job.ready()) return;
  const auto print = [&job](std::span<const std::uint8_t> block) {
    return job.PrintText(block) == PrintGo::kGoOn;
  };
  if (!GoesOn(ReadBeforeText(editor, print))) return;
  // The window is printed from a copy: a page prompt may wait for a key,
  // and no wait holds the swap segment.
  std::vector<std::uint8_t> window;
  {
    SwapLease swap(editor);
    const std::span<const std::uint8_t> gathered = GatherWindow(editor, swap);
    window.assign(gathered.begin(), gathered.end());
  }
  if (job.PrintText(window) == PrintGo::kStop) return;
  ReadAfterText(editor, print);
}

}  // namespace zek
