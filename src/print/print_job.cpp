#include "print/print_job.h"

#include <vector>

#include "console/control_strings.h"
#include "display/message_area.h"
#include "display/screen.h"
#include "display/status_line.h"
#include "macros/macro_table.h"
#include "platform/platform.h"
#include "text/document.h"

namespace zek {
namespace {

constexpr char kPrinting[] = "\x1b[1m\x1b[5mPrinting. . .\x1b[0m$";
constexpr char kFixPrinter[] = "\x1b[1mFix printer, press any key when ready.\x1b[0m$";
constexpr char kUnreachable[] =
    "\x1b[1mSORRY!\x1b[0m The printer cannot be reached (set ZEKPRN= to print to a file).$";

constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kLineFeed = 0x0A;

// The printer takes every text in CR LF lines and without a Ctrl-Z, in the
// text's own encoding.
FileForm PrinterForm(const FileForm& text) { return {LineEndForm::kCrLf, text.encoding, false}; }

PrinterChoice ChoosePrinter(const Platform& platform) {
  PrinterChoice choice;
  if (auto file = platform.Environment("ZEKPRN")) choice.file = *file;
  return choice;
}

}  // namespace

PrintJob::PrintJob(Document& document, Screen& screen, MacroTable& macros, Platform& platform)
    : document_(document),
      screen_(screen),
      macros_(macros),
      platform_(platform),
      printer_(OpenPrinter(ChoosePrinter(platform))),
      converter_(PrinterForm(document.form)) {
  if (!ready()) {
    ShowMessageAndWait(document, screen, kUnreachable);
    return;
  }
  OpenMessageArea(screen);
  screen.console.PutString(kPrinting);
  screen.console.Flush();
}

PrintJob::~PrintJob() {
  if (!ready()) return;
  const bool reached = printer_->Close();
  CloseMessageArea(document_, screen_);
  if (!reached) ShowMessageAndWait(document_, screen_, kUnreachable);
}

// The page prompt waits for any key. A wish to end the editor stops printing
// instead: the temporary files may be in use for the print, so the end is
// left to the main loop.
PrintGo PrintJob::PagePause() {
  Console& c = screen_.console;
  printer_->Flush();
  if (printer_->failed()) return PrintGo::kStop;
  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kFixPrinter);
  for (;;) {
    if (platform_.EndRequested()) return PrintGo::kStop;
    if (macros_.macroPlaying) {
      NextMacroKey(macros_);
      break;
    }
    if (c.WaitForInput().kind == KeyInput::Event::Kind::kKey) break;
  }
  c.PutString(vt::kEraseLineLeft);
  c.PutChar(vt::kCarriageReturn);
  c.PutString(kPrinting);
  c.Flush();
  return PrintGo::kGoOn;
}

PrintGo PrintJob::PrintChar(std::uint8_t byte) {
  if (byte == 0) return PrintGo::kGoOn;
  printer_->Write(&byte, 1);
  // A printer that refuses bytes takes no more; the end of the job says so.
  if (printer_->failed()) return PrintGo::kStop;
  if (byte == kFormFeed) printLineCount_ = 0;
  if (byte == kLineFeed && ++printLineCount_ >= kPrintPageLines) {
    if (document_.settings.pausePages) {
      if (PagePause() == PrintGo::kStop) return PrintGo::kStop;
    } else {
      printer_->Write(&kFormFeed, 1);
      if (printer_->failed()) return PrintGo::kStop;
    }
    printLineCount_ = 0;
  }
  const KeyInput::Event look = screen_.console.PollKey(Console::Screen::kStill);
  switch (look.kind) {
    case KeyInput::Event::Kind::kNothing: return PrintGo::kGoOn;
    case KeyInput::Event::Kind::kKey: return PrintGo::kStop;
    case KeyInput::Event::Kind::kOther:
    case KeyInput::Event::Kind::kRefused: break;
  }
  screen_.console.DrainKeyboard();
  return PrintGo::kStop;
}

PrintGo PrintJob::PrintText(std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> bytes;
  // A block at a time, so that a key stops printing within a block.
  constexpr std::size_t kPiece = 256;
  for (std::size_t at = 0; at < stream.size() && !converter_.ended(); at += kPiece) {
    bytes.clear();
    converter_.Convert(stream.subspan(at, std::min(kPiece, stream.size() - at)), bytes);
    for (std::uint8_t b : bytes) {
      if (PrintChar(b) == PrintGo::kStop) return PrintGo::kStop;
    }
  }
  return PrintGo::kGoOn;
}

}  // namespace zek
