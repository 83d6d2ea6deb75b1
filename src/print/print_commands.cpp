#include "print/print_commands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/charsets.h"
#include "console/terminal.h"
#include "display/screen.h"
#include "macros/macro_table.h"
#include "platform/platform.h"
#include "print/print_job.h"
#include "text/document.h"
#include "text/text_reader.h"

namespace zek {
namespace {

// The screen's symbols for the controls a text may hold stand for those
// bytes again: the reverse of the one table that shows them. The
// checkerboard is BS's, the first symbol it is.
std::optional<std::uint8_t> ControlOfSymbol(std::uint8_t glyph) {
  for (const TextSymbol& symbol : kTextSymbols) {
    if (SpecialGraphicsGlyph(symbol.graphic) == glyph) return symbol.stored;
  }
  return std::nullopt;
}

// The rule's line-drawing glyph is a control byte to a printer: it goes out
// as the box-drawing line in a UTF-8 text, as a hyphen in any other.
constexpr std::uint8_t kRuleGlyph = SpecialGraphicsGlyph('q');
constexpr std::string_view kRuleUtf8 = "\xE2\x94\x80";  // U+2500
constexpr std::string_view kRuleOther = "-";

// The bytes a cell of the screen prints as. A character beyond the glyph
// codes prints as its UTF-8 bytes in a UTF-8 text (once for a wide one), as
// a "?" in each of its columns in any other.
std::string PrinterBytesOfCell(const Terminal& shown, int row, int col, TextEncoding encoding) {
  const Cell& cell = shown.At(row, col);
  if (cell.cluster != kNoCluster) {
    if (encoding != TextEncoding::kUtf8) return "?";
    return shown.TextAt(row, col);
  }
  const std::uint8_t glyph = cell.glyph;
  if (glyph == kRuleGlyph) {
    return std::string(encoding == TextEncoding::kUtf8 ? kRuleUtf8 : kRuleOther);
  }
  return std::string(1, static_cast<char>(ControlOfSymbol(glyph).value_or(glyph)));
}

PrintGo PrintLineEnd(PrintJob& job) {
  if (job.PrintChar(0x0D) == PrintGo::kStop) return PrintGo::kStop;
  return job.PrintChar(0x0A);
}

bool GoesOn(PieceRead read) { return read != PieceRead::kStopped; }

}  // namespace

void PrintScreen(Document& document, Screen& screen, MacroTable& macros, Platform& platform) {
  // The rows are read before the busy message covers anything.
  // The text area's rows and the rule, as wide as the screen.
  const Terminal& shown = screen.console.terminal();
  const int columns = screen.textColumns();
  std::vector<std::string> rows(static_cast<std::size_t>(screen.ruleRow()));
  for (int row = 0; row < screen.ruleRow(); ++row) {
    for (int col = 0; col < columns; ++col)
      rows[static_cast<std::size_t>(row)] +=
          PrinterBytesOfCell(shown, row, col, document.form.encoding);
  }
  PrintJob job(document, screen, macros, platform);
  if (!job.ready()) return;
  if (PrintLineEnd(job) == PrintGo::kStop) return;
  for (const std::string& row : rows) {
    for (char byte : row) {
      if (job.PrintChar(static_cast<std::uint8_t>(byte)) == PrintGo::kStop) return;
    }
    if (PrintLineEnd(job) == PrintGo::kStop) return;
  }
}

void PrintFile(Document& document, Screen& screen, MacroTable& macros, Platform& platform) {
  PrintJob job(document, screen, macros, platform);
  if (!job.ready()) return;
  const auto print = [&job](std::span<const std::uint8_t> block) {
    return job.PrintText(block) == PrintGo::kGoOn;
  };
  if (!GoesOn(ReadBeforeText(document, print))) return;
  // The window is printed from a copy: a page prompt may wait for a key,
  // and no wait holds the swap segment.
  std::vector<std::uint8_t> window;
  {
    SwapLease swap(document);
    const std::span<const std::uint8_t> gathered = GatherWindow(document, swap);
    window.assign(gathered.begin(), gathered.end());
  }
  if (job.PrintText(window) == PrintGo::kStop) return;
  ReadAfterText(document, print);
}

}  // namespace zek
