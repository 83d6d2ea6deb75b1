// The editor on large files, each operation beside the floor it is read
// against, measured in the same run on the same file:
//
//   first screen              beside the first screen of an empty file (goal: within 5 ms)
//   SHIFT NEXT SCREEN         the bottom right after opening, beside `wc -l` (goal 1.2x)
//   the bottom again          once the editor has been open a while, then the top
//                             (SHIFT PREV SCREEN) and RESUME to the middle line
//   FIND from the top         for a string only the last line holds, beside `grep -c`
//                             (goal 1.2x)
//   EXIT                      after one character typed at the top, beside a copy by
//                             `dd bs=1M conv=fsync` (goal 1.2x; the save syncs its file)
//
// with the peak memory of the process (goal: the editor's own below 4 MB) and
// the total size of its temporary files at the end (goal: one copy of the text
// at most). Every operation is timed from its key to the editor asking for the
// next one, as the user sees it, not from the editor's insides, so the figures
// stay true whatever loading does in the background. The floors are real
// child processes; every figure is warm-cache (the file is read once before
// the first measurement). The editor runs in a child process started afresh
// (this program again), so that its peak memory is its own; up to 100 MB the
// fastest of three runs counts, as for the floors. The line each jump and
// the search reach, the saved file (the original with the one character in
// front) and its backup are checked, so the bench is also a sanity check of
// paging, jumps, search and saving: the last column says "ok" or
// "MISMATCH", and a mismatch makes the exit status 1. Up to 100 MB each size
// is measured on ASCII text, on Russian and on Chinese text in UTF-8;
// larger sizes on ASCII only unless --scripts names the scripts. A size the
// disk has no room for (about three times the size) is skipped with a note.
// When vim is installed its bottom, top and jump to the middle line are
// timed in a pseudo-terminal beside (not above 1000 MB, as vim holds the
// whole file in memory).
//
//   bench_large_files [--sizes 1,10,100] [--quick] [--scripts ascii,ru,zh] [--dir DIR] [--no-vim]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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

double MillisBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}
double MillisSince(Clock::time_point start) { return MillisBetween(start, Clock::now()); }

// ---------------------------------------------------------------------------
// The generated text: lines of mixed lengths (empty, short, a few hundred
// bytes, now and then several KB) of words of one script, each ended by CR
// LF, no tab and no Ctrl-Z, so that it loads and saves back byte for byte;
// then a last line without a line end that alone holds kLastLineText. The
// same seed gives the same bytes, so the check regenerates the text instead
// of keeping a copy.

enum class Script { kAscii, kRussian, kChinese };

constexpr std::string_view kAsciiWords[] = {
    "the",    "line", "store", "keeps", "a",    "window",   "of",    "text",  "in",
    "memory", "and",  "pages", "the",   "rest", "through",  "three", "files", "while",
    "you",    "type", "12345", "(x)",   "{y};", "#include", "=",     "->",    "zek"};
using zek::bench::kChineseWords;
using zek::bench::kRussianWords;

// No word of any script holds an @ or a capital letter, so only the last
// line holds this.
constexpr std::string_view kLastLineText = "@@END@OF@THE@TEXT@@";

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
  // `size` is more than kLastLineText.
  TextGenerator(std::uint64_t seed, std::uint64_t size, const ScriptInfo& script)
      : state_(seed), left_(size), bodyLeft_(size - kLastLineText.size()), script_(script) {}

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
      if (used_ == line_.size()) {
        line_.clear();
        used_ = 0;
      }
    }
    return n;
  }

  // The lines made so far; once the text is complete, the last line's number.
  std::uint64_t lines() const { return lines_; }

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
    ++lines_;
    if (bodyLeft_ == 0) {
      line_ = kLastLineText;
      return;
    }
    const std::span<const std::string_view> words = script_.words;
    const std::size_t length = LineLength();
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
    // The last line of the body fills what is left of it with dots (which
    // cut no character); one byte would be too few for a line end, so the
    // line before takes it.
    if (line_.size() > bodyLeft_) {
      line_.assign(static_cast<std::size_t>(bodyLeft_ - 2), '.');
      line_ += "\r\n";
    } else if (bodyLeft_ - line_.size() == 1) {
      line_.insert(line_.size() - 2, 1, '.');
    }
    bodyLeft_ -= line_.size();
  }

  std::uint64_t state_;
  std::uint64_t left_;
  std::uint64_t bodyLeft_;  // of the lines before the last; never 1
  const ScriptInfo& script_;
  std::uint64_t lines_ = 0;
  std::string line_;
  std::size_t used_ = 0;
};

constexpr std::size_t kIoChunk = 1 << 16;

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

// Writes the text of `size` bytes; the number of its last line.
std::optional<std::uint64_t> GenerateFile(const std::string& path, std::uint64_t seed,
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
  return text.lines();
}

// Whether the file holds exactly `prefix` followed by the generated text.
bool FileMatches(const std::string& path, std::uint64_t seed, std::uint64_t size,
                 const ScriptInfo& script, std::string_view prefix) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::string head(prefix.size(), '\0');
  bool same = ReadFull(fd, head.data(), head.size()) == head.size() && head == prefix;
  TextGenerator text(seed, size, script);
  std::vector<char> expected(kIoChunk);
  std::vector<char> actual(kIoChunk);
  while (same) {
    std::size_t n = text.Next(expected.data(), expected.size());
    if (n == 0) break;
    same =
        ReadFull(fd, actual.data(), n) == n && std::memcmp(expected.data(), actual.data(), n) == 0;
  }
  // Then nothing: one byte more is asked for to see the end.
  char extra = 0;
  same = same && ReadFull(fd, &extra, 1) == 0;
  ::close(fd);
  return same;
}

// Reads the file once, so that every figure after it is warm-cache.
bool ReadOnce(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> buffer(1 << 20);
  while (ReadFull(fd, buffer.data(), buffer.size()) == buffer.size()) {
  }
  ::close(fd);
  return true;
}

// ---------------------------------------------------------------------------
// The editor without a terminal: keys from a script, a platform whose end of
// process returns here, a host screen whose bytes are only counted.

// The empty file whose first screen the others' are read against.
constexpr std::string_view kEmptyName = "empty.txt";

// What the child hands back through its pipe; plain bytes.
struct ChildReport {
  double startMs = 0;
  double bottomMs = 0;   // right after opening
  double idleMs = 0;     // the editor's own work between keys, before the second bottom
  double bottom2Ms = 0;  // once open a while
  double topMs = 0;
  double middleMs = 0;
  double findMs = 0;
  double saveMs = 0;
  long baseKb = 0;  // the child's peak before the editor existed
  std::uint64_t bottomLine = 0;
  std::uint64_t bottom2Line = 0;
  std::uint64_t topLine = 0;
  std::uint64_t middleLine = 0;
  std::uint64_t findLine = 0;
  std::uint64_t tempBytes = 0;      // the temporary files after the save
  std::uint64_t tempPeakBytes = 0;  // the most they held after any operation
  char tempFiles[200] = {};         // their names and sizes
  std::uint64_t hostBytes = 0;
  bool idleCut = false;  // the editor was still at work when the idle time was up
  bool warned = false;   // the load warned of characters it could not keep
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

// The total size of the files in the current directory other than `kept`:
// the editor's temporary files, whatever their names. `listing`, when given,
// gets each name with its size.
std::uint64_t OtherFilesBytes(const std::vector<std::string>& kept,
                              std::string* listing = nullptr) {
  std::uint64_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    if (std::find(kept.begin(), kept.end(), name) != kept.end() ||
        !entry.is_regular_file(ignored)) {
      continue;
    }
    const std::uint64_t bytes = entry.file_size(ignored);
    total += bytes;
    if (listing != nullptr) {
      *listing += (listing->empty() ? "" : ", ") + name + " " + std::to_string(bytes);
    }
  }
  return total;
}

// The editor on one file in the current directory, each operation timed from
// its first key until the editor asks for a key the script does not have.
class EditorRun {
 public:
  // `kept`: the files in the directory that are not the editor's.
  EditorRun(const std::string& name, std::vector<std::string> kept)
      : kept_(std::move(kept)),
        host_([this](std::string_view bytes) { hostBytes_ += bytes.size(); }, true),
        console_(keys_, host_),
        files_(zek::MakePosixFileService()) {
    host_.SetSize(24, 80);
    // The script's keys come at once, as a user's who types straight away:
    // the rest of a large file is read as they need it. (Read in the
    // background, it would be read while the script, between operations,
    // seems to have no key yet, and the operation's time would hold it.)
    platform_.environment["ZEK_TEST_NO_BACKGROUND"] = "1";
    editor_ = std::make_unique<zek::Editor>(platform_, console_, *files_);
    editor_->startupName = name;
  }
  ~EditorRun() { zek::DeleteTempFiles(*editor_); }
  EditorRun(const EditorRun&) = delete;
  EditorRun& operator=(const EditorRun&) = delete;

  // Start-up until the editor first asks for a key: the first screen is then
  // with the host. Empty when start-up itself waited for a key (a message to
  // be read), which the measurements cannot go past.
  std::optional<double> Start() {
    const Clock::time_point start = Clock::now();
    bool started = false;
    try {
      zek::StartUp(*editor_);
      started = true;
      zek::RunMainLoop(*editor_);
    } catch (const zek::bench::ScriptDone&) {
    }
    if (!started) return std::nullopt;
    NoteTempFiles();
    return MillisBetween(start, keys_.askedAt());
  }

  // The keys, then the characters typed.
  double Keys(std::initializer_list<zek::KeyCode> pressed, std::string_view typed = {}) {
    for (zek::KeyCode key : pressed) keys_.Push(key);
    for (char c : typed) keys_.Push(zek::KeyCode::Character(static_cast<unsigned char>(c)));
    return Run();
  }
  // No key for up to `most`: the time the editor worked on its own before
  // it waited with nothing left to do.
  double Idle(std::chrono::milliseconds most) {
    keys_.AllowIdle(most);
    const double ms = Run();
    keys_.EndIdle();
    return ms;
  }

  zek::Editor& editor() { return *editor_; }
  std::uint64_t line() const { return editor_->edit.lineNumber; }
  bool idleCut() const { return keys_.idleCut(); }
  std::uint64_t hostBytes() const { return hostBytes_; }
  // The most the temporary files held after any operation.
  std::uint64_t tempPeak() const { return tempPeak_; }
  // What they hold now, and their names and sizes.
  std::uint64_t TempFiles(std::string& listing) const { return OtherFilesBytes(kept_, &listing); }

 private:
  double Run() {
    const Clock::time_point start = Clock::now();
    try {
      zek::RunMainLoop(*editor_);
    } catch (const zek::bench::ScriptDone&) {
    }
    NoteTempFiles();
    return MillisBetween(start, keys_.askedAt());
  }
  void NoteTempFiles() { tempPeak_ = std::max(tempPeak_, OtherFilesBytes(kept_)); }

  std::vector<std::string> kept_;
  std::uint64_t tempPeak_ = 0;
  zek::bench::NullPlatform platform_;
  zek::bench::ScriptKeys keys_;
  std::uint64_t hostBytes_ = 0;
  zek::HostScreen host_;
  zek::Console console_;
  std::unique_ptr<zek::FileService> files_;
  std::unique_ptr<zek::Editor> editor_;
};

// The first screen of the file, alone.
ChildReport StartOnly(const std::string& name) {
  ChildReport report;
  try {
    EditorRun run(name, {name});
    const std::optional<double> start = run.Start();
    if (!start) {
      SetProblem(report, "start-up waited for a key");
      return report;
    }
    report.startMs = *start;
    report.finished = true;
  } catch (const zek::bench::ProgramEnded& end) {
    SetProblem(report, "the editor ended (code " + std::to_string(end.code) + "): " + end.message);
  } catch (const std::exception& e) {
    SetProblem(report, e.what());
  }
  return report;
}

// Every operation on `name` in turn; `backup` is the name its save keeps
// the original under, `middle` the line RESUME goes to.
ChildReport DriveEditor(const std::string& name, const std::string& backup, std::uint64_t middle,
                        std::chrono::milliseconds idleMost) {
  using namespace zek::key;
  ChildReport report;
  report.baseKb = PeakKbSelf();
  try {
    EditorRun run(name, {name, backup, std::string(kEmptyName)});
    const std::optional<double> start = run.Start();
    if (!start) {
      SetProblem(report, "start-up waited for a key");
      return report;
    }
    report.startMs = *start;
    report.bottomMs = run.Keys({kNextScreen.withShift()});
    report.bottomLine = run.line();
    run.Keys({kPrevScreen.withShift()});
    report.idleMs = run.Idle(idleMost);
    report.idleCut = run.idleCut();
    report.bottom2Ms = run.Keys({kNextScreen.withShift()});
    report.bottom2Line = run.line();
    report.topMs = run.Keys({kPrevScreen.withShift()});
    report.topLine = run.line();
    // The entries typed ahead with their keys (a run ends where the editor
    // asks for a key, prompts included): the time is the jump's and the
    // search's, the entry costs nothing.
    report.middleMs = run.Keys({kResume}, std::to_string(middle) + "\r");
    report.middleLine = run.line();
    run.Keys({kPrevScreen.withShift()});
    report.findMs = run.Keys({kFind}, std::string(kLastLineText) + "\r");
    report.findLine = run.line();
    run.Keys({kPrevScreen.withShift()});
    run.Keys({}, "x");
    // The save of a text that lost characters asks first. (Asked only now:
    // the load may go on after the first screen.)
    report.warned = run.editor().lossOnLoad;
    report.saveMs =
        report.warned ? run.Keys({kExit, zek::KeyCode::Character('y')}) : run.Keys({kExit});
    std::string listing;
    report.tempBytes = run.TempFiles(listing);
    const std::size_t n = std::min(listing.size(), sizeof report.tempFiles - 1);
    std::memcpy(report.tempFiles, listing.data(), n);
    report.tempFiles[n] = '\0';
    report.tempPeakBytes = run.tempPeak();
    report.hostBytes = run.hostBytes();
    report.finished = true;
  } catch (const zek::bench::ProgramEnded& end) {
    SetProblem(report, "the editor ended (code " + std::to_string(end.code) + "): " + end.message);
  } catch (const std::exception& e) {
    SetProblem(report, e.what());
  }
  return report;
}

struct ChildResult {
  ChildReport report;
  double wallMs = 0;
  long peakKb = 0;
  bool exitedCleanly = false;
};

// The child is this program again, started afresh, so that its peak memory
// is the editor's and what the program needs to run, not what the parent
// had come to hold. It is told what to do by these arguments and writes its
// report to this descriptor.
constexpr std::string_view kChildOption = "--child";
constexpr int kReportFd = 3;

// Runs the child in `dir` with `args`; the parent waits and takes the
// child's peak memory from wait4.
ChildResult RunChild(const std::string& dir, const std::vector<std::string>& args) {
  ChildResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    SetProblem(result.report, "pipe failed");
    return result;
  }
  std::vector<std::string> argv{"bench_large_files", std::string(kChildOption)};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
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
    if (::chdir(dir.c_str()) != 0 || ::dup2(pipeFds[1], kReportFd) < 0) ::_exit(126);
    ::execv("/proc/self/exe", pointers.data());
    ::_exit(127);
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
    SetProblem(result.report,
               WIFSIGNALED(status) ? "the child died of signal " + std::to_string(WTERMSIG(status))
               : WIFEXITED(status)
                   ? "the child sent no report (status " + std::to_string(WEXITSTATUS(status)) + ")"
                   : std::string("the child sent no report"));
  }
  return result;
}

// The child's side: `start NAME` or `drive NAME BACKUP MIDDLE IDLE_MS`, run
// in the current directory; the report goes to kReportFd.
int ChildMain(int argc, char** argv) {
  const std::vector<std::string> args(argv + 2, argv + argc);
  ChildReport report;
  if (args.size() == 2 && args[0] == "start") {
    report = StartOnly(args[1]);
  } else if (args.size() == 5 && args[0] == "drive") {
    report = DriveEditor(args[1], args[2], std::strtoull(args[3].c_str(), nullptr, 10),
                         std::chrono::milliseconds(std::strtoll(args[4].c_str(), nullptr, 10)));
  } else {
    SetProblem(report, "the child was given the wrong arguments");
  }
  return WriteAll(kReportFd, reinterpret_cast<const char*>(&report), sizeof report) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The floors: real programs on the same file.

struct ProgramRun {
  double wallMs = 0;
  long peakKb = 0;
  bool exitedCleanly = false;
  std::string output;  // its standard output
};

// Runs the program (found on PATH) with LC_ALL=C, its output read into the
// result and its standard input and error output closed to /dev/null.
ProgramRun RunProgram(const std::vector<std::string>& argv) {
  ProgramRun result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  std::fflush(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return result;
  }
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0 ||
        ::dup2(pipeFds[1], STDOUT_FILENO) < 0) {
      ::_exit(126);
    }
    ::setenv("LC_ALL", "C", 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A floor prints a number; more than a page is not wanted.
    if (result.output.size() < sizeof buffer) result.output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wallMs = MillisSince(start);
  result.peakKb = usage.ru_maxrss;
  result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// The fastest of `runs` runs (a single run of a small file is mostly the
// start of the program); `after` runs after each, untimed.
template <typename After>
ProgramRun Fastest(int runs, const std::vector<std::string>& argv, After after) {
  ProgramRun best;
  for (int run = 0; run < runs; ++run) {
    ProgramRun one = RunProgram(argv);
    after();
    if (run == 0 || (one.exitedCleanly && one.wallMs < best.wallMs) || !best.exitedCleanly) {
      best = one;
    }
  }
  return best;
}
ProgramRun Fastest(int runs, const std::vector<std::string>& argv) {
  return Fastest(runs, argv, [] {});
}

std::optional<std::uint64_t> NumberIn(const std::string& output) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(output.c_str(), &end, 10);
  if (end == output.c_str()) return std::nullopt;
  return value;
}

// ---------------------------------------------------------------------------
// vim in a pseudo-terminal of 80 x 24, each key timed from the moment it is
// sent until the last byte vim writes before it falls quiet.

class PtyTimer {
 public:
  PtyTimer(const std::string& dir, const std::vector<std::string>& argv) : started_(Clock::now()) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      ::setenv("TERM", "xterm", 1);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  ~PtyTimer() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    if (master_ >= 0) ::close(master_);
  }
  PtyTimer(const PtyTimer&) = delete;
  PtyTimer& operator=(const PtyTimer&) = delete;
  bool ok() const { return child_ > 0 && master_ >= 0; }

  // From the program's start until `text` has been written and the program
  // is quiet after it; empty when that did not come within `limit`.
  std::optional<double> Until(std::string_view text, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    // Only the tail of the output can still begin the text.
    std::string seen;
    while (Clock::now() < end) {
      if (!ReadFor(100)) return std::nullopt;
      seen += recent_;
      if (seen.find(text) != std::string::npos) {
        Quiet(end);
        return MillisBetween(started_, last_);
      }
      if (seen.size() > text.size()) seen.erase(0, seen.size() - text.size());
    }
    return std::nullopt;
  }

  // The keys sent, then until the program has been quiet a while.
  std::optional<double> Keys(std::string_view keys, std::chrono::seconds limit) {
    const Clock::time_point sent = Clock::now();
    for (std::size_t done = 0; done < keys.size();) {
      const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      done += static_cast<std::size_t>(n);
    }
    last_ = sent;
    if (!Quiet(sent + limit)) return std::nullopt;
    return MillisBetween(sent, last_);
  }

 private:
  static constexpr int kQuietMs = 300;

  // Reads what comes within `waitMs` into recent_; false when the program
  // is gone.
  bool ReadFor(int waitMs) {
    recent_.clear();
    pollfd fd{master_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, waitMs);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[8192];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    recent_.assign(buffer, static_cast<std::size_t>(n));
    last_ = Clock::now();
    return true;
  }

  // Until nothing has come for kQuietMs; false when `end` came first.
  bool Quiet(Clock::time_point end) {
    while (Clock::now() < end) {
      const Clock::time_point before = last_;
      if (!ReadFor(kQuietMs)) return false;
      if (last_ == before && Clock::now() - last_ >= std::chrono::milliseconds(kQuietMs)) {
        return true;
      }
    }
    return false;
  }

  Clock::time_point started_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string recent_;
  Clock::time_point last_{};
};

struct VimFigures {
  bool measured = false;
  double startMs = 0;
  double bottomMs = 0;
  double topMs = 0;
  double middleMs = 0;
};

// vim on the file: its first screen, then G, gg and the middle line's
// number with G (its RESUME).
VimFigures MeasureVim(const std::string& dir, const std::string& name, std::uint64_t middle,
                      int sizeMb) {
  VimFigures figures;
  PtyTimer vim(dir, {"vim", "-u", "NONE", "-N", "-n", "-i", "NONE", name});
  if (!vim.ok()) return figures;
  // vim reads the whole file before it shows it; a minute a GB at most.
  const auto limit = std::chrono::seconds(30 + 60 * sizeMb / 1000);
  // The name shows as the read begins; the byte count in the message when
  // it is over (the text holds no number that long).
  const std::optional<double> start =
      vim.Until(std::to_string(static_cast<std::uint64_t>(sizeMb) << 20), limit);
  const std::optional<double> bottom = vim.Keys("G", limit);
  const std::optional<double> top = vim.Keys("gg", limit);
  const std::optional<double> middleLine = vim.Keys(std::to_string(middle) + "G", limit);
  if (!start || !bottom || !top || !middleLine) return figures;
  figures = {true, *start, *bottom, *top, *middleLine};
  return figures;
}

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// ---------------------------------------------------------------------------

// Sizes up to this many MB are measured in every script unless --scripts
// chooses; larger ones in ASCII only, which is where their time goes.
constexpr int kEveryScriptUpToMb = 100;
// The goals the figures are read against.
constexpr double kFirstScreenGoalMs = 5;  // beyond the first screen of an empty file
constexpr double kFloorGoal = 1.2;        // times the floor's time
constexpr long kOwnPeakGoalKb = 4096;     // the editor's own peak memory, below this
// The temporary files hold at most one copy of the text: the history and
// the stream's end marks are not counted as a second, up to a window's size.
constexpr std::uint64_t kTempSlackBytes = 1 << 16;

struct Options {
  std::vector<int> sizesMb{1, 10, 100};
  std::vector<const ScriptInfo*> scripts{&kScripts[0], &kScripts[1], &kScripts[2]};
  bool scriptsGiven = false;
  bool vim = true;
  std::string dir;
};

constexpr char kUsage[] =
    "Usage: bench_large_files [--sizes 1,10,100] [--quick] [--scripts ascii,ru,zh] [--dir DIR]\n"
    "                         [--no-vim]\n"
    "  --sizes LIST    file sizes in MB (1 to 10000), separated by commas (default 1,10,100);\n"
    "                  1,100,1000,10000 for the large ones\n"
    "  --quick         1 and 100 MB only\n"
    "  --scripts LIST  the texts' scripts, separated by commas (default ascii,ru,zh up to\n"
    "                  100 MB, ascii above)\n"
    "  --dir DIR       where the files are made (default $TMPDIR or /tmp); it needs about\n"
    "                  three times the size free, else the size is skipped\n"
    "  --no-vim        vim is not measured beside\n";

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
      options.scriptsGiven = true;
    } else if (arg == "--quick") {
      options.sizesMb = {1, 100};
    } else if (arg == "--dir" && i + 1 < argc) {
      options.dir = argv[++i];
    } else if (arg == "--no-vim") {
      options.vim = false;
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
  ProgramRun wc;
  ProgramRun grep;
  ProgramRun dd;       // bs=1M conv=fsync: the save's floor
  ProgramRun ddPlain;  // bs=1M, left in the page cache
  double emptyMs = 0;
  ChildResult editor;
  VimFigures vim;
  const char* check = "-";
};

long OwnPeakKb(const Row& r) { return r.editor.peakKb - r.editor.report.baseKb; }

// "1.3x", with a * when it misses the goal.
std::string Ratio(double ms, double floorMs) {
  if (floorMs <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx%s", ms / floorMs, ms > floorMs * kFloorGoal ? "*" : "");
  return text;
}

std::string Beyond(double ms, double emptyMs) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f%s", ms - emptyMs,
                ms - emptyMs > kFirstScreenGoalMs ? "*" : "");
  return text;
}

// The value in `format`, with a * when it misses its goal.
std::string Marked(double value, bool missed, const char* format = "%.0f") {
  char text[32];
  const int n = std::snprintf(text, sizeof text, format, value);
  if (missed && n > 0 && static_cast<std::size_t>(n) + 1 < sizeof text) {
    text[n] = '*';
    text[n + 1] = '\0';
  }
  return text;
}

double Mb(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

void PrintTables(const std::vector<Row>& rows, const std::vector<std::string>& notes, int runs) {
  std::pair<long, long> baseKb{0, 0};
  for (const Row& r : rows) {
    const long kb = r.editor.report.baseKb;
    if (&r == &rows.front() || kb < baseKb.first) baseKb.first = kb;
    baseKb.second = std::max(baseKb.second, kb);
  }
  std::printf("\n%-27s|%-28s|%-28s|%-28s|%-28s|\n", "", " first screen (ms)",
              " bottom at once (ms)", " FIND the last line (ms)", " save after one edit (ms)");
  std::printf("%8s %-7s %9s |%8s %8s %9s |%8s %8s %9s |%8s %8s %9s |%8s %8s %9s | %s\n", "size",
              "script", "lines", "empty", "zek", "+ms", "wc -l", "zek", "ratio", "grep -c", "zek",
              "ratio", "dd", "zek", "ratio", "checked");
  std::printf("%27s|%17s %9s |%17s %9s |%17s %9s |%17s %9s |\n", "", "goal:", "+5.0",
              "goal:", "1.20x", "goal:", "1.20x", "goal:", "1.20x");
  for (const Row& r : rows) {
    const ChildReport& e = r.editor.report;
    std::printf(
        "%5d MB %-7s %9llu |%8.1f %8.1f %9s |%8.1f %8.1f %9s |%8.1f %8.1f %9s |%8.1f %8.1f "
        "%9s | %s\n",
        r.sizeMb, r.script, static_cast<unsigned long long>(r.lines), r.emptyMs, e.startMs,
        Beyond(e.startMs, r.emptyMs).c_str(), r.wc.wallMs, e.bottomMs,
        Ratio(e.bottomMs, r.wc.wallMs).c_str(), r.grep.wallMs, e.findMs,
        Ratio(e.findMs, r.grep.wallMs).c_str(), r.dd.wallMs, e.saveMs,
        Ratio(e.saveMs, r.dd.wallMs).c_str(), r.check);
  }

  std::printf("\n%-17s|%-36s|%-26s|%-31s|%-8s|%s\n", "", " zek, open a while (ms)",
              " peak memory (KB)", " temporary files (MB, copies)", " dd (ms)", " vim (ms)");
  std::printf("%8s %-7s |%8s %8s %8s %8s |%8s %8s %7s |%9s %9s %10s |%7s |%8s %8s %8s %8s\n",
              "size", "script", "idle", "bottom", "top", "middle", "process", "own", "dd", "peak",
              "at end", "copies", "no sync", "start", "bottom", "top", "middle");
  std::printf("%17s|%35s |%8s %8s %7s |%9s %9s %10s |%7s |\n", "", "", "goal:", "<4096", "", "",
              "goal:", "<=1.00", "");
  for (const Row& r : rows) {
    const ChildReport& e = r.editor.report;
    const std::uint64_t textBytes = static_cast<std::uint64_t>(r.sizeMb) << 20;
    const double copies = static_cast<double>(e.tempBytes) / static_cast<double>(textBytes);
    std::printf("%5d MB %-7s |%8.1f %8.1f %8.1f %8.1f |%8ld %8s %7ld |%9.1f %9.1f %10s |%7.1f |",
                r.sizeMb, r.script, e.idleMs, e.bottom2Ms, e.topMs, e.middleMs, r.editor.peakKb,
                Marked(static_cast<double>(OwnPeakKb(r)), OwnPeakKb(r) >= kOwnPeakGoalKb).c_str(),
                r.dd.peakKb, Mb(e.tempPeakBytes), Mb(e.tempBytes),
                Marked(copies, e.tempBytes > textBytes + kTempSlackBytes, "%.2f").c_str(),
                r.ddPlain.wallMs);
    if (r.vim.measured) {
      std::printf("%8.1f %8.1f %8.1f %8.1f\n", r.vim.startMs, r.vim.bottomMs, r.vim.topMs,
                  r.vim.middleMs);
    } else {
      std::printf("%8s %8s %8s %8s\n", "-", "-", "-", "-");
    }
  }

  std::printf(
      "\nAll figures are warm-cache: each file is read once before the first measurement, and the\n"
      "floors run on the same file in the same run, as real child processes with LC_ALL=C. Each\n"
      "figure is the fastest of %d runs up to 100 MB (the editor's each in a new process, the\n"
      "original file put back between them), of one run above. Each zek operation is timed from\n"
      "its key to the editor asking for the next key, its screen sent to the host.\n"
      "first screen: start-up on the file, beside start-up on an empty file (the fastest of 3);\n"
      "  +ms is the difference.\n"
      "bottom at once: SHIFT NEXT SCREEN right after the first screen, beside wc -l.\n"
      "FIND: from the top, for the string only the last line holds, beside grep -c -F of it.\n"
      "save: EXIT after one character typed at the top, beside dd bs=1M conv=fsync (the save\n"
      "  syncs its file too); dd no sync is the same copy left in the page cache.\n"
      "open a while: the editor idles with no key for as long as it works on its own (idle),\n"
      "  then SHIFT NEXT SCREEN again, SHIFT PREV SCREEN (top) and RESUME to the middle line.\n"
      "peak memory: the process's maximum resident size, of the run that took most; own is\n"
      "  that less what the process held before the editor was made (%ld to %ld KB); dd's\n"
      "  beside.\n"
      "temporary files: the most they held after any operation, their total size after the\n"
      "  save, and how many copies of the text that is (up to 64 KB more counts as one).\n"
      "vim -u NONE -N -n -i NONE in a pseudo-terminal of 80 x 24: start until its message\n"
      "  giving the file's size, then G, gg and N G, each until its last byte before 300 ms\n"
      "  of quiet.\n"
      "* = the figure misses its goal. lossy = the load warned of characters it cannot keep,\n"
      "  and the save (answered Yes) wrote what it kept.\n",
      runs, baseKb.first, baseKb.second);
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
}

std::uint64_t FreeBytes(const std::string& dir) {
  struct statvfs fs {};
  if (::statvfs(dir.c_str(), &fs) != 0) return 0;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// The worse of two checks is the row's.
int CheckRank(std::string_view check) {
  constexpr std::string_view kWorse[] = {"-", "ok", "lossy", "MISMATCH", "FAILED"};
  return static_cast<int>(std::find(std::begin(kWorse), std::end(kWorse), check) -
                          std::begin(kWorse));
}

// Each time the fastest of the runs; the memory and the temporary files the
// largest.
void KeepFastest(ChildResult& kept, const ChildResult& run) {
  constexpr double ChildReport::*kTimes[] = {
      &ChildReport::startMs, &ChildReport::bottomMs, &ChildReport::idleMs, &ChildReport::bottom2Ms,
      &ChildReport::topMs,   &ChildReport::middleMs, &ChildReport::findMs, &ChildReport::saveMs};
  for (double ChildReport::*time : kTimes) {
    kept.report.*time = std::min(kept.report.*time, run.report.*time);
  }
  // The memory of the run whose editor took the most.
  if (run.peakKb - run.report.baseKb > kept.peakKb - kept.report.baseKb) {
    kept.peakKb = run.peakKb;
    kept.report.baseKb = run.report.baseKb;
  }
  if (run.report.tempBytes > kept.report.tempBytes) {
    kept.report.tempBytes = run.report.tempBytes;
    std::memcpy(kept.report.tempFiles, run.report.tempFiles, sizeof kept.report.tempFiles);
  }
  kept.report.tempPeakBytes = std::max(kept.report.tempPeakBytes, run.report.tempPeakBytes);
  kept.report.idleCut = kept.report.idleCut || run.report.idleCut;
}

int FloorRuns(int sizeMb) { return sizeMb > kEveryScriptUpToMb ? 1 : 3; }

// One size in one script: the file, the floors, the editor in a child, the
// check.
Row MeasureSize(const std::string& dir, int sizeMb, const ScriptInfo& script, bool vim,
                bool& failed) {
  Row row;
  row.sizeMb = sizeMb;
  row.script = script.name;
  const std::uint64_t size = static_cast<std::uint64_t>(sizeMb) << 20;
  const std::uint64_t seed = 0x5EED0000u + static_cast<std::uint64_t>(sizeMb);
  const std::string name = "large" + std::to_string(sizeMb) + ".txt";
  const std::string backupName = "large" + std::to_string(sizeMb) + ".BAK";
  const std::string path = dir + "/" + name;
  const std::string backup = dir + "/" + backupName;
  const std::string copy = dir + "/copy" + std::to_string(sizeMb) + ".txt";
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%d MB %s: %s\n", sizeMb, script.name, what.c_str());
    failed = true;
  };

  const std::optional<std::uint64_t> lastLine = GenerateFile(path, seed, size, script);
  if (!lastLine || !ReadOnce(path)) {
    fail("could not write " + path);
    row.check = "FAILED";
    ::unlink(path.c_str());
    return row;
  }
  row.lines = *lastLine;
  const std::uint64_t middle = *lastLine / 2;

  const int runs = FloorRuns(sizeMb);
  row.wc = Fastest(runs, {"wc", "-l", path});
  row.grep = Fastest(runs, {"grep", "-c", "-F", std::string(kLastLineText), path});
  auto removeCopy = [&] { ::unlink(copy.c_str()); };
  row.dd = Fastest(runs, {"dd", "if=" + path, "of=" + copy, "bs=1M", "conv=fsync", "status=none"},
                   removeCopy);
  row.ddPlain =
      Fastest(runs, {"dd", "if=" + path, "of=" + copy, "bs=1M", "status=none"}, removeCopy);
  row.wcLines = NumberIn(row.wc.output).value_or(0);
  const std::optional<std::uint64_t> grepCount = NumberIn(row.grep.output);
  if (!row.wc.exitedCleanly || !row.dd.exitedCleanly || !row.ddPlain.exitedCleanly || !grepCount) {
    fail("a floor failed (wc -l, grep -c or dd)");
  }

  for (int run = 0; run < 3; ++run) {
    const ChildResult empty = RunChild(dir, {"start", std::string(kEmptyName)});
    if (!empty.report.finished) fail(std::string("the empty file: ") + empty.report.problem);
    if (run == 0 || empty.report.startMs < row.emptyMs) row.emptyMs = empty.report.startMs;
  }

  // Before the editor, whose save renames the file.
  if (vim) row.vim = MeasureVim(dir, name, middle, sizeMb);

  // The copies may have pushed the file out of the page cache.
  ReadOnce(path);
  const auto idleMost = std::chrono::milliseconds(10000 + 5 * sizeMb);
  // The lines each run reached and the files its save left.
  auto checkRun = [&](const ChildReport& e) -> const char* {
    if (!e.finished) {
      fail(e.problem);
      return "FAILED";
    }
    // A text keeps the form of its file: no Ctrl-Z where the file had none.
    const bool saved = FileMatches(path, seed, size, script, "x");
    const bool kept = FileMatches(backup, seed, size, script, "");
    // The last line follows the last line break.
    const bool counted = row.wcLines + 1 == *lastLine && grepCount == 1u;
    const bool atBottom = e.bottomLine == *lastLine && e.bottom2Line == *lastLine;
    const bool atTop = e.topLine == 1;
    const bool atMiddle = e.middleLine == middle;
    const bool found = e.findLine == *lastLine;
    const bool lossy = !saved && e.warned;
    if (!saved && !lossy) fail("the saved file is not the text with the x in front");
    if (!kept) fail("the backup is not the original file");
    if (!counted) {
      fail("wc -l counts " + std::to_string(row.wcLines) + " line ends and grep -c " +
           std::to_string(grepCount.value_or(0)) + " lines, for a text of " +
           std::to_string(*lastLine) + " lines");
    }
    if (!atBottom) {
      fail("SHIFT NEXT SCREEN ended on lines " + std::to_string(e.bottomLine) + " and " +
           std::to_string(e.bottom2Line) + ", not on line " + std::to_string(*lastLine));
    }
    if (!atTop) fail("SHIFT PREV SCREEN ended on line " + std::to_string(e.topLine));
    if (!atMiddle) {
      fail("RESUME " + std::to_string(middle) + " ended on line " + std::to_string(e.middleLine));
    }
    if (!found) {
      fail("FIND ended on line " + std::to_string(e.findLine) + ", not on line " +
           std::to_string(*lastLine));
    }
    if (e.idleCut) {
      std::fprintf(stderr, "%d MB %s: the editor was still at work when the idle time was up\n",
                   sizeMb, script.name);
    }
    const bool reached = counted && atBottom && atTop && atMiddle && found;
    return saved && kept && reached ? "ok" : lossy && kept && reached ? "lossy" : "MISMATCH";
  };
  // The fastest of as many runs as the floors had, each checked; the
  // original is put back between them.
  const std::vector<std::string> args{"drive", name, backupName, std::to_string(middle),
                                      std::to_string(idleMost.count())};
  for (int run = 0; run < runs; ++run) {
    const ChildResult one = RunChild(dir, args);
    const char* check = checkRun(one.report);
    if (run == 0) {
      row.editor = one;
    } else {
      KeepFastest(row.editor, one);
    }
    if (CheckRank(check) > CheckRank(row.check)) row.check = check;
    if (run + 1 < runs &&
        (std::string_view(check) == "FAILED" || ::rename(backup.c_str(), path.c_str()) != 0)) {
      break;
    }
  }
  const ChildReport& e = row.editor.report;
  std::printf(
      "%d MB %s: %llu lines, bottom at line %llu, middle at line %llu, found on line %llu, "
      "%llu bytes to the host, temporary files at the end: %s; %s\n",
      sizeMb, script.name, static_cast<unsigned long long>(row.lines),
      static_cast<unsigned long long>(e.bottomLine), static_cast<unsigned long long>(e.middleLine),
      static_cast<unsigned long long>(e.findLine), static_cast<unsigned long long>(e.hostBytes),
      e.tempFiles, row.check);
  std::fflush(stdout);
  ::unlink(path.c_str());
  ::unlink(backup.c_str());
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == kChildOption) return ChildMain(argc, argv);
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
  const bool vim = options->vim && Installed("vim");

  bool failed = false;
  std::vector<Row> rows;
  std::vector<std::string> notes;
  if (!options->vim) {
    notes.push_back("vim was not asked for.");
  } else if (!vim) {
    notes.push_back("vim is not installed: not measured.");
  }
  {
    const std::string empty = dir + "/" + std::string(kEmptyName);
    const int fd = ::open(empty.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::close(fd) != 0) {
      std::fprintf(stderr, "cannot make the empty file in %s\n", dir.c_str());
      return 1;
    }
  }
  for (int sizeMb : options->sizesMb) {
    // The file, the copy of the save or its backup, and the temporary files.
    const std::uint64_t needed = 3 * (static_cast<std::uint64_t>(sizeMb) << 20);
    const std::uint64_t free = FreeBytes(dir);
    if (free < needed) {
      char note[200];
      std::snprintf(note, sizeof note,
                    "%d MB skipped: %s has %.0f MB free, and the run needs about %.0f MB (three "
                    "times the size).",
                    sizeMb, dir.c_str(), Mb(free), Mb(needed));
      std::printf("%s\n", note);
      notes.push_back(note);
      continue;
    }
    // The file and the two copies the temporary files may hold.
    const std::uint64_t memory =
        static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    if (needed > memory) {
      char note[200];
      std::snprintf(note, sizeof note,
                    "%d MB: the file and the temporary files' copies (%.0f MB) are more than the "
                    "memory (%.0f MB): its figures are partly cold.",
                    sizeMb, Mb(needed), Mb(memory));
      notes.push_back(note);
    }
    // vim holds the whole text in memory.
    const bool vimHere = vim && sizeMb <= 1000;
    if (vim && !vimHere) {
      notes.push_back("vim not run at " + std::to_string(sizeMb) +
                      " MB: it would hold the whole file in memory.");
    }
    for (const ScriptInfo* script : options->scripts) {
      if (!options->scriptsGiven && sizeMb > kEveryScriptUpToMb &&
          script->script != Script::kAscii) {
        continue;
      }
      rows.push_back(MeasureSize(dir, sizeMb, *script, vimHere, failed));
    }
  }
  PrintTables(rows, notes, FloorRuns(1));

  // Temporary files a failed run left behind go with the directory.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return failed ? 1 : 0;
}
