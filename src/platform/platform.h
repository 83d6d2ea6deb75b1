#pragma once
// What the editor asks of the operating system, apart from files: the
// environment, break checking (the terminal's signal keys and flow control),
// and the end of the process. The real one is the Linux terminal session;
// tests put in their own, whose end of process returns to the test.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zek {

// Signals that arrived since the last look.
struct SignalEvents {
  bool resized = false;    // the host terminal changed size
  bool resumed = false;    // back from a stop: the terminal was the shell's meanwhile
  bool terminate = false;  // SIGTERM or SIGHUP: end now, restoring the terminal
  int terminateSignal = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The value of an environment variable, nullopt when it is not set.
  virtual std::optional<std::string> Environment(std::string_view name) const = 0;

  // Break checking: remembered at start, off while the editor runs, put back
  // at every end and around a child program.
  virtual void SaveBreakState() = 0;
  virtual void DisableBreak() = 0;
  virtual void RestoreBreakState() = 0;

  virtual SignalEvents TakeSignals() { return {}; }
  // The host terminal's rows and columns.
  virtual std::pair<int, int> HostSize() const { return {24, 80}; }

  // Ends the process with `code`. `message`, when not empty, is repeated on
  // standard error once the terminal is back as it was.
  [[noreturn]] virtual void EndProcess(int code, const std::string& message) = 0;
};

}  // namespace zek
