// Bytes the host renderer sends for the editor's common screen changes, and
// the time of a full redisplay followed by a flush, on the classic 80 x 24
// screen and on a 200 x 60 one (a typed character, a line scrolled in at
// the text area's bottom and at its top); then the real editor on a
// 1 MB file: the bytes of each scrolled line (DOWN on row 22, UP on row 1,
// CTRL DOWN's ten lines in one flush), of a page (PREV/NEXT SCREEN) and of a
// view shifted sideways, beside the visible text that came in, and of a
// typed character, at 80 x 24 and at 200 x 60. When tmux is
// installed the editor's program and, if installed, vim are measured the same
// way in tmux (80 x 24, the bytes the program wrote to its pane). Last, the
// editor's program and vim (when installed) each in a pseudo-terminal of
// 80 x 24 and of 200 x 60, sent the same keys, the bytes each wrote per
// typed character and per scrolled line printed side by side.
//
//   bench_host_screen [--zek PATH] [--no-tmux]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "bench_driver.h"
#include "console/attributes.h"
#include "console/console.h"
#include "console/host_screen.h"
#include "console/key_code.h"
#include "console/terminal.h"
#include "platform/file_service.h"
#include "script_words.h"
#include "text/temp_files.h"

namespace {

using zek::HostScreen;
using zek::ScreenGeometry;
using zek::Terminal;

std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

// The text of a row of page `page`, as wide as the screen and filled to nine
// tenths of it; other pages hold other text in nearly every cell.
std::string PageRow(int page, int row, int width) {
  static constexpr std::string_view kWords =
      "the quick brown fox jumps over the lazy dog while five boxing wizards jump quickly ";
  const auto filled = static_cast<std::size_t>(width * 9 / 10);
  std::string text;
  for (std::size_t i = static_cast<std::size_t>(page * 7 + row * 3); text.size() < filled; ++i)
    text += kWords[i % kWords.size()];
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// The editor's redisplay: every cell of the text area written directly.
void Redisplay(Terminal& terminal, int page) {
  const ScreenGeometry& g = terminal.geometry();
  for (int row = 0; row < g.textRows(); ++row) {
    std::string text = PageRow(page, row, g.columns());
    for (int col = 0; col < g.columns(); ++col) {
      terminal.SetGlyph(row, col, static_cast<std::uint8_t>(text[static_cast<std::size_t>(col)]));
      terminal.SetAttr(row, col, zek::kAttrNormal);
    }
  }
}

// A row of Chinese text for page `page`: its characters (UTF-8) one after
// the other, each with its width, filling the row to nine tenths.
struct Shown {
  std::string_view utf8;
  int width;
};
std::vector<Shown> ChineseRow(int page, int row, int width) {
  std::vector<Shown> shown;
  int used = 0;
  for (std::size_t i = static_cast<std::size_t>(page * 5 + row * 3); used < width * 9 / 10; ++i) {
    const std::string_view word =
        zek::bench::kChineseWords[i % std::size(zek::bench::kChineseWords)];
    // Each word is ASCII or three-byte characters, all of them wide.
    for (std::size_t at = 0; at < word.size() && used + 2 <= width;) {
      const bool ascii = static_cast<unsigned char>(word[at]) < 0x80;
      const std::size_t length = ascii ? 1 : 3;
      shown.push_back({word.substr(at, length), ascii ? 1 : 2});
      used += ascii ? 1 : 2;
      at += length;
    }
  }
  return shown;
}

// Chinese text in every row of the text area, written directly.
void RedisplayChinese(Terminal& terminal, int page) {
  const ScreenGeometry& g = terminal.geometry();
  for (int row = 0; row < g.textRows(); ++row) {
    int col = 0;
    for (const Shown& c : ChineseRow(page, row, g.columns())) {
      terminal.SetText(row, col, c.utf8, c.width);
      col += c.width;
    }
    for (; col < g.columns(); ++col) terminal.SetGlyph(row, col, ' ');
  }
}

std::size_t ChineseRowBytes(int page, int row, int width) {
  std::size_t bytes = 0;
  for (const Shown& c : ChineseRow(page, row, width)) bytes += c.utf8.size();
  return bytes;
}

// The editor's screen: the text area as region, the rule, the status row,
// the cursor in the middle of the text.
struct Rig {
  explicit Rig(ScreenGeometry g = ScreenGeometry::Classic())
      : terminal(g), host([this](std::string_view bytes) { sink += bytes.size(); }, true) {
    host.SetSize(g.rows(), g.columns());
    terminal.Put("\x1b[1;" + std::to_string(g.textRows()) + "r\x1b[?7l");
    Redisplay(terminal, 0);
    terminal.Put(At(g.ruleRow(), 1) + "\x1b(0" +
                 std::string(static_cast<std::size_t>(g.columns()), 'q') + "\x1b(B");
    terminal.Put(At(g.statusRow(), 2) + "Line 1  Column 1       File: notes.txt");
    terminal.Put(At(g.middleRow() - 2, 30));
    host.Flush(terminal);
  }

  // Bytes the flush after `change` sends.
  template <typename Change>
  std::size_t Cost(Change change) {
    change(terminal);
    std::size_t before = host.bytesSent();
    host.Flush(terminal);
    return host.bytesSent() - before;
  }

  std::size_t sink = 0;
  Terminal terminal;
  HostScreen host;
};

double MicrosPerRedisplay(ScreenGeometry g, bool changedText, int iterations) {
  Rig rig(g);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) {
    Redisplay(rig.terminal, changedText ? i % 2 + 1 : 0);
    rig.host.Flush(rig.terminal);
  }
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / iterations;
}

// ---------------------------------------------------------------------------
// The real editor on a file.

// About 1 MB of lines of mixed lengths, the first one three views wide.
std::string MixedText() {
  static constexpr std::string_view kWords[] = {"the",  "line",  "store", "keeps",  "a",
                                                "view", "of",    "text",  "(x)",    "{y};",
                                                "zek",  "12345", "->",    "#define"};
  std::mt19937 rng(2024);
  std::string text = std::string(230, 'w') + "\n";
  while (text.size() < (1u << 20)) {
    const unsigned pick = rng() % 10;
    const std::size_t length = pick == 0 ? 0 : pick < 6 ? 10 + rng() % 60 : 70 + rng() % 150;
    std::string line;
    while (line.size() < length) {
      line += kWords[rng() % std::size(kWords)];
      line += ' ';
    }
    line.resize(length);
    text += line + "\n";
  }
  return text;
}

std::size_t Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row.size();
}

struct Editing {
  zek::bench::NullPlatform platform;
  zek::bench::ScriptKeys keys;
  std::size_t sent = 0;
  zek::HostScreen screen{[this](std::string_view bytes) { sent += bytes.size(); }, true};
  zek::Console console{keys, screen};
  std::unique_ptr<zek::FileService> files = zek::MakePosixFileService();
  std::unique_ptr<zek::Editor> editor;

  Editing(const std::string& name, ScreenGeometry g) {
    platform.hostSize = {g.rows(), g.columns()};
    screen.SetSize(g.rows(), g.columns());
    editor = std::make_unique<zek::Editor>(platform, console, *files);
    editor->startupName = name;
    zek::StartUp(*editor);
    console.Flush();
  }
  ~Editing() { zek::DeleteTempFiles(*editor); }

  // Bytes the host was sent for the key.
  std::size_t Key(zek::KeyCode key) {
    const std::size_t before = sent;
    keys.Push(key);
    try {
      zek::RunMainLoop(*editor);
    } catch (const zek::bench::ScriptDone&) {
    }
    return sent - before;
  }
  std::size_t Text(int row) { return Trimmed(console.terminal().RowText(row - 1)); }
};

struct Figures {
  std::size_t bytes = 0;
  std::size_t text = 0;
  std::size_t lines = 0;
  std::size_t worstOver = 0;  // the most one step sent beyond its new text
  void Add(std::size_t stepBytes, std::size_t stepText, std::size_t stepLines) {
    bytes += stepBytes;
    text += stepText;
    lines += stepLines;
    worstOver = std::max(worstOver, stepBytes > stepText ? stepBytes - stepText : 0);
  }
};

void PrintFigures(const char* what, const Figures& f) {
  if (f.lines == 0) return;
  const double perLine = static_cast<double>(f.bytes) / static_cast<double>(f.lines);
  const double textPerLine = static_cast<double>(f.text) / static_cast<double>(f.lines);
  std::printf("%-44s %8.1f %8.1f %8.1f %8zu\n", what, perLine, textPerLine, perLine - textPerLine,
              f.worstOver);
}

void MeasureEditor(const std::string& name, ScreenGeometry g) {
  using namespace zek::key;
  const int last = g.textRows();
  const std::string size = std::to_string(g.columns()) + "x" + std::to_string(g.rows());
  std::printf("\n%-44s %8s %8s %8s %8s\n", ("the editor in process, 1 MB, " + size).c_str(),
              "B/line", "text", "over", "worst");
  {
    Editing e(name, g);
    Figures typed;
    for (int n = 0; n < 20; ++n) typed.Add(e.Key(zek::KeyCode::Character('x')), 1, 1);
    PrintFigures("a character typed mid-row (per character)", typed);
  }
  {
    Editing e(name, g);
    Figures down;
    e.Key(kDown.withShift());
    for (int n = 0; n < 40; ++n) {
      const std::size_t bytes = e.Key(kDown);
      down.Add(bytes, e.Text(last), 1);
    }
    PrintFigures(("DOWN on row " + std::to_string(last) + ", one key per flush").c_str(), down);
    Figures ten;
    for (int n = 0; n < 6; ++n) {
      const std::size_t bytes = e.Key(kDown.withCtrl());
      std::size_t text = 0;
      for (int row = last - 9; row <= last; ++row) text += e.Text(row);
      ten.Add(bytes, text, 10);
    }
    PrintFigures(("CTRL DOWN on row " + std::to_string(last) + ", ten lines in one flush").c_str(),
                 ten);
    Figures up;
    e.Key(kUp.withShift());
    for (int n = 0; n < 40; ++n) {
      const std::size_t bytes = e.Key(kUp);
      up.Add(bytes, e.Text(1), 1);
    }
    PrintFigures("UP on row 1, one key per flush", up);
    Figures pages;
    for (zek::KeyCode key : {kNextScreen, kNextScreen, kPrevScreen, kNextScreen, kPrevScreen}) {
      const std::size_t bytes = e.Key(key);
      std::size_t text = 0;
      for (int row = 1; row <= last; ++row) text += e.Text(row);
      pages.Add(bytes, text, static_cast<std::size_t>(last));
    }
    PrintFigures("PREV/NEXT SCREEN (per row of the page)", pages);
  }
  {
    Editing e(name, g);
    const auto width = static_cast<std::size_t>(g.columns());
    for (std::size_t n = 0; n + 1 < width; ++n) e.Key(zek::key::kRight);
    Figures shifts;
    for (int n = 0; n < 6; ++n) {
      const bool right = n % 2 == 0;
      const int before = e.editor->edit.hOffset;
      std::size_t bytes = 0;
      while (e.editor->edit.hOffset == before) bytes = e.Key(right ? kRight : kLeft);
      std::size_t text = 0;
      // The 30 columns that came in: on the right after a shift right.
      for (int row = 1; row <= last; ++row) {
        const std::size_t visible = e.Text(row);
        text += right ? (visible > width - 30 ? visible - (width - 30) : 0)
                      : std::min<std::size_t>(visible, 30);
      }
      shifts.Add(bytes, text, static_cast<std::size_t>(last));
    }
    PrintFigures("RIGHT/LEFT view shift by 30 (per row)", shifts);
  }
  std::printf(
      "B/line = bytes sent per scrolled line (for a page or a view shift: per row), text = the\n"
      "visible text that came in, over = the difference, worst = the most one key sent beyond\n"
      "its text.\n");
}

// ---------------------------------------------------------------------------
// Programs in tmux.

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class TmuxPane {
 public:
  TmuxPane(const std::string& dir, const std::string& command)
      : tmux_("tmux -L zek-bench-screen-" + std::to_string(::getpid())), log_(dir + "/pane.log") {
    std::ofstream(log_).close();
    ok_ = Run("-f /dev/null new-session -d -s s -x 80 -y 24 -c " + dir + " 'env TERM=screen " +
              command + "'") &&
          Run("pipe-pane -t s -o 'cat >> " + log_ + "'");
    Settle();
  }
  ~TmuxPane() { Run("kill-server"); }
  bool ok() const { return ok_; }

  // Bytes the program wrote for the key.
  std::size_t Key(const std::string& key) {
    const std::size_t before = LogSize();
    Run("send-keys -t s " + key);
    Settle();
    return LogSize() - before;
  }

  std::size_t Text(int row) {
    std::string command = tmux_ + " capture-pane -p -t s";
    std::string screen;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) screen.append(buffer, n);
      ::pclose(pipe);
    }
    std::size_t start = 0;
    for (int r = 1; r < row && start != std::string::npos; ++r) {
      start = screen.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return 0;
    const std::size_t end = screen.find('\n', start);
    return Trimmed(screen.substr(start, end == std::string::npos ? end : end - start));
  }

 private:
  bool Run(const std::string& args) {
    return std::system((tmux_ + " " + args + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::size_t LogSize() const {
    struct stat st {};
    return ::stat(log_.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  }
  // Until the program has written nothing for 80 ms (at most 3 s).
  void Settle() {
    const auto start = std::chrono::steady_clock::now();
    std::size_t last = LogSize();
    auto quiet = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::size_t now = LogSize();
      if (now != last) {
        last = now;
        quiet = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quiet > std::chrono::milliseconds(80)) {
        return;
      }
    }
  }

  std::string tmux_;
  std::string log_;
  bool ok_ = false;
};

struct Program {
  const char* name;
  std::string command;
  std::string toBottom;  // keys to the text area's last row
  int bottomRow;
  std::string toTop;
  std::string down, up;
};

void MeasureInTmux(const std::string& dir, const std::string& zek) {
  std::vector<Program> programs;
  if (::access(zek.c_str(), X_OK) == 0) {
    programs.push_back({"zek", zek + " text.txt", "S-Down", 22, "S-Up", "Down", "Up"});
  }
  const bool vim = Installed("vim");
  if (vim) {
    programs.push_back(
        {"vim", "vim -u NONE -i NONE -N -n -c \"set nowrap\" text.txt", "L", 23, "H", "j", "k"});
  }
  std::printf("\n%-44s %8s %8s %8s %8s\n", "in tmux 80x24, the same 1 MB file", "B/line", "text",
              "over", "worst");
  for (const Program& p : programs) {
    TmuxPane pane(dir, p.command);
    if (!pane.ok()) continue;
    Figures down;
    Figures up;
    pane.Key("PageDown");
    pane.Key("PageDown");
    pane.Key(p.toBottom);
    for (int n = 0; n < 20; ++n) {
      const std::size_t bytes = pane.Key(p.down);
      down.Add(bytes, pane.Text(p.bottomRow), 1);
    }
    pane.Key(p.toTop);
    for (int n = 0; n < 20; ++n) {
      const std::size_t bytes = pane.Key(p.up);
      up.Add(bytes, pane.Text(1), 1);
    }
    PrintFigures((std::string(p.name) + ": down at the last text row").c_str(), down);
    PrintFigures((std::string(p.name) + ": up at the first text row").c_str(), up);
  }
  if (!vim) std::printf("vim is not installed: not measured.\n");
}

// ---------------------------------------------------------------------------
// Programs in a pseudo-terminal of a given size.

// A program run in a pseudo-terminal of the screen's size; what it writes is
// counted, and it is ended when the measurement is over.
class PtyProgram {
 public:
  PtyProgram(const std::string& dir, const std::vector<std::string>& argv, ScreenGeometry g) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(g.rows());
    size.ws_col = static_cast<unsigned short>(g.columns());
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
    // The first output may take a while: the file is read first.
    Settle(std::chrono::seconds(5), 3000);
  }
  ~PtyProgram() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  bool ok() const { return child_ > 0 && master_ >= 0 && started_; }

  // Bytes the program wrote after these keys, once it has gone quiet.
  std::size_t Keys(std::string_view keys) {
    const std::size_t before = read_;
    for (std::size_t sent = 0; sent < keys.size();) {
      const ssize_t n = ::write(master_, keys.data() + sent, keys.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    Settle(std::chrono::seconds(3), 500);
    return read_ - before;
  }

 private:
  // Reads until the program has written nothing for 80 ms after its first
  // bytes (which may take up to `firstMs`), at most `limit` in all.
  void Settle(std::chrono::milliseconds limit, int firstMs) {
    if (master_ < 0) return;
    const auto end = std::chrono::steady_clock::now() + limit;
    char buffer[8192];
    for (int wait = firstMs; std::chrono::steady_clock::now() < end; wait = 80) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, wait) <= 0) return;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      read_ += static_cast<std::size_t>(n);
      started_ = true;
    }
  }

  int master_ = -1;
  pid_t child_ = -1;
  std::size_t read_ = 0;
  bool started_ = false;
};

// The keys each program is given, as its terminal sends them.
struct PtyKeys {
  const char* name;
  std::vector<std::string> argv;
  std::string toRow2;              // to line 2, column 5: where the characters are typed
  std::string typeBegin, typeEnd;  // into and out of typing (vim's insert mode)
  std::string toBottom, down;      // to the text area's last row; one line down
};

struct PtyFigures {
  double perTyped = 0;
  double perLineDown = 0;
};

PtyFigures MeasureInPty(const std::string& dir, const PtyKeys& p, ScreenGeometry g) {
  PtyFigures figures;
  constexpr int kTyped = 20;
  constexpr int kScrolled = 40;
  {
    PtyProgram program(dir, p.argv, g);
    if (!program.ok()) return figures;
    program.Keys(p.toRow2 + p.typeBegin);
    std::size_t bytes = 0;
    for (int n = 0; n < kTyped; ++n) bytes += program.Keys("x");
    program.Keys(p.typeEnd);
    figures.perTyped = static_cast<double>(bytes) / kTyped;
  }
  {
    PtyProgram program(dir, p.argv, g);
    if (!program.ok()) return figures;
    program.Keys(p.toBottom);
    std::size_t bytes = 0;
    for (int n = 0; n < kScrolled; ++n) bytes += program.Keys(p.down);
    figures.perLineDown = static_cast<double>(bytes) / kScrolled;
  }
  return figures;
}

void MeasureBesideVim(const std::string& dir, const std::string& zek) {
  std::vector<PtyKeys> programs;
  if (::access(zek.c_str(), X_OK) == 0) {
    programs.push_back({"zek",
                        {zek, "text.txt"},
                        "\x1b[B\x1b[C\x1b[C\x1b[C\x1b[C",
                        "",
                        "",
                        "\x1b[1;2B",
                        "\x1b[B"});
  }
  const bool vim = Installed("vim");
  if (vim) {
    programs.push_back(
        {"vim",
         {"vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "-c", "set nowrap", "text.txt"},
         "jllll",
         "i",
         "\x1b",
         "L",
         "j"});
  }
  std::printf("\n%-44s", "in a pseudo-terminal, the same 1 MB file");
  for (const PtyKeys& p : programs) std::printf(" %10s", p.name);
  std::printf("\n");
  for (const ScreenGeometry g : {ScreenGeometry::Classic(), ScreenGeometry(200, 60)}) {
    const std::string size = std::to_string(g.columns()) + "x" + std::to_string(g.rows());
    std::vector<PtyFigures> figures;
    for (const PtyKeys& p : programs) figures.push_back(MeasureInPty(dir, p, g));
    std::printf("%-44s", (size + ": bytes per typed character").c_str());
    for (const PtyFigures& f : figures) std::printf(" %10.1f", f.perTyped);
    std::printf("\n%-44s", (size + ": bytes per line scrolled down").c_str());
    for (const PtyFigures& f : figures) std::printf(" %10.1f", f.perLineDown);
    std::printf("\n");
  }
  if (!vim) std::printf("vim is not installed: not measured.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string zek;
  bool tmux = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--zek" && i + 1 < argc) {
      zek = argv[++i];
    } else if (arg == "--no-tmux") {
      tmux = false;
    } else {
      std::fputs("Usage: bench_host_screen [--zek PATH] [--no-tmux]\n", stderr);
      return 2;
    }
  }
  if (zek.empty()) {
    std::error_code ignored;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    zek = (self.parent_path().parent_path() / "zek").string();
  }

  constexpr int kIterations = 20000;
  for (const ScreenGeometry g : {ScreenGeometry::Classic(), ScreenGeometry(200, 60)}) {
    const int last = g.textRows();
    const std::size_t typed = Rig(g).Cost([](Terminal& t) { t.Put("\x1b[4hx\x1b[4l"); });
    const std::size_t scrolled = Rig(g).Cost([last](Terminal& t) {
      t.Put(At(last, 1) + "\x85");
      t.Put(PageRow(7, last - 1, t.geometry().columns()));
    });
    const std::size_t scrolledUp = Rig(g).Cost([](Terminal& t) {
      t.Put(At(1, 1) + "\x8d");
      t.Put(PageRow(7, 0, t.geometry().columns()));
    });
    const std::size_t unchanged = Rig(g).Cost([](Terminal& t) { Redisplay(t, 0); });
    const std::size_t changed = Rig(g).Cost([](Terminal& t) { Redisplay(t, 1); });
    // The larger screen has about six times the cells: fewer rounds.
    const int rounds = kIterations * ScreenGeometry::Classic().cells() / g.cells();
    const double unchangedUs = MicrosPerRedisplay(g, false, rounds);
    const double changedUs = MicrosPerRedisplay(g, true, rounds);
    const std::size_t text = PageRow(7, last - 1, g.columns()).find_last_not_of(' ') + 1;

    const std::string size = std::to_string(g.columns()) + "x" + std::to_string(g.rows());
    std::printf("%-52s %10s\n", ("case, " + size).c_str(), "bytes");
    std::printf("%-52s %10zu\n", "character typed mid-row in insert mode", typed);
    std::printf("%-52s %10zu\n",
                ("one-line scroll at row " + std::to_string(last) + " plus the new row").c_str(),
                scrolled);
    std::printf("%-52s %10zu\n", "one-line scroll at row 1 plus the new row", scrolledUp);
    std::printf("%-52s %10zu\n", "  (the new row's text)", text);
    std::printf("%-52s %10zu\n", "full redisplay, unchanged text", unchanged);
    std::printf("%-52s %10zu\n",
                ("full redisplay, changed text (" + std::to_string(last) + " rows)").c_str(),
                changed);
    std::printf("\n%-52s %10s\n", ("redisplay + flush, " + size).c_str(), "us/iter");
    std::printf("%-52s %10.2f\n", "unchanged text", unchangedUs);
    std::printf("%-52s %10.2f\n\n", "changed text (alternating pages)", changedUs);
  }

  {
    // A screen of Chinese text: wide characters sent as UTF-8, once each.
    const ScreenGeometry g = ScreenGeometry::Classic();
    const int last = g.textRows();
    auto chinese = [](Terminal& t) { RedisplayChinese(t, 0); };
    const std::size_t drawn = Rig(g).Cost(chinese);
    const std::size_t drawnText = [&] {
      std::size_t bytes = 0;
      for (int row = 0; row < last; ++row) bytes += ChineseRowBytes(0, row, g.columns());
      return bytes;
    }();
    auto onChinese = [&](auto change) {
      Rig rig(g);
      rig.Cost(chinese);
      return rig.Cost(change);
    };
    // Typed before the ninth character of row 11, as the editor puts the
    // cursor on a character's first cell.
    int typedCol = 0;
    for (int i = 0; i < 8; ++i) typedCol += ChineseRow(0, 10, g.columns())[i].width;
    const std::size_t typed = onChinese([typedCol](Terminal& t) {
      t.Put(At(11, typedCol + 1) + "\x1b[4h");
      t.PrintText("\xE5\xAD\x97", 2);
      t.Put("\x1b[4l");
    });
    const std::size_t scrolled = onChinese([last](Terminal& t) {
      t.Put(At(last, 1) + "\x85\x1b[K");
      int col = 0;
      for (const Shown& c : ChineseRow(7, last - 1, t.geometry().columns())) {
        t.SetText(last - 1, col, c.utf8, c.width);
        col += c.width;
      }
    });
    const std::size_t unchanged = onChinese(chinese);
    std::printf("%-52s %10s\n", "case, 80x24, Chinese text", "bytes");
    std::printf("%-52s %10zu\n", "the text area drawn on a blank screen", drawn);
    std::printf("%-52s %10zu\n", "  (its text)", drawnText);
    std::printf("%-52s %10zu\n", "wide character typed mid-row in insert mode", typed);
    std::printf("%-52s %10zu\n",
                ("one-line scroll at row " + std::to_string(last) + " plus the new row").c_str(),
                scrolled);
    std::printf("%-52s %10zu\n", "  (the new row's text)",
                ChineseRowBytes(7, last - 1, g.columns()));
    std::printf("%-52s %10zu\n\n", "full redisplay, unchanged text", unchanged);
  }

  std::string pattern = std::filesystem::temp_directory_path().string() + "/zek-screen-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string dir = pattern;
  std::ofstream(dir + "/text.txt") << MixedText();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  for (const ScreenGeometry g : {ScreenGeometry::Classic(), ScreenGeometry(200, 60)})
    MeasureEditor("text.txt", g);
  if (tmux && Installed("tmux")) {
    MeasureInTmux(dir, zek);
  } else {
    std::printf("\ntmux is not installed: the programs were not measured in it.\n");
  }
  MeasureBesideVim(dir, zek);
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
