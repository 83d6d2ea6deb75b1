#pragma once
// The printer: a file the printer bytes are appended to, or the print
// spooler's command reading them on its standard input. Either is opened
// when a print command begins and closed when it ends. Write errors are not
// reported (the printer is written blindly); only a printer that cannot be
// reached at all is.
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
};

class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t size) = 0;
  // Sends what is buffered on to the printer.
  virtual void Flush() = 0;
  // Ends the print job; false when the printer turned out unreachable (the
  // spooler could not take the job).
  virtual bool Close() = 0;
};

// The printer chosen, or null when it cannot be reached (the file cannot be
// opened, the command cannot be started).
std::unique_ptr<PrinterStream> OpenPrinter(const PrinterChoice& choice);

}  // namespace zek
