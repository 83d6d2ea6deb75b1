#pragma once
// The test harness: a fresh editor in a temporary directory, keys fed by
// name through the real main loop, and everything the editor shows and
// keeps open to inspection.
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "console/key_input.h"
#include "platform/platform.h"

namespace zek::testing {

// Thrown where the program would end, so that the test goes on.
struct ProgramEnded {
  int code;
  std::string message;
};
// Thrown when a command waits for a key and the script has none left.
struct ScriptExhausted {};

// A key by the name the help pages use, with "SHIFT " and "CTRL " in front
// as needed: "SHIFT FIND", "CTRL DO", "KEYPAD 5", "UP ARROW" (or "UP"),
// "RETURN", "TAB", "BS", "LF", "ESC", "DEL", "SPACE", or one character.
KeyCode KeyByName(std::string_view name);

// The bells among bytes sent to the terminal.
int Bells(std::string_view sent);

// The keys of a test, in order, and checkpoints among them. A checkpoint
// runs when the editor next looks for a key, so the test sees the screen and
// the state in the middle of a command and may give it further keys; what a
// checkpoint pushes comes right after it, before the rest of the script. A
// wait for a key runs every checkpoint before the next key; a poll (the
// commands that run until a key is pressed) is one look and runs one.
class ScriptKeys : public KeyInput {
 public:
  void Push(KeyCode key) { PushEvent({Event::Kind::kKey, key}); }
  void PushEvent(Event event) { Add({event, nullptr}); }
  void PushCheckpoint(std::function<void()> look) { Add({{}, std::move(look)}); }
  // Nothing left: no key and no checkpoint.
  bool empty() const { return queue_.empty(); }
  Event Poll() override;
  Event Wait() override;

 private:
  struct Entry {
    Event event;
    std::function<void()> look;  // set for a checkpoint
  };
  void Add(Entry entry);
  bool RunCheckpoint();  // the one at the front, if any
  Event TakeKey();       // the key at the front, if any

  std::deque<Entry> queue_;
  std::deque<Entry>* pushedByCheckpoint_ = nullptr;
};

class TestPlatform : public Platform {
 public:
  std::map<std::string, std::string> env;
  bool breakSaved = false;
  bool breakOff = false;
  SignalEvents pendingSignals;
  std::pair<int, int> hostSize{24, 80};
  // Host sizes that AwaitSignal brings in turn, each as a resize; when none
  // is left, the wait ends the run like a used-up key script.
  std::deque<std::pair<int, int>> sizesWhileWaiting;
  // A terminating signal that arrives during the first such wait.
  int signalWhileWaiting = 0;
  int waits = 0;
  bool endBegun = false;
  // The own files the signal state would remove, by slot.
  std::map<int, std::string> ownFiles;

  std::optional<std::string> Environment(std::string_view name) const override;
  void SaveBreakState() override { breakSaved = true; }
  void DisableBreak() override { breakOff = true; }
  void RestoreBreakState() override { breakOff = false; }
  SignalEvents TakeSignals() override;
  // A signal that arrives in the middle of a command: after this many more
  // looks at EndRequested (none while negative), the signal is there.
  mutable int signalAfterLooks = -1;
  int signalAfterLooksNumber = 15;
  bool EndRequested() const override {
    if (signalAfterLooks >= 0 && signalAfterLooks-- == 0) {
      auto& pending = const_cast<SignalEvents&>(pendingSignals);
      pending.terminate = true;
      pending.terminateSignal = signalAfterLooksNumber;
    }
    return pendingSignals.terminate && !endBegun;
  }
  void EndBegins() override { endBegun = true; }
  void AwaitSignal() override;
  void RememberOwnFile(OwnFile file, const std::string& name, const FileIdentity&) override {
    ownFiles[static_cast<int>(file)] = name;
  }
  void ForgetOwnFile(OwnFile file) override { ownFiles.erase(static_cast<int>(file)); }
  std::pair<int, int> HostSize() const override { return hostSize; }
  // The command interpreter runs for real, as a child without a terminal
  // and with an empty standard input; the programs asked for are kept in
  // order. With `noChildRuns` none can
  // be started.
  std::vector<std::string> childrenAsked;
  bool noChildRuns = false;
  // The scrolling region each was given, its last row.
  std::vector<int> childRegionRows;
  ChildRun RunCommandInterpreter(const std::string& program, int regionRows) override;
  [[noreturn]] void EndProcess(int code, const std::string& message) override;
};

// A fresh temporary directory, made current for the test's lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

class Harness {
 public:
  explicit Harness(std::map<std::string, std::string> env = {},
                   std::unique_ptr<FileService> files = nullptr);

  // Files in the temporary directory.
  const std::filesystem::path& dir() const { return dir_.path(); }
  void WriteFile(const std::string& name, std::string_view bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool FileExists(const std::string& name) const;
  // The permission bits of a file (not following a link), 0 when missing.
  unsigned FileMode(const std::string& name) const;

  // Keys for the next run.
  Harness& Key(std::string_view name);
  Harness& Keys(std::initializer_list<std::string_view> names);
  Harness& Keys(const std::vector<std::string_view>& names);
  Harness& Code(KeyCode code);
  // Each byte of the text as a character key.
  Harness& Type(std::string_view text);
  // The text read as UTF-8, each character as the keyboard sends it: ASCII
  // and DEC Multinational letters as one key, any other as the keys of its
  // UTF-8 form (console/character_keys.h); a byte that is part of no valid
  // character as one key.
  Harness& TypeText(std::string_view utf8);
  // Calls `look` with the harness when the editor comes to this point of
  // the script and looks for its next key; `look` may add keys for the
  // command that is waiting, but may not run the editor itself.
  Harness& Checkpoint(std::function<void(Harness&)> look);

  // The host's size, columns and rows, before Start: the size the editor
  // starts at (80 x 24 unless given).
  Harness& HostSize(int columns, int rows);
  // The host changes size at this point of the script: the editor sees it
  // at that wait for a key, which a SIGWINCH wakes without a key.
  Harness& Resize(int columns, int rows);

  // Start-up with `fileName` on the command line, then the main loop until
  // the script is used up or the program ends.
  void Start(const std::string& fileName = "");
  // The main loop again, with the keys given since.
  void Run();
  // A file of these bytes written, and the editor started on it.
  void Open(const std::string& fileName, std::string_view bytes);

  bool ended() const { return ended_.has_value(); }
  int exitCode() const { return ended_ ? ended_->code : -1; }
  const std::string& exitMessage() const;

  // The screen's size now.
  const ScreenGeometry& geometry() const { return console_->geometry(); }
  // The screen, rows and columns 1-based.
  std::string Row(int row) const;           // 80 characters, UTF-8
  std::string RowTrimmed(int row) const;    // without trailing spaces
  std::vector<std::string> Screen() const;  // every row, trimmed
  std::uint8_t Glyph(int row, int col) const;
  std::uint8_t Attr(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;

  // Bytes the editor sent to its terminal since the last call.
  std::string TakeTranscript() { return console_->TakeTranscript(); }
  // Bytes sent to the host terminal so far.
  const std::string& hostBytes() const { return host_bytes_; }

  Editor& editor() { return *editor_; }
  TestPlatform& platform() { return platform_; }
  ScriptKeys& keys() { return keys_; }
  Terminal& terminal() { return console_->terminal(); }
  // The file service the editor uses; tests may wrap it before Start.
  FileService& files() { return *files_; }

 private:
  template <typename Body>
  void RunGuarded(Body body);

  TempDir dir_;
  TestPlatform platform_;
  ScriptKeys keys_;
  std::string host_bytes_;
  std::unique_ptr<HostScreen> host_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<FileService> files_;
  std::unique_ptr<Editor> editor_;
  std::optional<ProgramEnded> ended_;
  bool inCheckpoint_ = false;
};

}  // namespace zek::testing
