// Loading and saving large files beside the floors of the same machine in the
// same run: the editor's start-up until the first screen and a save of the
// unchanged text (EXIT), with and without the sync that makes the save safe,
// against `dd bs=128K` copies of the same file (with conv=fsync for the
// synced save) and `cat FILE > /dev/null`. Each text is an LF file with tabs
// and accented letters, a CR LF file of plain lines, and LF files of Russian
// and of Chinese words in UTF-8; the saved file is compared with the original
// byte for byte ("ok" or "MISMATCH", which makes the exit status 1). A text
// that loads with a warning (characters the editor cannot keep) is saved
// after answering Yes and shows "lossy" when its save differs: the figures
// are measured all the same. When vim and tmux are installed, the first
// screen of vim and of the editor itself are timed in tmux (80 x 24) on the
// same file.
//
//   bench_load_save [--sizes 1,10,100] [--only lf|crlf|ru|zh] [--dir DIR] [--zek PATH]
//                   [--no-tmux]
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "console/key_code.h"
#include "platform/file_service.h"
#include "script_words.h"
#include "text/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------
// The texts.

enum class Kind { kLfTabsAccents, kCrLfPlain, kRussian, kChinese };

struct KindInfo {
  Kind kind;
  const char* option;  // for --only
  const char* name;
};
constexpr KindInfo kKinds[] = {
    {Kind::kLfTabsAccents, "lf", "LF+tabs+UTF-8"},
    {Kind::kCrLfPlain, "crlf", "CR LF"},
    {Kind::kRussian, "ru", "Russian UTF-8"},
    {Kind::kChinese, "zh", "Chinese UTF-8"},
};

const KindInfo& InfoOf(Kind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds[0];
}
const char* KindName(Kind kind) { return InfoOf(kind).name; }

// The words of each script's texts, each whole UTF-8 characters.
constexpr std::string_view kAsciiWords[] = {"the",    "line", "store", "keeps", "a",
                                            "window", "of",   "text",  "in",    "memory",
                                            "12345",  "(x)",  "{y};",  "->",    "zek"};
using zek::bench::kChineseWords;
using zek::bench::kRussianWords;

std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Lines of words of mixed lengths, about `size` bytes, ending with a line end.
bool WriteText(const std::string& path, Kind kind, std::uint64_t size) {
  using Words = std::span<const std::string_view>;
  const Words words = kind == Kind::kRussian   ? Words(kRussianWords)
                      : kind == Kind::kChinese ? Words(kChineseWords)
                                               : Words(kAsciiWords);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::uint64_t state = 0x10AD5A7E + static_cast<std::uint64_t>(kind);
  std::uint64_t written = 0;
  std::string line;
  while (written < size) {
    line.clear();
    const std::uint64_t pick = NextRandom(state) % 100;
    const std::size_t length = pick < 10   ? 0
                               : pick < 70 ? 1 + NextRandom(state) % 79
                                           : 80 + NextRandom(state) % 300;
    if (kind == Kind::kLfTabsAccents && NextRandom(state) % 4 == 0) line += '\t';
    while (line.size() < length) {
      line += words[NextRandom(state) % words.size()];
      if (kind == Kind::kLfTabsAccents && NextRandom(state) % 16 == 0) line += "\xC3\xA9";
      line += NextRandom(state) % 12 == 0 && kind == Kind::kLfTabsAccents ? '\t' : ' ';
    }
    line += kind == Kind::kCrLfPlain ? "\r\n" : "\n";
    written += line.size();
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      std::fclose(out);
      return false;
    }
  }
  return std::fclose(out) == 0;
}

bool SameFiles(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> ba(1 << 16);
  std::vector<char> bb(1 << 16);
  while (same) {
    const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
    const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
    same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

// ---------------------------------------------------------------------------
// The floors: other programs, best of three runs.

double RunProgram(const std::vector<std::string>& argv, const char* outputTo = nullptr) {
  std::fflush(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (outputTo != nullptr) {
      const int fd = ::open(outputTo, O_WRONLY);
      if (fd >= 0) ::dup2(fd, 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return MillisSince(start);
}

double BestOf(int runs, const std::vector<std::string>& argv, const char* outputTo = nullptr) {
  double best = -1;
  for (int run = 0; run < runs; ++run) {
    const double ms = RunProgram(argv, outputTo);
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  return best;
}

// ---------------------------------------------------------------------------
// The editor in a child process.

// The posix file service, whose syncs can be left out to see the saving's
// own cost.
class SyncChoice : public zek::FileService {
 public:
  SyncChoice(std::unique_ptr<zek::FileService> real, bool sync)
      : real_(std::move(real)), sync_(sync) {}
  zek::FileHandle OpenRead(const std::string& p, zek::OpenError& e) override {
    return real_->OpenRead(p, e);
  }
  zek::FileHandle OpenReadWrite(const std::string& p, zek::OpenError& e) override {
    return real_->OpenReadWrite(p, e);
  }
  zek::FileHandle CreateExclusive(const std::string& p) override {
    return real_->CreateExclusive(p);
  }
  zek::FileHandle Create(const std::string& p) override { return real_->Create(p); }
  long Read(zek::FileHandle f, void* b, std::size_t n) override { return real_->Read(f, b, n); }
  long Write(zek::FileHandle f, const void* b, std::size_t n) override {
    return real_->Write(f, b, n);
  }
  std::int64_t Seek(zek::FileHandle f, std::int64_t at) override { return real_->Seek(f, at); }
  std::int64_t SeekEnd(zek::FileHandle f) override { return real_->SeekEnd(f); }
  std::int64_t Tell(zek::FileHandle f) override { return real_->Tell(f); }
  bool Truncate(zek::FileHandle f, std::int64_t n) override { return real_->Truncate(f, n); }
  bool Close(zek::FileHandle f) override { return real_->Close(f); }
  zek::LockResult Lock(zek::FileHandle f, const std::function<bool()>& keepWaiting) override {
    return real_->Lock(f, keepWaiting);
  }
  bool Remove(const std::string& p) override { return real_->Remove(p); }
  bool Rename(const std::string& a, const std::string& b) override { return real_->Rename(a, b); }
  bool Exists(const std::string& p) override { return real_->Exists(p); }
  std::uint32_t UserId() override { return real_->UserId(); }
  zek::FileStatus Status(const std::string& p) override { return real_->Status(p); }
  zek::FileStatus StatusOfName(const std::string& p) override { return real_->StatusOfName(p); }
  zek::FileStatus StatusOfOpenFile(zek::FileHandle f) override {
    return real_->StatusOfOpenFile(f);
  }
  std::optional<std::string> ResolvePath(const std::string& p) override {
    return real_->ResolvePath(p);
  }
  std::uint32_t NewFileMode() override { return real_->NewFileMode(); }
  std::size_t LongestName(const std::string& d) override { return real_->LongestName(d); }
  bool SetMode(zek::FileHandle f, std::uint32_t m) override { return real_->SetMode(f, m); }
  bool SetOwner(zek::FileHandle f, std::uint32_t o, std::uint32_t g) override {
    return real_->SetOwner(f, o, g);
  }
  bool Sync(zek::FileHandle f) override { return sync_ ? real_->Sync(f) : true; }

 private:
  std::unique_ptr<zek::FileService> real_;
  bool sync_;
};

double CpuMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct EditorTimes {
  double startMs = -1;
  double startCpuMs = -1;
  double saveMs = -1;
  double saveCpuMs = -1;
  bool warned = false;  // the load warned of characters it could not keep
  bool finished = false;
};

EditorTimes DriveEditor(const std::string& name, bool sync) {
  EditorTimes times;
  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  zek::HostScreen host([](std::string_view) {}, true);
  host.SetSize(24, 80);
  zek::Console console(keys, host);
  SyncChoice files(zek::MakePosixFileService(), sync);
  auto editor = std::make_unique<zek::Editor>(platform, console, files);
  editor->startupName = name;
  try {
    Clock::time_point start = Clock::now();
    double cpu = CpuMillis();
    zek::StartUp(*editor);
    console.Flush();
    times.startMs = MillisSince(start);
    times.startCpuMs = CpuMillis() - cpu;
    times.warned = editor->lossOnLoad;
    keys.Push(zek::key::kExit);
    // The save of a text that lost characters asks first.
    if (times.warned) keys.Push(zek::KeyCode::Character('y'));
    start = Clock::now();
    cpu = CpuMillis();
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
    times.saveMs = MillisSince(start);
    times.saveCpuMs = CpuMillis() - cpu;
    times.finished = true;
    zek::DeleteTempFiles(*editor);
  } catch (const zek::bench::ProgramEnded& end) {
    std::fprintf(stderr, "the editor ended (code %d): %s\n", end.code, end.message.c_str());
  }
  return times;
}

// In a child, so that each run starts from a fresh process as the editor does.
EditorTimes InChild(const std::string& dir, const std::string& name, bool sync) {
  int fds[2];
  EditorTimes times;
  if (::pipe(fds) != 0) return times;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    EditorTimes got;
    if (::chdir(dir.c_str()) == 0) got = DriveEditor(name, sync);
    const bool sent = ::write(fds[1], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  if (pid > 0 && ::read(fds[0], &times, sizeof times) != static_cast<ssize_t>(sizeof times)) {
    times = EditorTimes{};
  }
  ::close(fds[0]);
  int status = 0;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return times;
}

// ---------------------------------------------------------------------------
// First screens in tmux.

bool Installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string Capture(const std::string& tmux, const std::string& session) {
  const std::string command = tmux + " capture-pane -p -t " + session + " 2>/dev/null";
  std::string text;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// Milliseconds from the start of `program` in a fresh tmux window until the
// window shows `expected`; the polling itself takes a millisecond or two.
// Each run has a server of its own (`tag` in its socket's name): a new
// session on the socket of a server just told to end may reach it while it
// ends, and fail.
double FirstScreenInTmux(const std::string& dir, const std::string& tag, const std::string& program,
                         const std::string& expected) {
  const std::string socket = "zek-bench-" + std::to_string(::getpid()) + "-" + tag;
  const std::string tmux = "tmux -L " + socket;
  const std::string session = "first";
  const Clock::time_point start = Clock::now();
  const std::string launch =
      tmux + " new-session -d -s " + session + " -x 80 -y 24 -c " + dir + " '" + program + "'";
  double ms = -1;
  if (std::system(launch.c_str()) == 0) {
    while (MillisSince(start) < 30000) {
      if (Capture(tmux, session).find(expected) != std::string::npos) {
        ms = MillisSince(start);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::system((tmux + " kill-server >/dev/null 2>&1").c_str());
  return ms;
}

// The first words of the file as a screen shows them: up to 16 bytes of its
// first line that is not empty, in whole UTF-8 characters, up to a tab, and
// without blanks at either end (a blank alone would be found on any screen).
std::string FirstLineStart(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::string start;
  if (in == nullptr) return start;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\r' || c == '\n') {
      if (!start.empty()) break;
      continue;
    }
    if (c == '\t') {
      if (!start.empty()) break;
      continue;
    }
    // A character's first byte that would take the start past 16 bytes ends it.
    const bool leads = (c & 0xC0) != 0x80;
    if (leads && start.size() >= 12) break;
    if (start.empty() && c == ' ') continue;
    start += static_cast<char>(c);
  }
  std::fclose(in);
  while (!start.empty() && start.back() == ' ') start.pop_back();
  return start;
}

// ---------------------------------------------------------------------------

struct Options {
  std::vector<int> sizesMb{1, 10, 100};
  std::string dir;
  std::string zek;
  bool tmux = true;
  std::vector<Kind> kinds{Kind::kLfTabsAccents, Kind::kCrLfPlain, Kind::kRussian, Kind::kChinese};
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--sizes" && i + 1 < argc) {
      options.sizesMb.clear();
      for (std::string_view list = argv[++i]; !list.empty();) {
        const std::size_t comma = list.find(',');
        const int mb = std::atoi(std::string(list.substr(0, comma)).c_str());
        if (mb < 1 || mb > 10000) return std::nullopt;
        options.sizesMb.push_back(mb);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
    } else if (arg == "--dir" && i + 1 < argc) {
      options.dir = argv[++i];
    } else if (arg == "--zek" && i + 1 < argc) {
      options.zek = argv[++i];
    } else if (arg == "--no-tmux") {
      options.tmux = false;
    } else if (arg == "--only" && i + 1 < argc) {
      const std::string_view kind = argv[++i];
      const auto* info = std::find_if(std::begin(kKinds), std::end(kKinds),
                                      [&](const KindInfo& k) { return kind == k.option; });
      if (info == std::end(kKinds)) return std::nullopt;
      options.kinds = {info->kind};
    } else {
      return std::nullopt;
    }
  }
  if (options.sizesMb.empty()) return std::nullopt;
  if (options.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    options.dir = tmp && *tmp ? tmp : "/tmp";
  }
  if (options.zek.empty()) {
    // build/bench/bench_load_save beside build/zek.
    std::error_code ignored;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    options.zek = (self.parent_path().parent_path() / "zek").string();
  }
  return options;
}

std::string Ratio(double ms, double floor) {
  if (ms < 0 || floor <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ms / floor);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fputs(
        "Usage: bench_load_save [--sizes 1,10,100] [--only lf|crlf|ru|zh] [--dir DIR] [--zek PATH]"
        " [--no-tmux]\n",
        stderr);
    return 2;
  }
  std::string pattern = options->dir + "/zek-load-save-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string dir = pattern;
  const bool tmux = options->tmux && Installed("tmux");
  const bool vim = tmux && Installed("vim");
  const bool zek = tmux && ::access(options->zek.c_str(), X_OK) == 0;

  std::printf("%-14s %6s | %7s %7s %7s | %8s %6s %7s | %8s %6s %7s | %9s %6s | %7s %7s | %s\n",
              "text", "MB", "cat ms", "dd ms", "dd+sync", "start", "/dd", "cpu", "save", "/dd",
              "cpu", "save+sync", "/dd+s", "vim 1st", "zek 1st", "saved");
  bool failed = false;
  for (const int mb : options->sizesMb) {
    for (const Kind kind : options->kinds) {
      const std::string name = "text" + std::to_string(mb) + ".txt";
      const std::string path = dir + "/" + name;
      const std::string original = dir + "/original.txt";
      const std::string copy = dir + "/copy.txt";
      if (!WriteText(path, kind, static_cast<std::uint64_t>(mb) << 20) ||
          RunProgram({"cp", path, original}) < 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
      // The new files on the disk first, so that their writing back does not
      // fall into the runs measured.
      ::sync();
      const double catMs = BestOf(3, {"cat", path}, "/dev/null");
      const double ddMs = BestOf(3, {"dd", "if=" + path, "of=" + copy, "bs=128K", "status=none"});
      const double ddSyncMs =
          BestOf(3, {"dd", "if=" + path, "of=" + copy, "bs=128K", "conv=fsync", "status=none"});
      ::unlink(copy.c_str());

      const EditorTimes plain = InChild(dir, name, false);
      bool same = plain.finished && SameFiles(path, original);
      // The first save changed a lossy text: the synced one starts again from
      // the original.
      if (plain.warned) RunProgram({"cp", original, path});
      const EditorTimes synced = InChild(dir, name, true);
      same = same && synced.finished && SameFiles(path, original);
      const bool lossy = plain.warned && !same && plain.finished && synced.finished;
      if (!same && !lossy) failed = true;

      double vimMs = -1;
      double zekMs = -1;
      const std::string expected = FirstLineStart(path);
      if (vim)
        vimMs = FirstScreenInTmux(dir, "vim-" + name + InfoOf(kind).option,
                                  "vim -u NONE -i NONE -N -n " + path, expected);
      if (zek)
        zekMs = FirstScreenInTmux(dir, "zek-" + name + InfoOf(kind).option,
                                  options->zek + " " + path, expected);

      std::printf(
          "%-14s %6d | %7.1f %7.1f %7.1f | %8.1f %6s %7.1f | %8.1f %6s %7.1f | %9.1f %6s | %7.1f "
          "%7.1f | %s\n",
          KindName(kind), mb, catMs, ddMs, ddSyncMs, plain.startMs,
          Ratio(plain.startMs, ddMs).c_str(), plain.startCpuMs, plain.saveMs,
          Ratio(plain.saveMs, ddMs).c_str(), plain.saveCpuMs, synced.saveMs,
          Ratio(synced.saveMs, ddSyncMs).c_str(), vimMs, zekMs,
          same    ? "ok"
          : lossy ? "lossy"
                  : "MISMATCH");
      std::fflush(stdout);
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        std::filesystem::remove(entry.path(), ignored);
    }
  }
  std::printf(
      "\nstart = start-up until the first screen; save = EXIT on the unchanged text, without\n"
      "and with the sync of the new version (floors: dd bs=128K, and with conv=fsync); cpu =\n"
      "the editor's own processor time of the step. vim 1st / zek 1st = first screen in tmux\n"
      "80x24 (vim -u NONE -i NONE -N -n), polled every millisecond, until the first words\n"
      "show; -1 = %s.\n"
      "lossy = the load warned of characters it cannot keep, and the save (answered Yes)\n"
      "wrote what it kept.\n",
      vim ? "not measured" : "vim or tmux is not installed");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return failed ? 1 : 0;
}
