// What keeping the history costs: typing with the history and without it
// (time per key, bytes written to the history file), an undo of a change
// a million lines away beside the jump to the bottom, its floor, the undo
// of SHIFT F4 on a 100 MB text beside a dd copy of the file, and a replace
// of 10 000 matches over 100 MB with the history and without it, and its
// undo.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "platform/file_service.h"
#include "text/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Editing {
  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  zek::HostScreen screen{[](std::string_view) {}, true};
  zek::Console console{keys, screen};
  std::unique_ptr<zek::FileService> files = zek::MakePosixFileService();
  std::unique_ptr<zek::Editor> editor;

  explicit Editing(const char* name) {
    screen.SetSize(24, 80);
    editor = std::make_unique<zek::Editor>(platform, console, *files);
    editor->startupName = name;
    zek::StartUp(*editor);
  }
  ~Editing() { zek::DeleteTempFiles(*editor); }

  // Keys through the real main loop; the microseconds they took.
  double Keys(std::initializer_list<zek::KeyCode> list, int times = 1) {
    for (int i = 0; i < times; ++i) {
      for (zek::KeyCode key : list) keys.Push(key);
    }
    const Clock::time_point start = Clock::now();
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
};

// 40 characters and a line move, `lines` times: a step a line.
void Typing(bool withHistory) {
  Editing e("text.txt");
  if (!withHistory) e.editor->history.broken = true;
  const zek::KeyCode x = zek::KeyCode::Character('x');
  const int lines = 500;
  double micros = 0;
  for (int i = 0; i < lines; ++i) {
    micros += e.Keys({x}, 40);
    micros += e.Keys({zek::key::kDown});
  }
  const double keys = lines * 41.0;
  std::printf("%-28s %8.0f %10.2f %12.1f\n",
              withHistory ? "typing, history kept" : "typing, no history", keys, micros / keys,
              static_cast<double>(e.editor->history.end - zek::kHistoryHeaderSize) / keys);
}

// The process's peak resident memory so far, in kB (VmHWM).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

// SHIFT F4 of a 100 MB text and its undo, beside dd copying the file: the
// erase keeps the temporary files aside, so neither copies the text.
void EraseAllOfALargeText() {
  {
    std::ofstream out("erase.txt", std::ios::binary);
    const std::string line = "line of a long text, with a few words and numbers 0123456789\n";
    for (std::size_t bytes = 0; bytes < 100u << 20; bytes += line.size()) out << line;
  }
  const Clock::time_point ddStart = Clock::now();
  const int dd = std::system("dd if=erase.txt of=erase.copy bs=1M status=none");
  const double ddMicros = std::chrono::duration<double, std::micro>(Clock::now() - ddStart).count();
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  std::filesystem::remove("erase.copy");

  Editing e("erase.txt");
  const long loaded = PeakKb();
  const double erase = e.Keys({zek::key::kF4.withShift()});
  const long long history = e.editor->history.end;
  const double undo = e.Keys({zek::key::kCancel.withShift()});
  const double redo = e.Keys({zek::key::kCancel.withCtrl()});
  const double again = e.Keys({zek::key::kCancel.withShift()});
  std::printf(
      "\n100 MB text: dd copy %.0f us (status %d, peak %ld kB); SHIFT F4 %.0f us, its undo\n"
      "%.0f us, redo %.0f us, undo again %.0f us; history file %lld bytes; peak memory\n"
      "%ld kB once loaded, %ld kB after (the whole bench process)\n",
      ddMicros, dd, children.ru_maxrss, erase, undo, redo, again, history, loaded, PeakKb());
}

// SHIFT FIND "MATCH" for "found", every one of them, without asking.
void ReplaceAll(Editing& e, bool withHistory) {
  if (!withHistory) e.editor->history.broken = true;
  std::vector<zek::KeyCode> keys{zek::key::kFind.withShift()};
  for (const char c : std::string_view("MATCH")) keys.push_back(zek::KeyCode::Character(c));
  keys.push_back(zek::key::kReturn);
  for (const char c : std::string_view("found")) keys.push_back(zek::KeyCode::Character(c));
  keys.push_back(zek::key::kReturn);
  for (const char c : std::string_view("10000")) keys.push_back(zek::KeyCode::Character(c));
  keys.push_back(zek::key::kReturn);
  keys.push_back(zek::KeyCode::Character('n'));
  for (const zek::KeyCode key : keys) e.keys.Push(key);
  const Clock::time_point start = Clock::now();
  try {
    zek::RunMainLoop(*e.editor);
  } catch (const zek::bench::ScriptDone&) {
  }
  const double replace = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!withHistory) {
    std::printf("%-28s %10.0f ms\n", "replace, no history", replace);
    return;
  }
  const double undo = e.Keys({zek::key::kCancel.withShift()}) / 1000;
  const double redo = e.Keys({zek::key::kCancel.withCtrl()}) / 1000;
  std::printf("%-28s %10.0f ms; undo %.0f ms, redo %.0f ms; history file %lld bytes\n",
              "replace, history kept", replace, undo, redo,
              static_cast<long long>(e.editor->history.end));
}

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zek-bench-undo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    std::ofstream out("text.txt", std::ios::binary);
    for (int i = 0; i < 2000; ++i) out << "line " << i << ": the quick brown fox jumps over\n";
    std::ofstream big("big.txt", std::ios::binary);
    for (int i = 0; i < 1'100'000; ++i) big << "line " << i << " of a long text\n";
    // 100 MB, a match every 200 lines (10 000 of them).
    std::ofstream huge("huge.txt", std::ios::binary);
    for (int i = 0; i < 2'000'000; ++i) {
      huge << "line " << i << (i % 200 == 100 ? " MATCH" : " -----") << " of a text of 100 MB\n";
    }
  }
  int status = 0;
  try {
    std::printf("%-28s %8s %10s %12s\n", "", "keys", "us/key", "history B/key");
    Typing(false);
    Typing(true);
    EraseAllOfALargeText();

    Editing e("big.txt");
    e.Keys({zek::KeyCode::Character('x'), zek::key::kDown});
    const double bottom = e.Keys({zek::key::kNextScreen.withShift()});
    const double undo = e.Keys({zek::key::kCancel.withShift()});
    const double redo = e.Keys({zek::key::kCancel.withCtrl()});
    std::printf(
        "\n1.1 million lines: the bottom jump %.0f us (the floor), undo of a change on\n"
        "line 1 from there %.0f us, redo %.0f us; history file %lld bytes\n",
        bottom, undo, redo, static_cast<long long>(e.editor->history.end));

    std::printf("\n10 000 replacements over 100 MB:\n");
    {
      Editing plain("huge.txt");
      ReplaceAll(plain, false);
    }
    Editing kept("huge.txt");
    ReplaceAll(kept, true);
  } catch (const zek::bench::ProgramEnded& end) {
    std::printf("the editor ended (code %d): %s\n", end.code, end.message.c_str());
    status = 1;
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return status;
}
