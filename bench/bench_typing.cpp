// Typing and moving: what a keystroke costs in the line store and on the
// wire. A character typed into an open line should write one byte of the
// text segment and move no record; a line move inside the screen should send
// only a cursor move.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "platform/file_service.h"
#include "text/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Members are built in this order and destroyed in reverse: the console holds on to the keys and
// the screen, and the editor, created later by main, goes first. The screen's callback captures
// `this`, so an Editing must stay where it was built.
struct Editing {
  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  std::string host;
  zek::HostScreen screen{[this](std::string_view bytes) { host.append(bytes); }, true};
  zek::Console console{keys, screen};
  std::unique_ptr<zek::FileService> files = zek::MakePosixFileService();
  std::unique_ptr<zek::Editor> editor;

  // One key through the real main loop, until it waits for the next one.
  void Key(zek::KeyCode key) {
    // The loop is left by the ScriptDone exception, caught below, so the editor keeps its state
    // and the next call carries on from there. ProgramEnded is not caught here and passes through
    // to main.
    keys.Push(key);
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
  }
};

// Sums over the keys of one row, except maxBytesChanged, which is the largest count for a single
// key. Print turns most of the sums into averages.
struct Cost {
  std::size_t keys = 0;
  std::size_t bytesChanged = 0;
  std::size_t maxBytesChanged = 0;
  std::size_t recordMoves = 0;
  std::size_t terminalBytes = 0;
  std::size_t hostBytes = 0;
  double micros = 0;
};

// Sends the same key `times` times and compares the editor's state before and after each one. The
// snapshot and the comparison lie outside the timed span.
Cost Measure(Editing& e, zek::KeyCode key, int times) {
  Cost cost;
  // Static keeps a buffer the size of the whole text segment off the stack; each pass overwrites
  // it.
  static std::array<std::uint8_t, zek::TextSegment::kSize> before;
  for (int i = 0; i < times; ++i) {
    std::copy_n(e.editor->text.data(), before.size(), before.begin());
    const zek::Offset line = e.editor->edit.curLine;
    // The result is dropped on purpose: output left from earlier keys must not be counted with
    // this one.
    e.console.TakeTranscript();
    e.host.clear();
    const Clock::time_point start = Clock::now();
    e.Key(key);
    cost.micros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // Bytes are compared position by position, so text shifted along the segment counts at each
    // place where the new byte differs from the old.
    std::size_t changed = 0;
    for (std::size_t at = 0; at < before.size(); ++at)
      changed += before[at] != e.editor->text.data()[at];
    cost.bytesChanged += changed;
    cost.maxBytesChanged = std::max(cost.maxBytesChanged, changed);
    // Adds 1 when the key left a different current line offset. For the cursor keys this counts
    // line changes, hence the "lines" heading in that table.
    cost.recordMoves += e.editor->edit.curLine != line;
    cost.terminalBytes += e.console.TakeTranscript().size();
    cost.hostBytes += e.host.size();
    ++cost.keys;
  }
  return cost;
}

// The maximum and the moves are printed undivided; the rest is per key, so 40 keys changing 40
// bytes in all print 1.00. At least one key must have been measured.
void Print(const char* what, const Cost& c) {
  const double n = static_cast<double>(c.keys);
  std::printf("%-34s %6zu %9.2f %8zu %8zu %10.1f %9.1f %9.2f\n", what, c.keys, c.bytesChanged / n,
              c.maxBytesChanged, c.recordMoves, c.terminalBytes / n, c.hostBytes / n, c.micros / n);
}

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zek-bench-typing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  // The editor is given the bare name "text.txt", so the working directory must be this one before
  // StartUp.
  std::filesystem::current_path(dir);
  {
    // The enclosing block closes the stream, so the text is fully written before the editor opens
    // it.
    std::ofstream out("text.txt", std::ios::binary);
    for (int i = 0; i < 200; ++i) {
      out << "line " << i << ": the quick brown fox jumps over the lazy dog, again and again\r\n";
    }
  }

  int status = 0;
  {
    // This block destroys the editor and its file service before the directory is removed.
    Editing e;
    e.console.KeepTranscript(true);
    e.screen.SetSize(24, 80);
    e.editor = std::make_unique<zek::Editor>(e.platform, e.console, *e.files);
    e.editor->startupName = "text.txt";
    try {
      zek::StartUp(*e.editor);
      for (int i = 0; i < 5; ++i) e.Key(zek::key::kDown);
      for (int i = 0; i < 20; ++i) e.Key(zek::key::kRight);

      std::printf(
          "bytes/key: bytes of the text segment that differ after the key (a byte typed over an\n"
          "equal one does not count); moves: keys after which the current line's record had "
          "moved;\n"
          "term: bytes the editor sent to its terminal; host: bytes sent on to the real terminal\n"
          "(the line and column numbers on row 24 included).\n\n");
      std::printf("%-34s %6s %9s %8s %8s %10s %9s %9s\n", "keystroke", "keys", "bytes/key", "max",
                  "moves", "term B/key", "host B/key", "us/key");
      // The rows depend on their order: this key opens the line that the next two rows type into.
      Print("first character (opens the line)", Measure(e, zek::KeyCode::Character('x'), 1));
      Print("character into the open line", Measure(e, zek::KeyCode::Character('y'), 40));
      Print("2000 more (the view shifts by 30)", Measure(e, zek::KeyCode::Character('z'), 2000));
      // Sent outside Measure, so its cost enters no row.
      e.Key(zek::key::kLeft.withShift());
      std::printf("\n%-34s %6s %9s %8s %8s %10s %9s %9s\n", "line move", "keys", "bytes/key", "max",
                  "lines", "term B/key", "host B/key", "us/key");
      Print("down inside the screen", Measure(e, zek::key::kDown, 10));
      Print("up inside the screen", Measure(e, zek::key::kUp, 10));
      for (int i = 0; i < 30; ++i) e.Key(zek::key::kRight);
      std::printf("\n%-34s %6s %9s %8s %8s %10s %9s %9s\n", "deleting", "keys", "bytes/key", "max",
                  "moves", "term B/key", "host B/key", "us/key");
      // Opens the line again, unmeasured, so that the single DEL below meets an open line.
      e.Key(zek::KeyCode::Character('x'));
      Print("DEL on the open line", Measure(e, zek::key::kDelete, 1));
      Print("DEL", Measure(e, zek::key::kDelete, 10));
      Print("REMOVE", Measure(e, zek::key::kRemove, 10));
      Print("SHIFT REMOVE", Measure(e, zek::key::kRemove.withShift(), 10));
      zek::DeleteTempFiles(*e.editor);
    } catch (const zek::bench::ProgramEnded& end) {
      // Rows already printed stand, and the cleanup below still runs.
      std::printf("the editor ended (code %d): %s\n", end.code, end.message.c_str());
      status = 1;
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return status;
}
