#pragma once
// The printer: a file the printer bytes are appended to, or the print
// spooler's command reading them on its standard input. Either is opened
// when a print command begins and closed when it ends. A printer that
// refuses bytes (a full disk, a broken device), that takes none for too
// long, or a spooler that fails or does not end in time, has failed: it
// takes nothing more, and its close says so. Nothing here waits longer
// than the patience of the choice at a time.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zek {

struct PrinterChoice {
  // Append to this file when set (not empty).
  std::string file;
  // Otherwise run this command, found on PATH, and feed it the bytes.
  std::vector<std::string> command{"lpr"};
  // How long the printer may go without taking a byte, and how long the
  // spooler may take to end once its input is closed; then it has failed
  // (a spooler that has not ended is killed).
  std::chrono::milliseconds patience{5000};
};

class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t size) = 0;
  // Sends what is buffered on to the printer.
  virtual void Flush() = 0;
  // Ends the print job; false when the printer failed (above) or the
  // spooler could not take the job.
  virtual bool Close() = 0;
  // Whether the printer has failed already; what is written is then lost.
  virtual bool failed() const = 0;
};

// The printer chosen, or null when it cannot be reached (the file cannot be
// opened, the command cannot be started).
std::unique_ptr<PrinterStream> OpenPrinter(const PrinterChoice& choice);

}  // namespace zek
