// Bytes the host renderer sends for the editor's common screen changes, and
// the time of a full redisplay followed by a flush.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/attributes.h"
#include "console/host_screen.h"
#include "console/terminal.h"

namespace {

using zek::HostScreen;
using zek::Terminal;

constexpr int kTextRows = 22;

// The text of a row of page `page`, 80 columns wide; other pages hold other
// text in nearly every cell.
std::string PageRow(int page, int row) {
  static constexpr std::string_view kWords =
      "the quick brown fox jumps over the lazy dog while five boxing wizards jump quickly ";
  std::string text;
  for (std::size_t i = static_cast<std::size_t>(page * 7 + row * 3); text.size() < 72; ++i)
    text += kWords[i % kWords.size()];
  text.resize(Terminal::kCols, ' ');
  return text;
}

// The editor's redisplay: every cell of the text area written directly.
void Redisplay(Terminal& terminal, int page) {
  for (int row = 0; row < kTextRows; ++row) {
    std::string text = PageRow(page, row);
    for (int col = 0; col < Terminal::kCols; ++col) {
      terminal.SetGlyph(row, col, static_cast<std::uint8_t>(text[static_cast<std::size_t>(col)]));
      terminal.SetAttr(row, col, zek::kAttrNormal);
    }
  }
}

struct Rig {
  Rig() : host([this](std::string_view bytes) { sink += bytes.size(); }, true) {
    terminal.Put("\x1b[1;22r\x1b[?7l");
    Redisplay(terminal, 0);
    terminal.Put("\x1b[23;1f\x1b(0" + std::string(80, 'q') + "\x1b(B");
    terminal.Put("\x1b[24;2fLine 1  Column 1       File: notes.txt");
    terminal.Put("\x1b[10;30f");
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

double MicrosPerRedisplay(bool changed_text, int iterations) {
  Rig rig;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) {
    Redisplay(rig.terminal, changed_text ? i % 2 + 1 : 0);
    rig.host.Flush(rig.terminal);
  }
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / iterations;
}

}  // namespace

int main() {
  std::size_t typed = Rig().Cost([](Terminal& t) { t.Put("\x1b[4hx\x1b[4l"); });
  std::size_t scrolled = Rig().Cost([](Terminal& t) {
    t.Put("\x1b[22;1f\x85");
    t.Put(PageRow(7, 21));
  });
  std::size_t unchanged = Rig().Cost([](Terminal& t) { Redisplay(t, 0); });
  std::size_t changed = Rig().Cost([](Terminal& t) { Redisplay(t, 1); });

  constexpr int kIterations = 20000;
  double unchanged_us = MicrosPerRedisplay(false, kIterations);
  double changed_us = MicrosPerRedisplay(true, kIterations);

  std::printf("%-52s %10s\n", "case", "bytes");
  std::printf("%-52s %10zu\n", "character typed mid-row in insert mode", typed);
  std::printf("%-52s %10zu\n", "one-line scroll at row 22 plus the new row", scrolled);
  std::printf("%-52s %10zu\n", "full redisplay, unchanged text", unchanged);
  std::printf("%-52s %10zu\n", "full redisplay, changed text (22 rows)", changed);
  std::printf("\n%-52s %10s\n", "redisplay + flush", "us/iter");
  std::printf("%-52s %10.2f\n", "unchanged text", unchanged_us);
  std::printf("%-52s %10.2f\n", "changed text (22 rows, alternating pages)", changed_us);
  return 0;
}
