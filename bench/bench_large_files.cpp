// The editor on large files: start-up until the first screen, SHIFT NEXT
// SCREEN (the bottom), SHIFT PREV SCREEN (back to the top), RESUME to the
// middle line and EXIT (the save), with the peak memory of the process,
// beside two floors measured in the same run on the same file: a
// read-and-write copy by dd (bs=128K) and a plain read by cat to /dev/null.
// Each size runs in a child process of its own, so that its peak memory is
// its own. The saved file, its backup, the line the bottom was found on
// (also against `wc -l`) and the line RESUME reached are checked, so the
// bench is also a sanity check of paging, jumps and saving: the last column
// says "ok" or "MISMATCH", and a mismatch makes the exit status 1. Each
// size is measured on ASCII text, on Russian and on Chinese text in UTF-8;
// a text that loads with a warning (characters the editor cannot keep) is
// saved after answering Yes, and shows "lossy" when only its saved bytes
// differ.
//
//   bench_large_files [--sizes 1,10,100] [--quick] [--scripts ascii,ru,zh] [--dir DIR]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "console/key_code.h"
#include "console/key_input.h"
#include "platform/file_service.h"
#include "platform/platform.h"
#include "script_words.h"
#include "text/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------
// The generated text: lines of mixed lengths (empty, short, a few hundred
// bytes, now and then several KB) of words of one script, each ended by CR
// LF, no tab and no Ctrl-Z, so that it loads and saves back byte for byte.
// The same seed gives the same bytes, so the check regenerates the text
// instead of keeping a copy.

enum class Script { kAscii, kRussian, kChinese };

constexpr std::string_view kAsciiWords[] = {
    "the",    "line", "store", "keeps", "a",    "window",   "of",    "text",  "in",
    "memory", "and",  "pages", "the",   "rest", "through",  "three", "files", "while",
    "you",    "type", "12345", "(x)",   "{y};", "#include", "=",     "->",    "zek"};
using zek::bench::kChineseWords;
using zek::bench::kRussianWords;

struct ScriptInfo {
  Script script;
  const char* option;  // for --scripts
  const char* name;
  std::span<const std::string_view> words;
};
constexpr ScriptInfo kScripts[] = {
    {Script::kAscii, "ascii", "ASCII", kAsciiWords},
    {Script::kRussian, "ru", "Russian", kRussianWords},
    {Script::kChinese, "zh", "Chinese", kChineseWords},
};

class TextGenerator {
 public:
  TextGenerator(std::uint64_t seed, std::uint64_t size, const ScriptInfo& script)
      : state_(seed), left_(size), script_(script) {}

  // The next piece of the text, at most `max` bytes; empty at the end.
  std::size_t Next(char* out, std::size_t max) {
    std::size_t n = 0;
    while (n < max && left_ > 0) {
      if (line_.empty()) MakeLine();
      std::size_t take = std::min({max - n, line_.size() - used_, static_cast<std::size_t>(left_)});
      std::memcpy(out + n, line_.data() + used_, take);
      n += take;
      used_ += take;
      left_ -= take;
      last_ = out[n - 1];
      if (used_ == line_.size()) {
        line_.clear();
        used_ = 0;
      }
    }
    return n;
  }

  std::uint64_t lines() const { return lines_; }
  // The line the bottom of the text is on: after a final line end (or a
  // CR the size cut from its LF), the empty line that follows it.
  std::uint64_t lastLine() const { return lines_ + (last_ == '\r' || last_ == '\n' ? 1 : 0); }

 private:
  std::uint64_t Random() {
    // splitmix64: fast, and the same on every machine.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::size_t LineLength() {
    const std::uint64_t pick = Random() % 100;
    if (pick < 10) return 0;
    if (pick < 70) return 1 + Random() % 79;
    if (pick < 98) return 80 + Random() % 320;
    return 1000 + Random() % 7000;
  }

  void MakeLine() {
    const std::span<const std::string_view> words = script_.words;
    const std::size_t length = LineLength();
    // The last line may be cut by the size; it still counts.
    ++lines_;
    while (line_.size() < length) {
      line_ += words[Random() % words.size()];
      line_ += ' ';
    }
    if (script_.script == Script::kAscii) {
      line_.resize(length);
    } else if (!line_.empty()) {
      // Whole words, so that no character is cut: only the last blank goes.
      line_.pop_back();
    }
    if (!line_.empty() && line_.back() == ' ') line_.back() = '.';
    line_ += "\r\n";
    // The size cuts the last line: dots, so that it cuts no character either.
    if (script_.script != Script::kAscii && line_.size() > left_) {
      line_.assign(static_cast<std::size_t>(left_), '.');
    }
  }

  std::uint64_t state_;
  std::uint64_t left_;
  const ScriptInfo& script_;
  std::uint64_t lines_ = 0;
  std::string line_;
  std::size_t used_ = 0;
  char last_ = 0;
};

constexpr std::size_t kIoChunk = 1 << 16;
constexpr int kCopyRuns = 3;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t ReadFull(int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

struct Generated {
  std::uint64_t lines = 0;
  std::uint64_t lastLine = 0;
};

// Writes the text of `size` bytes.
std::optional<Generated> GenerateFile(const std::string& path, std::uint64_t seed,
                                      std::uint64_t size, const ScriptInfo& script) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return std::nullopt;
  TextGenerator text(seed, size, script);
  std::vector<char> buffer(kIoChunk);
  bool ok = true;
  while (std::size_t n = text.Next(buffer.data(), buffer.size())) {
    if (!WriteAll(fd, buffer.data(), n)) {
      ok = false;
      break;
    }
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) return std::nullopt;
  return Generated{text.lines(), text.lastLine()};
}

// Whether the file holds exactly the generated text followed by `trailer`.
bool FileMatches(const std::string& path, std::uint64_t seed, std::uint64_t size,
                 const ScriptInfo& script, std::string_view trailer) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  TextGenerator text(seed, size, script);
  std::vector<char> expected(kIoChunk);
  std::vector<char> actual(kIoChunk);
  bool same = true;
  while (same) {
    std::size_t n = text.Next(expected.data(), expected.size());
    if (n == 0) break;
    same =
        ReadFull(fd, actual.data(), n) == n && std::memcmp(expected.data(), actual.data(), n) == 0;
  }
  if (same) {
    // The trailer, then nothing: one byte more is read to see the end.
    std::string tail(trailer.size() + 1, '\0');
    same = ReadFull(fd, tail.data(), tail.size()) == trailer.size() &&
           std::string_view(tail.data(), trailer.size()) == trailer;
  }
  ::close(fd);
  return same;
}

// ---------------------------------------------------------------------------
// The editor without a terminal: keys from a script, a platform whose end of
// process returns here, a host screen whose bytes are only counted.

// What the child hands back through its pipe; plain bytes.
struct ChildReport {
  double startMs = 0;
  double bottomMs = 0;
  double topMs = 0;
  double middleMs = 0;
  double saveMs = 0;
  long baseKb = 0;  // the child's peak before the editor existed
  std::uint32_t bottomLine = 0;
  std::uint32_t middleLine = 0;
  std::uint64_t hostBytes = 0;
  bool warned = false;  // the load warned of characters it could not keep
  bool finished = false;
  char problem[160] = {};
};

void SetProblem(ChildReport& report, std::string_view what) {
  std::size_t n = std::min(what.size(), sizeof report.problem - 1);
  std::memcpy(report.problem, what.data(), n);
  report.problem[n] = '\0';
}

long PeakKbSelf() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs the editor on `name` in the current directory, timing each step.
ChildReport DriveEditor(const std::string& name, std::uint32_t middle) {
  ChildReport report;
  report.baseKb = PeakKbSelf();

  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  std::uint64_t hostBytes = 0;
  zek::HostScreen host([&hostBytes](std::string_view bytes) { hostBytes += bytes.size(); }, true);
  host.SetSize(24, 80);
  zek::Console console(keys, host);
  auto files = zek::MakePosixFileService();
  auto editor = std::make_unique<zek::Editor>(platform, console, *files);
  editor->startupName = name;

  // One key through the real main loop, until it waits for the next one
  // (the screen brought up to date included).
  auto steps = [&](std::initializer_list<zek::KeyCode> pressed) {
    for (zek::KeyCode key : pressed) keys.Push(key);
    Clock::time_point start = Clock::now();
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
    return MillisSince(start);
  };

  try {
    Clock::time_point start = Clock::now();
    zek::StartUp(*editor);
    console.Flush();
    report.startMs = MillisSince(start);
    report.warned = editor->lossOnLoad;
    report.bottomMs = steps({zek::key::kNextScreen.withShift()});
    report.bottomLine = editor->edit.lineNumber;
    report.topMs = steps({zek::key::kPrevScreen.withShift()});
    // The digits typed ahead: the time is the jump's, the entry costs nothing.
    std::vector<zek::KeyCode> resume{zek::key::kResume};
    for (char digit : std::to_string(middle)) resume.push_back(zek::KeyCode::Character(digit));
    resume.push_back(zek::key::kReturn);
    for (zek::KeyCode key : resume) keys.Push(key);
    report.middleMs = steps({});
    report.middleLine = editor->edit.lineNumber;
    // The save of a text that lost characters asks first.
    if (report.warned) {
      report.saveMs = steps({zek::key::kExit, zek::KeyCode::Character('y')});
    } else {
      report.saveMs = steps({zek::key::kExit});
    }
    report.finished = true;
    // The next size finds the usual names free.
    zek::DeleteTempFiles(*editor);
  } catch (const zek::bench::ProgramEnded& end) {
    SetProblem(report, "the editor ended (code " + std::to_string(end.code) + "): " + end.message);
  } catch (const std::exception& e) {
    SetProblem(report, e.what());
  }
  report.hostBytes = hostBytes;
  return report;
}

struct ChildResult {
  ChildReport report;
  double wallMs = 0;
  long peakKb = 0;
  bool exitedCleanly = false;
};

// Forks; the child runs `body`, which fills the report; the parent waits and
// takes the child's peak memory from wait4.
template <typename Body>
ChildResult RunChild(Body body) {
  ChildResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    SetProblem(result.report, "pipe failed");
    return result;
  }
  std::fflush(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) {
    SetProblem(result.report, "fork failed");
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return result;
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    ChildReport report = body();
    bool sent = WriteAll(pipeFds[1], reinterpret_cast<const char*>(&report), sizeof report);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::size_t got =
      ReadFull(pipeFds[0], reinterpret_cast<char*>(&result.report), sizeof result.report);
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wallMs = MillisSince(start);
  result.peakKb = usage.ru_maxrss;
  result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (got != sizeof result.report) {
    result.report = ChildReport{};
    SetProblem(result.report, WIFSIGNALED(status)
                                  ? "the child died of signal " + std::to_string(WTERMSIG(status))
                                  : std::string("the child sent no report"));
  }
  return result;
}

// dd reading and writing the file in 128 KB blocks: the floor.
ChildResult CopyWithDd(const std::string& from, const std::string& to) {
  ChildResult result;
  std::fflush(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    std::string in = "if=" + from;
    std::string out = "of=" + to;
    ::execlp("dd", "dd", in.c_str(), out.c_str(), "bs=128K", "status=none",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wallMs = MillisSince(start);
  result.peakKb = usage.ru_maxrss;
  result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// cat reading the file to /dev/null: the floor of reading it once.
ChildResult ReadWithCat(const std::string& from) {
  ChildResult result;
  std::fflush(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(126);
    ::execlp("cat", "cat", from.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wallMs = MillisSince(start);
  result.peakKb = usage.ru_maxrss;
  result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// The line breaks of the file as `wc -l` counts them; nothing when it fails.
std::optional<std::uint64_t> WcLines(const std::string& path) {
  const std::string command = "wc -l < '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  unsigned long long count = 0;
  const bool read = std::fscanf(pipe, "%llu", &count) == 1;
  if (::pclose(pipe) != 0 || !read) return std::nullopt;
  return count;
}

// The file's last byte.
char LastByte(const std::string& path) {
  char last = 0;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end > 0 && ::pread(fd, &last, 1, end - 1) != 1) last = 0;
  ::close(fd);
  return last;
}

// ---------------------------------------------------------------------------

struct Options {
  std::vector<int> sizesMb{1, 10, 100};
  std::vector<const ScriptInfo*> scripts{&kScripts[0], &kScripts[1], &kScripts[2]};
  std::string dir;
};

constexpr char kUsage[] =
    "Usage: bench_large_files [--sizes 1,10,100] [--quick] [--scripts ascii,ru,zh] [--dir DIR]\n"
    "  --sizes LIST    file sizes in MB, separated by commas (default 1,10,100)\n"
    "  --quick         1 and 10 MB only\n"
    "  --scripts LIST  the texts' scripts, separated by commas (default ascii,ru,zh)\n"
    "  --dir DIR       where the files are made (default $TMPDIR or /tmp)\n";

std::optional<std::vector<const ScriptInfo*>> ParseScripts(std::string_view list) {
  std::vector<const ScriptInfo*> scripts;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const auto* info = std::find_if(std::begin(kScripts), std::end(kScripts),
                                    [&](const ScriptInfo& s) { return item == s.option; });
    if (info == std::end(kScripts)) return std::nullopt;
    scripts.push_back(info);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (scripts.empty()) return std::nullopt;
  return scripts;
}

std::optional<std::vector<int>> ParseSizes(std::string_view list) {
  std::vector<int> sizes;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string item(list.substr(0, comma));
    char* end = nullptr;
    long value = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || value < 1 || value > 10000) return std::nullopt;
    sizes.push_back(static_cast<int>(value));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  if (sizes.empty()) return std::nullopt;
  return sizes;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--sizes" && i + 1 < argc) {
      auto sizes = ParseSizes(argv[++i]);
      if (!sizes) return std::nullopt;
      options.sizesMb = *sizes;
    } else if (arg == "--scripts" && i + 1 < argc) {
      auto scripts = ParseScripts(argv[++i]);
      if (!scripts) return std::nullopt;
      options.scripts = *scripts;
    } else if (arg == "--quick") {
      options.sizesMb = {1, 10};
    } else if (arg == "--dir" && i + 1 < argc) {
      options.dir = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (options.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    options.dir = tmp && *tmp ? tmp : "/tmp";
  }
  return options;
}

struct Row {
  int sizeMb = 0;
  const char* script = "";
  std::uint64_t lines = 0;
  std::uint64_t wcLines = 0;
  ChildResult copy;
  ChildResult read;
  ChildResult editor;
  const char* check = "-";
};

std::string Ratio(double ms, double floorMs) {
  char text[32];
  if (floorMs <= 0) return "-";
  std::snprintf(text, sizeof text, "%.1fx", ms / floorMs);
  return text;
}

void PrintTable(const std::vector<Row>& rows) {
  std::printf("\n%6s %-7s %8s %8s | %7s %7s |", "size", "script", "lines", "wc -l", "dd ms",
              "cat ms");
  for (const char* step : {"start", "bottom", "top", "middle", "save"}) {
    std::printf(" %8s %6s %6s |", step, "/dd", "/cat");
  }
  std::printf(" %7s %7s | %s\n", "peak KB", "dd KB", "checked");
  for (const Row& r : rows) {
    const ChildReport& e = r.editor.report;
    std::printf("%3d MB %-7s %8llu %8llu | %7.1f %7.1f |", r.sizeMb, r.script,
                static_cast<unsigned long long>(r.lines),
                static_cast<unsigned long long>(r.wcLines), r.copy.wallMs, r.read.wallMs);
    for (double ms : {e.startMs, e.bottomMs, e.topMs, e.middleMs, e.saveMs}) {
      std::printf(" %8.1f %6s %6s |", ms, Ratio(ms, r.copy.wallMs).c_str(),
                  Ratio(ms, r.read.wallMs).c_str());
    }
    std::printf(" %7ld %7ld | %s\n", r.editor.peakKb, r.copy.peakKb, r.check);
  }
  std::printf(
      "\nstart = start-up until the first screen; bottom = SHIFT NEXT SCREEN; top = SHIFT PREV "
      "SCREEN\nafter it; middle = RESUME to the middle line from the top; save = EXIT. All in ms, "
      "\nwith the ratios to a dd bs=128K copy and to cat FILE > /dev/null of the same file in "
      "the\nsame run (best of %d each). Each size ran in a child process of its own; peak KB is "
      "its\nmaximum resident size (before the editor was made: %ld KB). lossy = the load warned "
      "of\ncharacters it cannot keep, and the save (answered Yes) wrote what it kept; the rest "
      "was\nchecked.\n",
      kCopyRuns, rows.empty() ? 0L : rows.front().editor.report.baseKb);
}

// One size: the file, the copy, the editor in a child, the check.
Row MeasureSize(const std::string& dir, int sizeMb, const ScriptInfo& script, bool& failed) {
  Row row;
  row.sizeMb = sizeMb;
  row.script = script.name;
  const std::uint64_t size = static_cast<std::uint64_t>(sizeMb) << 20;
  const std::uint64_t seed = 0x5EED0000u + static_cast<std::uint64_t>(sizeMb);
  const std::string name = "large" + std::to_string(sizeMb) + ".txt";
  const std::string path = dir + "/" + name;
  const std::string backup = dir + "/large" + std::to_string(sizeMb) + ".BAK";
  const std::string copy = dir + "/copy" + std::to_string(sizeMb) + ".txt";

  std::optional<Generated> generated = GenerateFile(path, seed, size, script);
  if (!generated) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    failed = true;
    return row;
  }
  row.lines = generated->lines;

  // The best of a few copies: a single one of a small file is mostly the
  // start of dd itself.
  for (int run = 0; run < kCopyRuns; ++run) {
    ChildResult copied = CopyWithDd(path, copy);
    if (!copied.exitedCleanly) {
      std::fprintf(stderr, "%d MB: dd failed\n", sizeMb);
      failed = true;
    }
    if (run == 0 || copied.wallMs < row.copy.wallMs) row.copy = copied;
    ::unlink(copy.c_str());
  }

  for (int run = 0; run < kCopyRuns; ++run) {
    ChildResult read = ReadWithCat(path);
    if (!read.exitedCleanly) {
      std::fprintf(stderr, "%d MB: cat failed\n", sizeMb);
      failed = true;
    }
    if (run == 0 || read.wallMs < row.read.wallMs) row.read = read;
  }
  const std::optional<std::uint64_t> wc = WcLines(path);
  row.wcLines = wc.value_or(0);
  // The line after the last line break is the last line; a final CR without
  // its LF ends a line too.
  const std::uint64_t lastByWc = row.wcLines + 1 + (LastByte(path) == '\r' ? 1 : 0);
  const auto middle = static_cast<std::uint32_t>(generated->lastLine / 2);

  row.editor = RunChild([&] {
    if (::chdir(dir.c_str()) != 0) {
      ChildReport report;
      SetProblem(report, "chdir failed");
      return report;
    }
    return DriveEditor(name, middle);
  });
  const ChildReport& e = row.editor.report;
  if (!e.finished) {
    std::fprintf(stderr, "%d MB: %s\n", sizeMb, e.problem);
    row.check = "FAILED";
    failed = true;
  } else {
    // A text keeps the form of its file: no Ctrl-Z where the file had none.
    const bool saved = FileMatches(path, seed, size, script, "");
    const bool kept = FileMatches(backup, seed, size, script, "");
    const bool atBottom = e.bottomLine == generated->lastLine && wc && e.bottomLine == lastByWc;
    const bool atMiddle = e.middleLine == middle;
    const bool lossy = !saved && e.warned;
    row.check = saved && kept && atBottom && atMiddle   ? "ok"
                : lossy && kept && atBottom && atMiddle ? "lossy"
                                                        : "MISMATCH";
    if (!saved && !lossy) std::fprintf(stderr, "%d MB: the saved file is not the text\n", sizeMb);
    if (!kept) std::fprintf(stderr, "%d MB: the backup is not the original file\n", sizeMb);
    if (!atBottom) {
      std::fprintf(stderr,
                   "%d MB: SHIFT NEXT SCREEN ended on line %u, not on line %llu (wc -l: %llu)\n",
                   sizeMb, e.bottomLine, static_cast<unsigned long long>(generated->lastLine),
                   static_cast<unsigned long long>(row.wcLines));
    }
    if (!atMiddle) {
      std::fprintf(stderr, "%d MB: RESUME %u ended on line %u\n", sizeMb, middle, e.middleLine);
    }
    if (!((saved || lossy) && kept && atBottom && atMiddle)) failed = true;
  }
  std::printf(
      "%d MB %s: %llu lines, bottom at line %u, middle at line %u, %llu bytes to the host, %s\n",
      sizeMb, script.name, static_cast<unsigned long long>(row.lines), e.bottomLine, e.middleLine,
      static_cast<unsigned long long>(e.hostBytes), row.check);
  std::fflush(stdout);
  ::unlink(path.c_str());
  ::unlink(backup.c_str());
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string pattern = options->dir + "/zek-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a directory in %s\n", options->dir.c_str());
    return 1;
  }
  const std::string dir = pattern;

  bool failed = false;
  std::vector<Row> rows;
  for (int sizeMb : options->sizesMb) {
    for (const ScriptInfo* script : options->scripts) {
      rows.push_back(MeasureSize(dir, sizeMb, *script, failed));
    }
  }
  PrintTable(rows);

  // Temporary files a failed run left behind go with the directory.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return failed ? 1 : 0;
}
