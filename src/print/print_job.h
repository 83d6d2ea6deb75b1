#pragma once
// One print command from its start to its end: the printer opened, the busy
// message on row 24, every byte through PrintChar (line count, page breaks,
// the stop on a key), and at the end the printer closed and the message
// removed. A printer that cannot be reached, or that fails on the way (it
// refuses bytes, takes none for a few seconds, or its spooler fails or does
// not end), is said once, "SORRY!", and the editor goes on.
#include <cstdint>
#include <memory>
#include <span>

#include "files/disk_form.h"
#include "platform/printer_stream.h"

namespace zek {

class Platform;
struct Document;
struct MacroTable;
struct Screen;

// Lines on one printer page.
inline constexpr int kPrintPageLines = 60;

// Whether printing goes on after a byte, or stops (a key was pressed, or the
// printer failed).
enum class PrintGo { kGoOn, kStop };

class PrintJob {
 public:
  // Opens the printer (ZEKPRN= names a file to append to; otherwise the
  // spooler, lpr) and shows the busy message; printLineCount starts at 0.
  PrintJob(Document& document, Screen& screen, MacroTable& macros, Platform& platform);
  // Closes the printer and removes the busy message.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // False when the printer could not be reached; the message has been shown
  // and nothing is to be printed.
  bool ready() const { return printer_ != nullptr; }

  // One byte to the printer. A zero byte is not sent. Every 60th line feed
  // ends a page: a form feed, or with pausePages the page prompt and a key.
  // Then a look at the keyboard: a key there is taken and stops printing.
  // A printer that has failed stops printing too.
  PrintGo PrintChar(std::uint8_t byte);
  // Text-stream bytes (as the store holds them) in the form the printer
  // takes: line ends as CR LF, tab fillers dropped, characters in the text's
  // encoding; stops at the text's end mark. kStop as PrintChar says.
  PrintGo PrintText(std::span<const std::uint8_t> stream);

  int printLineCount() const { return printLineCount_; }

 private:
  PrintGo PagePause();
  Document& document_;
  Screen& screen_;
  MacroTable& macros_;
  Platform& platform_;
  std::unique_ptr<PrinterStream> printer_;
  SaveConverter converter_;
  int printLineCount_ = 0;
};

}  // namespace zek
