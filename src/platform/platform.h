#pragma once
// What the editor asks of the operating system, apart from files: the
// environment, break checking (the terminal's signal keys and flow control),
// the signals, and the end of the process. The real one is the Linux
// terminal session; tests put in their own, whose end of process returns to
// the test.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/child_program.h"
#include "platform/file_service.h"

namespace zek {

// Signals that arrived since the last look.
// A change of the host's size is asked about, not delivered as a key: the
// wait for a key wakes on SIGWINCH and comes back without one (the
// console's wake hook then looks here), and HostSize says the size now.
// Several resizes before the look are one.
struct SignalEvents {
  bool resized = false;    // the host terminal changed size; HostSize has the new one
  bool resumed = false;    // back from a stop: the terminal was the shell's meanwhile
  bool terminate = false;  // SIGTERM, SIGHUP, SIGINT or SIGQUIT: end now, keeping the text
  int terminateSignal = 0;
};

// The files the editor made and must not leave behind: the three temporary
// files, the history file, the files the history keeps aside (from kKept on,
// kKeptFileSlots of them) and an emergency file while it is being written.
// The platform keeps their names so that an end that cannot wait for the
// editor (a crash, a deadly signal, a stuck operation) still removes them,
// each only while the name stands for the file that was made.
enum class OwnFile { kBefore, kAfter, kSpare, kEmergency, kHistory, kKept };
inline constexpr int kKeptFileSlots = 64;
inline constexpr int kOwnFiles = static_cast<int>(OwnFile::kKept) + kKeptFileSlots;
inline constexpr OwnFile KeptOwnFile(int slot) {
  return static_cast<OwnFile>(static_cast<int>(OwnFile::kKept) + slot);
}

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
  // A signal asked the editor to end and the end has not begun yet. Long
  // operations look here between blocks: those that can be undone stop, and
  // the editor ends at its next safe point.
  virtual bool EndRequested() const { return false; }
  // The end the editor did not choose is under way (the emergency file is
  // being written); EndRequested is false from now on.
  virtual void EndBegins() {}
  // Sleeps until a signal arrives (or a little while has passed); keys
  // typed meanwhile are dropped. For waiting while the terminal is too small.
  virtual void AwaitSignal() {}

  virtual void RememberOwnFile(OwnFile, const std::string& /*name*/,
                               const FileIdentity& /*identity*/) {}
  virtual void ForgetOwnFile(OwnFile) {}

  // Runs the command interpreter `program` and waits for its end. It gets
  // the terminal in the modes found at start-up (with break checking as the
  // editor has it by then), rows 1 to `regionRows` (the text area's) as its
  // scrolling region; afterwards the terminal is the editor's again and its
  // screen must be drawn anew.
  virtual ChildRun RunCommandInterpreter(const std::string& /*program*/, int /*regionRows*/) {
    return ChildRun::kCouldNotRun;
  }

  // Start-up is over and the main loop runs: an end for want of memory from
  // here on loses an edit rather than a start.
  virtual void EditingBegins() {}

  // The host terminal's rows and columns, as they are now (TIOCGWINSZ);
  // 24 and 80 when the terminal does not say.
  virtual std::pair<int, int> HostSize() const { return {24, 80}; }

  // Ends the process with `code`. `message`, when not empty, is repeated on
  // standard error once the terminal is back as it was.
  [[noreturn]] virtual void EndProcess(int code, const std::string& message) = 0;
};

}  // namespace zek
