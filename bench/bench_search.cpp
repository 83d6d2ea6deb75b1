// Searching a large file from its top for a string that occurs only on its
// last line, plainly and with wild cards, beside `grep -c` of the same
// string (and, for the pattern, `grep -c -i -E` of the same classes) on the
// same file in the same run. Two figures for the editor: the scan alone
// (the records in memory and the after file, no text brought in), and the
// whole command through the main loop (the scan, bringing the match's line
// in, the screen drawn). The last column says whether the match was found
// on the last line ("ok", else "MISMATCH", and the exit status is 1).
//
//   bench_search [--size MB] [--dir DIR]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "platform/file_service.h"
#include "search/find.h"
#include "search/pattern.h"
#include "text/stored_chars.h"
#include "text/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lines of words, CR LF ended; no capital Q, Z or X anywhere but on the
// last line, which holds the strings searched for.
std::uint64_t WriteText(const std::string& path, std::uint64_t size) {
  static const char* const kWords[] = {"the",  "line",    "store", "keeps",  "a",     "window",
                                       "of",   "text",    "in",    "memory", "and",   "pages",
                                       "rest", "through", "three", "files",  "12345", "(y);"};
  std::ofstream out(path, std::ios::binary);
  std::uint64_t state = 2026;
  auto random = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  std::string line;
  std::uint64_t written = 0;
  std::uint64_t lines = 0;
  while (written < size) {
    line.clear();
    const std::size_t length = random() % 100 < 10 ? 0 : 1 + random() % 200;
    while (line.size() < length) {
      line += kWords[random() % std::size(kWords)];
      line += ' ';
    }
    line += "\r\n";
    out << line;
    written += line.size();
    ++lines;
  }
  out << "the end: ZQXJ and ZQ7XJ";
  return lines + 1;
}

// The seconds `grep` takes, run twice (the second from a warm cache).
double GrepMillis(const std::string& arguments, const std::string& path) {
  const std::string command = "grep " + arguments + " '" + path + "' >/dev/null";
  double best = 0;
  for (int run = 0; run < 2; ++run) {
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) == -1) return -1;
    best = MillisSince(start);
  }
  return best;
}

struct Row {
  const char* what;
  double grepMs;
  double scanMs;
  double commandMs;
  bool ok;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t megabytes = 100;
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0) megabytes = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
  }
  const std::filesystem::path work = dir / ("zek-bench-search-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  const std::string path = (work / "big.txt").string();
  const std::uint64_t lastLine = WriteText(path, megabytes << 20);

  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  zek::HostScreen host([](std::string_view) {}, true);
  host.SetSize(24, 80);
  zek::Console console(keys, host);
  auto files = zek::MakePosixFileService();
  auto editor = std::make_unique<zek::Editor>(platform, console, *files);
  editor->startupName = "big.txt";
  auto press = [&](std::initializer_list<zek::KeyCode> codes) {
    for (const zek::KeyCode key : codes) keys.Push(key);
    const Clock::time_point start = Clock::now();
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
    return MillisSince(start);
  };
  auto ch = [](char c) { return zek::KeyCode::Character(static_cast<std::uint8_t>(c)); };

  std::vector<Row> rows;
  try {
    zek::StartUp(*editor);
    zek::SearchState& s = editor->search;

    // Plain: the scan alone, then the command.
    std::memcpy(s.findText.data(), "ZQXJ", 5);
    Clock::time_point start = Clock::now();
    const auto plain =
        zek::LocateMatch(*editor, zek::PlainQuery(s, zek::TextByteMode(*editor)), false);
    const double plainScan = MillisSince(start);
    const double plainCommand =
        press({zek::key::kFind, ch('Z'), ch('Q'), ch('X'), ch('J'), zek::key::kReturn});
    rows.push_back({"plain ZQXJ", GrepMillis("-c ZQXJ", path), plainScan, plainCommand,
                    plain && plain->line == lastLine && editor->edit.lineNumber == lastLine});

    // Wild: z, q, a digit, x, from the top again.
    press({zek::key::kPrevScreen.withShift()});
    const std::uint8_t pattern[] = {'Z', 'Q', zek::element::kDigit, 'X', 0};
    std::memcpy(s.pattern.data(), pattern, sizeof pattern);
    start = Clock::now();
    const auto wild =
        zek::LocateMatch(*editor, zek::WildQuery(s, zek::TextByteMode(*editor)), false);
    const double wildScan = MillisSince(start);
    const double wildCommand = press({zek::key::kAddtnlOptions, ch('z'), ch('q'), zek::key::kSelect,
                                      ch('1'), ch('x'), zek::key::kReturn});
    rows.push_back({"wild zq<digit>x", GrepMillis("-c -i -E 'zq[0-9]x'", path), wildScan,
                    wildCommand,
                    wild && wild->line == lastLine && editor->edit.lineNumber == lastLine});
    zek::DeleteTempFiles(*editor);
  } catch (const zek::bench::ProgramEnded& end) {
    std::fprintf(stderr, "the editor ended: %s\n", end.message.c_str());
  }
  editor.reset();
  std::filesystem::current_path(dir);
  std::filesystem::remove_all(work);

  std::printf("search from the top of a %llu MB file, the string only on its last line\n",
              static_cast<unsigned long long>(megabytes));
  std::printf("%-18s %10s %10s %8s %12s %8s  %s\n", "", "grep -c ms", "scan ms", "scan/grep",
              "command ms", "cmd/grep", "check");
  bool allOk = !rows.empty();
  for (const Row& r : rows) {
    std::printf("%-18s %10.1f %10.1f %8.2fx %12.1f %8.2fx  %s\n", r.what, r.grepMs, r.scanMs,
                r.scanMs / r.grepMs, r.commandMs, r.commandMs / r.grepMs, r.ok ? "ok" : "MISMATCH");
    allOk = allOk && r.ok;
  }
  return allOk ? 0 : 1;
}
