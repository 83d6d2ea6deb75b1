// Draws characters of other scripts through the emulator and the host
// renderer on the real terminal, for the end-to-end test that the host
// (tmux) gives them the widths the emulator does: row by row "A", the
// character, "B"; then "B" becomes "C" (the renderer moves there by what it
// believes of the host's cursor); then, after the renderer, a "|" at column
// 21 of each row by an absolute cursor position. The rows as they must show
// go to the file named as argument; "DONE" on the last row says all is
// drawn. It ends when standard input ends or a line is typed.
//
//   zek_draw_clusters EXPECTED_ROWS_FILE
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/host_screen.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "text/columns.h"

namespace {

// Each a character whose width the program takes from the editor's width
// table (text/columns.h), by its first code point.
constexpr std::string_view kShown[] = {
    "\xE4\xB8\xAD",          // U+4E2D
    "\xE6\x96\x87",          // U+6587
    "\xED\x95\x9C",          // U+D55C, Hangul
    "\xE3\x81\x8B",          // U+304B, Hiragana
    "\xEF\xBC\xA1",          // U+FF21, fullwidth A
    "\xF0\x9F\x98\x80",      // U+1F600, an emoji
    "\xF0\x9F\x8C\x8D",      // U+1F30D, an emoji
    "e\xCC\x81",             // e, combining acute
    "a\xCC\x88\xCC\xA3",     // a, two combining marks
    "\xC3\xB1",              // U+00F1
    "\xCE\xA9",              // U+03A9, Greek
    "\xD0\x96",              // U+0416, Cyrillic
    "\xE2\x82\xAC",          // U+20AC, the euro sign
    "\xE4\xB8\xAD\xCC\x81",  // a wide base with a mark
};
constexpr int kBarColumn = 20;  // 0-based

int WidthOf(std::string_view utf8) {
  const auto lead = static_cast<std::uint8_t>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : zek::Utf8SequenceLength(lead);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::optional<char32_t> point =
      zek::DecodeUtf8(std::span<const std::uint8_t>(bytes, std::min(length, utf8.size())));
  return point && zek::CodePointWidth(*point) == 2 ? 2 : 1;
}

void Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: zek_draw_clusters EXPECTED_ROWS_FILE\n", stderr);
    return 2;
  }
  // The renderer's line feeds keep the column, as the editor has them: no
  // output processing (a carriage return added to each), no echo.
  termios saved{};
  const bool isTerminal = ::tcgetattr(STDOUT_FILENO, &saved) == 0;
  if (isTerminal) {
    termios raw = saved;
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
  }
  zek::Terminal terminal;
  zek::HostScreen host(Write, true);
  host.SetSize(zek::ScreenGeometry::kMinRows, zek::ScreenGeometry::kMinColumns);
  std::string expected;
  int row = 0;
  int widths[std::size(kShown)];
  for (std::string_view shown : kShown) {
    const int width = WidthOf(shown);
    widths[row] = width;
    terminal.SetGlyph(row, 0, 'A');
    terminal.SetText(row, 1, shown, width);
    terminal.SetGlyph(row, 1 + width, 'B');
    expected += "A" + std::string(shown) + "C" +
                std::string(static_cast<std::size_t>(kBarColumn - 2 - width), ' ') + "|\n";
    ++row;
  }
  host.Flush(terminal);
  for (int r = 0; r < row; ++r) terminal.SetGlyph(r, 1 + widths[r], 'C');
  terminal.Put("\x1b[24;1HDONE");
  host.Flush(terminal);
  std::string bars;
  for (int r = 0; r < row; ++r)
    bars += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(kBarColumn + 1) + "H|";
  bars += "\x1b[24;5H";
  Write(bars);

  if (std::FILE* file = std::fopen(argv[1], "w")) {
    std::fputs(expected.c_str(), file);
    std::fclose(file);
  }
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
  }
  Write("\x1b[?7h\x1b[?25h\x1b[H\x1b[2J");
  if (isTerminal) ::tcsetattr(STDOUT_FILENO, TCSANOW, &saved);
  return 0;
}
