#include "console/host_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/host_model.h"
#include "console/screen_geometry.h"
#include "console/terminal.h"

namespace zek {
namespace {

// Control bytes made visible, for failure messages.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x" + std::string(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// An emulator, a renderer and the model host it draws on; the emulator's
// screen is 80 x 24 unless given.
struct Rig {
  explicit Rig(int rows = ScreenGeometry::kMinRows, int cols = ScreenGeometry::kMinColumns,
               bool utf8_host = true, ScreenGeometry screen = ScreenGeometry::Classic())
      : utf8(utf8_host),
        terminal(screen),
        model(rows, cols, utf8_host),
        host(
            [this](std::string_view bytes) {
              ++writes;
              last.assign(bytes);
              model.Feed(bytes);
            },
            utf8_host) {
    host.SetSize(rows, cols);
  }

  // The bytes of the flush; empty when the writer was not called.
  std::string Flush() {
    int before = writes;
    last.clear();
    host.Flush(terminal);
    return writes == before ? std::string() : last;
  }

  // The host shows the emulator's screen at its top left and blanks elsewhere.
  testing::AssertionResult ShowsTerminal() const {
    if (auto difference = HostDiffers(model, terminal)) {
      return testing::AssertionFailure() << *difference;
    }
    return testing::AssertionSuccess();
  }

  bool utf8;
  Terminal terminal;
  HostModel model;
  int writes = 0;
  std::string last;
  HostScreen host;
};

// --- Model test -------------------------------------------------------------

// Editor-like output: what the editor sends while typing, scrolling, erasing,
// marking blocks and redisplaying, with the text area as region (1..22 on
// the classic screen) and wrap off, at the emulator's size.
class EditorOutput {
 public:
  // With `standIns`, the output also puts codes of no character in cells,
  // as the echo puts an 8-bit text's C1 bytes and the stand-in.
  explicit EditorOutput(unsigned seed, bool standIns = false) : rng_(seed), stand_ins_(standIns) {}

  std::mt19937& rng() { return rng_; }

  // One chunk of output between two waits for a key; returns the bells sent.
  int Chunk(Terminal& terminal) {
    int bells = 0;
    int actions = 1 + Pick(5);
    for (int i = 0; i < actions; ++i) bells += Action(terminal);
    return bells;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  static void MoveCursor(Terminal& terminal, int row, int col) {
    terminal.Put("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f");
  }

  std::string Text(int max_len) {
    std::string text;
    int len = 1 + Pick(max_len);
    for (int i = 0; i < len; ++i) {
      int kind = Pick(10);
      if (kind == 0) {
        text += static_cast<char>(0xA1 + Pick(0xFD - 0xA1 + 1));  // DEC Multinational
      } else if (kind == 1) {
        text += "\x1b(0";
        text += static_cast<char>(0x60 + Pick(0x1F));
        text += "\x1b(B";
      } else {
        text += static_cast<char>(0x20 + Pick(0x5F));
      }
    }
    return text;
  }

  std::uint8_t RandomGlyph() {
    switch (Pick(6)) {
      case 0: return 0;
      case 1: return static_cast<std::uint8_t>(1 + Pick(0x1F));
      case 2: return static_cast<std::uint8_t>(0xA0 + Pick(0x60));
      case 3: return static_cast<std::uint8_t>(Pick(256));  // even codes that are no glyph
      default: return static_cast<std::uint8_t>(0x20 + Pick(0x5F));
    }
  }

  std::uint8_t RandomAttr() {
    static constexpr std::uint8_t kAttrs[] = {kAttrNormal, kAttrNormal, kAttrReverse, kAttrBold,
                                              kAttrEmphasis};
    if (Pick(8) == 0) return static_cast<std::uint8_t>(Pick(256));
    return kAttrs[Pick(5)];
  }

  int Action(Terminal& terminal) {
    const ScreenGeometry& g = terminal.geometry();
    const int rows = g.rows();
    const int cols = g.columns();
    const int textRows = g.textRows();
    switch (Pick(23)) {
      case 0:
      case 1: MoveCursor(terminal, 1 + Pick(rows), 1 + Pick(cols)); return 0;
      case 2:
      case 3: terminal.Put(Text(20)); return 0;
      case 4: terminal.Put("\x1b[4h" + Text(6) + "\x1b[4l"); return 0;  // typing in insert mode
      case 5: terminal.Put(Pick(2) == 0 ? "\x1b[1L" : "\x1b[1M"); return 0;
      case 6:
        // Moving down past the bottom row or up past the top one.
        if (Pick(2) == 0) {
          MoveCursor(terminal, textRows, 1 + Pick(cols));
          for (int n = 1 + Pick(3); n > 0; --n) terminal.Put(0x85);
        } else {
          MoveCursor(terminal, 1, 1 + Pick(cols));
          for (int n = 1 + Pick(3); n > 0; --n) terminal.Put(0x8D);
        }
        terminal.Put(Text(30));
        return 0;
      case 7: terminal.Put("\x1b[0K"); return 0;
      case 8: terminal.Put("\x1b[1P"); return 0;
      case 9: terminal.Put(Pick(2) == 0 ? "\x1b[7m" : "\x1b[0m"); return 0;
      case 10:
      case 11:
        for (int n = Pick(40); n >= 0; --n) {
          int row = Pick(rows);
          int col = Pick(cols);
          terminal.SetGlyph(row, col, RandomGlyph());
          if (Pick(3) == 0) terminal.SetAttr(row, col, RandomAttr());
        }
        return 0;
      case 12: {
        // A redisplay of a row: every cell rewritten, most of them unchanged.
        int row = Pick(textRows);
        for (int col = 0; col < cols; ++col) {
          std::uint8_t glyph = terminal.At(row, col).glyph;
          if (Pick(10) == 0) glyph = RandomGlyph();
          terminal.SetGlyph(row, col, glyph);
          terminal.SetAttr(row, col, kAttrNormal);
        }
        return 0;
      }
      case 13: {
        // Marking a block: attribute writes over a range.
        int row = Pick(textRows);
        std::uint8_t attr = Pick(2) == 0 ? kAttrReverse : kAttrNormal;
        for (int col = Pick(cols / 2), end = col + Pick(cols / 2); col < end; ++col)
          terminal.SetAttr(row, col, attr);
        return 0;
      }
      case 14: {
        int bells = 1 + Pick(5);
        for (int n = 0; n < bells; ++n) terminal.Put('\a');
        return bells;
      }
      case 15: terminal.SetCursorVisible(Pick(4) != 0); return 0;
      case 16:
        terminal.Put(Pick(2) == 0 ? "\r" : "\b");
        terminal.Put(Text(4));
        return 0;
      case 17:
        if (Pick(8) == 0) {
          // More scrolls than the emulator keeps: the renderer compares instead.
          MoveCursor(terminal, textRows, 1);
          for (int n = 0; n < 70; ++n) terminal.Put(0x85);
        } else if (Pick(6) == 0) {
          // A double-size line, as a title might use.
          static constexpr const char* kSizes[] = {"\x1b#6", "\x1b#3", "\x1b#4", "\x1b#5"};
          MoveCursor(terminal, 1 + Pick(textRows), 1);
          terminal.Put(kSizes[Pick(4)]);
          terminal.Put(Text(10));
        } else {
          terminal.Put("\x1b[2K");
        }
        return 0;
      case 18:
        // Another region for a while, as the information screens use.
        terminal.Put(Pick(2) == 0 ? "\x1b[1;" + std::to_string(rows) + "r" : "\x1b[5;15r");
        MoveCursor(terminal, 5 + Pick(11), 1);
        terminal.Put(Pick(2) == 0 ? "\x1b[2L" : "\x1b[3M");
        terminal.Put("\x1b[1;" + std::to_string(textRows) + "r");
        return 0;
      case 19:
        if (stand_ins_) {
          if (Pick(2) == 0) terminal.Put("\x1b[4h");
          for (int n = 1 + Pick(4); n > 0; --n) terminal.PrintGlyph(RandomStandIn());
          terminal.Put("\x1b[4l");
          return 0;
        }
        terminal.Put(Text(3));
        return 0;
      case 20: {
        // A redisplay after a jump of a few lines: the rows drawn again
        // directly, moved up or down, the rows that come in new.
        const int shift = (1 + Pick(5)) * (Pick(2) == 0 ? 1 : -1);
        std::vector<std::vector<Cell>> drawn(static_cast<std::size_t>(textRows),
                                             std::vector<Cell>(static_cast<std::size_t>(cols)));
        for (int row = 0; row < textRows; ++row) {
          const int from = row + shift;
          for (int col = 0; col < cols; ++col) {
            drawn[row][col] = from >= 0 && from < textRows ? terminal.At(from, col)
                                                           : Cell{RandomGlyph(), kAttrNormal};
          }
        }
        for (int row = 0; row < textRows; ++row) {
          for (int col = 0; col < cols; ++col) {
            terminal.SetGlyph(row, col, drawn[row][col].glyph);
            terminal.SetAttr(row, col, drawn[row][col].attr);
          }
        }
        return 0;
      }
      case 21: {
        // A view shifted sideways: rows drawn again with their cells moved.
        const int shift = (1 + Pick(40)) * (Pick(2) == 0 ? 1 : -1);
        for (int row = Pick(textRows), end = std::min(textRows, row + 1 + Pick(textRows));
             row < end; ++row) {
          std::vector<Cell> cells(static_cast<std::size_t>(cols));
          for (int col = 0; col < cols; ++col) {
            const int from = col + shift;
            cells[col] = from >= 0 && from < cols ? terminal.At(row, from)
                                                  : Cell{RandomGlyph(), kAttrNormal};
          }
          for (int col = 0; col < cols; ++col) {
            terminal.SetGlyph(row, col, cells[col].glyph);
            terminal.SetAttr(row, col, cells[col].attr);
          }
        }
        return 0;
      }
      default: terminal.Put(Text(3)); return 0;
    }
  }

  // A code of the C1 range or an empty DEC Multinational position.
  std::uint8_t RandomStandIn() {
    static constexpr std::uint8_t kEmptyPositions[] = {0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4,
                                                       0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE};
    if (Pick(4) == 0) return static_cast<std::uint8_t>(0x80 + Pick(0x20));
    return kEmptyPositions[Pick(static_cast<int>(std::size(kEmptyPositions)))];
  }

  std::mt19937 rng_;
  bool stand_ins_;
};

struct ModelCase {
  int rows;  // the host's
  int cols;
  bool utf8;
  unsigned seed;
  bool standIns = false;                              // the output puts codes of no character too
  ScreenGeometry screen = ScreenGeometry::Classic();  // the emulator's
  // The emulator changes to this size and back now and then, as a resized
  // window makes it; the editor then draws its screen anew.
  std::optional<ScreenGeometry> resized = std::nullopt;
  friend void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.rows << "x" << c.cols << (c.utf8 ? " UTF-8" : " ASCII") << " seed " << c.seed
        << (c.standIns ? " stand-ins" : "") << " screen " << c.screen.columns() << "x"
        << c.screen.rows();
    if (c.resized) *os << " resized to " << c.resized->columns() << "x" << c.resized->rows();
  }
};

std::string TextRegion(const ScreenGeometry& screen) {
  return "\x1b[1;" + std::to_string(screen.textRows()) + "r";
}

class HostScreenModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(HostScreenModelTest, HostShowsTheEmulatorAfterEveryFlush) {
  const ModelCase& c = GetParam();
  SCOPED_TRACE("seed " + std::to_string(c.seed));
  Rig rig(c.rows, c.cols, c.utf8, c.screen);
  EditorOutput output(c.seed, c.standIns);
  rig.model.Scribble(output.rng());
  rig.terminal.Put(TextRegion(c.screen) + "\x1b[?7l");
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 300 == 299) {
      // A child program ran: the host's content is lost.
      rig.model.Scribble(output.rng());
      rig.host.Invalidate();
    }
    if (c.resized && step % 200 == 100) {
      const ScreenGeometry to = rig.terminal.geometry() == c.screen ? *c.resized : c.screen;
      rig.terminal.Resize(to);
      rig.terminal.Put(TextRegion(to));
    }
    int bells = output.Chunk(rig.terminal);
    int writes_before = rig.writes;
    rig.Flush();
    ASSERT_LE(rig.writes, writes_before + 1);
    ASSERT_TRUE(rig.ShowsTerminal()) << Escaped(rig.last);
    if (rig.writes > writes_before) {
      ASSERT_EQ(rig.model.bells(), std::min(bells, 3));
    }
    ASSERT_EQ(rig.Flush(), "") << "a flush without changes sent something";
  }
}

const ScreenGeometry k100x30(100, 30);
const ScreenGeometry k200x60(200, 60);
const ScreenGeometry k500x200(500, 200);

INSTANTIATE_TEST_SUITE_P(
    Seeds, HostScreenModelTest,
    testing::Values(ModelCase{24, 80, true, 1}, ModelCase{24, 80, true, 2},
                    ModelCase{24, 80, true, 3}, ModelCase{30, 100, true, 4},
                    ModelCase{30, 100, true, 5}, ModelCase{24, 80, false, 6},
                    ModelCase{30, 100, false, 7}, ModelCase{24, 80, true, 8, true},
                    ModelCase{30, 100, true, 9, true}, ModelCase{24, 80, false, 10, true},
                    // Screens as large as their hosts.
                    ModelCase{30, 100, true, 11, false, k100x30},
                    ModelCase{60, 200, true, 12, false, k200x60},
                    ModelCase{60, 200, false, 13, true, k200x60},
                    ModelCase{200, 500, true, 14, false, k500x200},
                    // Screens that change their size.
                    ModelCase{30, 100, true, 15, false, ScreenGeometry::Classic(), k100x30},
                    ModelCase{60, 200, true, 16, true, k200x60, k100x30},
                    ModelCase{200, 500, true, 17, false, k100x30, k500x200}));

// --- Costs of the common cases ----------------------------------------------

// A screen as the editor keeps it: text rows 1..22, the rule, a status row.
class HostScreenCostTest : public testing::Test {
 protected:
  void SetUp() override {
    Terminal& t = rig_.terminal;
    t.Put("\x1b[1;22r\x1b[?7l");
    for (int row = 1; row <= 22; ++row) {
      t.Put("\x1b[" + std::to_string(row) + ";1f");
      t.Put("Row " + std::to_string(row) + " of a text that fills most of the screen width ..");
    }
    t.Put("\x1b[23;1f\x1b(0");
    t.Put(std::string(80, 'q'));
    t.Put("\x1b(B\x1b[24;2fLine 1  Column 1       File: notes.txt");
    t.Put("\x1b[10;30f");
    rig_.Flush();
    ASSERT_TRUE(rig_.ShowsTerminal());
  }

  Rig rig_;
};

TEST_F(HostScreenCostTest, CharacterTypedInInsertModeSendsOneInsertAndOneCell) {
  rig_.terminal.Put("\x1b[4hx\x1b[4l");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_LT(sent.size(), 20u) << Escaped(sent);
  EXPECT_EQ(rig_.model.CsiCount('@'), 1);
  EXPECT_EQ(rig_.model.rowsWritten(), std::set<int>{9});
}

TEST_F(HostScreenCostTest, ScrollAtTheBottomRowSendsOneScrollAndTheNewRow) {
  rig_.terminal.Put("\x1b[22;1f\x85New row at the bottom");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  // The region was set with the first screen; the scroll is one line feed
  // at its bottom.
  EXPECT_EQ(rig_.model.CsiCount('r'), 0);
  EXPECT_EQ(rig_.model.linesScrolled(), 1);
  EXPECT_EQ(rig_.model.rowsWritten(), std::set<int>{21});
  // One move to row 22, the line feed, the text, the move back to the cursor.
  EXPECT_LE(sent.size(), 5 + 1 + 20 + 8u) << Escaped(sent);

  rig_.terminal.Put("\x85More");
  sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.linesScrolled(), 1);
  EXPECT_LE(sent.size(), 5 + 1 + 4 + 8u) << Escaped(sent);
}

// Scrolls the host would show with the wrong rows: the region the editor
// scrolls is not the host's, or the rows moved by more than one.
TEST_F(HostScreenCostTest, ScrollsOfOtherRegionsAndCountsSendTheRegionFirst) {
  struct Case {
    const char* output;
    int region_sets;
    int lines;
  };
  const Case cases[] = {
      {"\x1b[22;1f\x85\x85\x85", 0, 3},
      {"\x1b[1;1f\x8d\x8d", 0, 2},
      {"\x1b[5;15r\x1b[15;1f\x85\x1b[1;22r", 1, 1},
      {"\x1b[1;24r\x1b[24;1f\x85\x85\x1b[1;22r", 1, 2},
      {"\x1b[10;1f\x1b[3M", 1, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    rig_.terminal.Put(c.output);
    std::string sent = rig_.Flush();
    EXPECT_TRUE(rig_.ShowsTerminal()) << Escaped(c.output) << ": " << Escaped(sent);
    EXPECT_EQ(rig_.model.CsiCount('r'), c.region_sets) << Escaped(c.output);
    EXPECT_EQ(rig_.model.linesScrolled(), c.lines) << Escaped(c.output);
  }
}

// Ten lines scrolled in at the bottom before one flush, each drawn in insert
// mode as the editor echoes it: far more operations than the emulator keeps,
// and still one scroll by ten and the new rows.
TEST_F(HostScreenCostTest, TenScrolledLinesInOneFlushCostTheirText) {
  Terminal& t = rig_.terminal;
  t.Put("\x1b[22;1f\x1b[4h");
  std::size_t text = 0;
  for (int n = 0; n < 10; ++n) {
    const std::string line =
        "Line " + std::to_string(n) + std::string(60, static_cast<char>('a' + n));
    t.Put("\x85");
    t.Put(line);
    text += line.size();
  }
  t.Put("\x1b[4l");
  const std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal()) << Escaped(sent);
  EXPECT_EQ(rig_.model.linesScrolled(), 10) << Escaped(sent);
  EXPECT_EQ(rig_.model.CsiCount('@'), 0) << Escaped(sent);
  EXPECT_LE(sent.size(), text + 10 * 4 + 20) << Escaped(sent);
}

// The editor drew the rows again itself, a few lines further on or back:
// the rows still on the screen are scrolled to their places, not drawn.
TEST_F(HostScreenCostTest, RowsDrawnAgainElsewhereAreScrolledThere) {
  for (int shift : {3, -2, 7, -9}) {
    SetUp();
    Terminal& t = rig_.terminal;
    std::array<std::array<Cell, ScreenGeometry::kMinColumns>, 22> rows{};
    for (int row = 0; row < 22; ++row) {
      for (int col = 0; col < ScreenGeometry::kMinColumns; ++col) {
        const int from = row + shift;
        rows[row][col] = from >= 0 && from < 22 ? t.At(from, col) : Cell{'n', kAttrNormal};
      }
    }
    for (int row = 0; row < 22; ++row)
      for (int col = 0; col < ScreenGeometry::kMinColumns; ++col)
        t.SetGlyph(row, col, rows[row][col].glyph);
    const std::string sent = rig_.Flush();
    ASSERT_TRUE(rig_.ShowsTerminal()) << shift << ": " << Escaped(sent);
    EXPECT_EQ(rig_.model.linesScrolled(), std::abs(shift)) << shift << ": " << Escaped(sent);
    // The rows that came in, 80 cells each and a move to each, and the
    // cursor hidden meanwhile.
    EXPECT_LE(sent.size(), static_cast<std::size_t>(std::abs(shift)) * (80 + 6) + 30)
        << shift << ": " << Escaped(sent);
  }
}

// A view shifted by 30 columns: each row keeps 50 of its cells, moved by one
// character deletion or insertion, and only the 30 others are drawn (with
// the moves to the row and to the cells that came in).
TEST_F(HostScreenCostTest, ViewShiftedSidewaysMovesTheCellsThatStay) {
  for (int shift : {30, -30}) {
    SetUp();
    Terminal& t = rig_.terminal;
    for (int row = 0; row < 22; ++row) {
      std::array<std::uint8_t, ScreenGeometry::kMinColumns> glyphs{};
      for (int col = 0; col < ScreenGeometry::kMinColumns; ++col) {
        const int from = col + shift;
        glyphs[col] = from >= 0 && from < ScreenGeometry::kMinColumns
                          ? t.At(row, from).glyph
                          : static_cast<std::uint8_t>('A' + (row + col) % 26);
      }
      for (int col = 0; col < ScreenGeometry::kMinColumns; ++col) t.SetGlyph(row, col, glyphs[col]);
    }
    const std::string sent = rig_.Flush();
    ASSERT_TRUE(rig_.ShowsTerminal()) << shift << ": " << Escaped(sent);
    EXPECT_EQ(rig_.model.CsiCount(shift > 0 ? 'P' : '@'), 22) << Escaped(sent);
    EXPECT_LE(sent.size(), 22u * (30 + 15) + 20) << Escaped(sent);
  }
}

TEST_F(HostScreenCostTest, UnchangedScreenSendsNothing) {
  EXPECT_EQ(rig_.Flush(), "");
  // A redisplay of unchanged text rewrites every cell with what it holds.
  Terminal& t = rig_.terminal;
  for (int row = 0; row < ScreenGeometry::kMinRows; ++row) {
    for (int col = 0; col < ScreenGeometry::kMinColumns; ++col) {
      t.SetGlyph(row, col, t.At(row, col).glyph);
      t.SetAttr(row, col, t.At(row, col).attr);
    }
  }
  // A blank written as a space over an erased cell looks the same.
  t.SetGlyph(23, 79, ' ');
  EXPECT_EQ(rig_.Flush(), "");
  EXPECT_EQ(rig_.writes, 1);
}

TEST_F(HostScreenCostTest, CursorMoveAloneSendsOnlyTheMove) {
  rig_.terminal.Put("\x1b[10;34f");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_LE(sent.size(), 4u) << Escaped(sent);  // "\e[4C", or the four cells again
  EXPECT_EQ(sent.find("\x1b[?25"), std::string::npos);
}

TEST_F(HostScreenCostTest, BellsAreCapped) {
  for (int i = 0; i < 10; ++i) rig_.terminal.Put('\a');
  EXPECT_EQ(rig_.Flush(), "\a\a\a");
}

TEST_F(HostScreenCostTest, ShorterLineIsErasedNotOverwritten) {
  rig_.terminal.Put("\x1b[5;1fShort\x1b[0K");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('K'), 1);
  EXPECT_LT(sent.size(), 40u) << Escaped(sent);
}

TEST(HostScreenTest, ResizeClearsTheWholeHostAndDrawsAgain) {
  Rig rig(24, 80);
  rig.terminal.Put("Hello");
  rig.Flush();
  HostModel bigger(40, 132, true);
  std::mt19937 rng(9);
  bigger.Scribble(rng);
  rig.model = bigger;
  rig.host.SetSize(40, 132);
  rig.Flush();
  EXPECT_TRUE(rig.ShowsTerminal());
}

// The emulator at another size: the next flush clears the whole host and
// draws the new screen, larger or smaller, with what the resize kept; the
// flush after it sends nothing.
TEST(HostScreenTest, ScreenResizedIsDrawnWholeAgain) {
  Rig rig(60, 200);
  Terminal& t = rig.terminal;
  t.Put("\x1b[1;22r\x1b[?7l\x1b[5;3Hkept text\x1b[24;70Hstatus");
  rig.Flush();
  ASSERT_TRUE(rig.ShowsTerminal());
  for (const ScreenGeometry to : {ScreenGeometry(200, 60), ScreenGeometry(100, 30),
                                  ScreenGeometry(200, 60), ScreenGeometry::Classic()}) {
    SCOPED_TRACE(std::to_string(to.columns()) + "x" + std::to_string(to.rows()));
    t.Resize(to);
    t.Put(TextRegion(to) + "\x1b[" + std::to_string(to.rows()) + ";" +
          std::to_string(to.columns() - 5) + "Hedge");
    const std::string sent = rig.Flush();
    EXPECT_NE(sent.find("\x1b[2J"), std::string::npos) << Escaped(sent);
    EXPECT_TRUE(rig.ShowsTerminal()) << Escaped(sent);
    EXPECT_EQ(t.RowText(4).substr(0, 11), "  kept text");
    EXPECT_EQ(rig.Flush(), "");
  }
}

// What a typed character and a scrolled line cost does not grow with the
// screen: at 200 x 60 and 500 x 200 about what it is at 80 x 24, a longer
// row number in a cursor position aside.
TEST(HostScreenTest, TypingAndScrollingCostTheSameOnLargerScreens) {
  struct Costs {
    std::size_t typed, typedAtEnd, scrolledDown, scrolledUp;
  };
  auto measure = [](const ScreenGeometry& g) {
    Rig rig(g.rows(), g.columns(), true, g);
    Terminal& t = rig.terminal;
    t.Put(TextRegion(g) + "\x1b[?7l");
    for (int row = 1; row <= g.textRows(); ++row) {
      t.Put("\x1b[" + std::to_string(row) + ";1f");
      t.Put("Row " + std::to_string(row) + " of a text that fills most of the screen width ..");
    }
    t.Put("\x1b[" + std::to_string(g.ruleRow()) + ";1f\x1b(0");
    t.Put(std::string(static_cast<std::size_t>(g.columns()), 'q'));
    t.Put("\x1b(B\x1b[" + std::to_string(g.statusRow()) +
          ";2fLine 1  Column 1       File: notes.txt");
    const std::string middle = "\x1b[" + std::to_string(g.middleRow()) + ";30f";
    t.Put(middle);
    rig.Flush();
    EXPECT_TRUE(rig.ShowsTerminal());

    Costs costs{};
    t.Put("\x1b[4hx\x1b[4l");
    costs.typed = rig.Flush().size();
    EXPECT_EQ(rig.model.CsiCount('@'), 1);
    EXPECT_EQ(rig.model.rowsWritten(), std::set<int>{g.middleRow() - 1});
    // Near the row's end, where the text is pushed out of the screen.
    t.Put("\x1b[" + std::to_string(g.middleRow()) + ";" + std::to_string(g.columns() - 3) +
          "f\x1b[4hy\x1b[4l");
    costs.typedAtEnd = rig.Flush().size();
    EXPECT_TRUE(rig.ShowsTerminal());
    t.Put("\x1b[" + std::to_string(g.textRows()) + ";1f\x85New row at the bottom");
    costs.scrolledDown = rig.Flush().size();
    EXPECT_EQ(rig.model.linesScrolled(), 1);
    EXPECT_EQ(rig.model.CsiCount('r'), 0);
    EXPECT_TRUE(rig.ShowsTerminal());
    t.Put("\x1b[1;1f\x8dNew row at the top");
    costs.scrolledUp = rig.Flush().size();
    EXPECT_EQ(rig.model.linesScrolled(), 1);
    EXPECT_TRUE(rig.ShowsTerminal());
    return costs;
  };
  const Costs classic = measure(ScreenGeometry::Classic());
  for (const ScreenGeometry g : {ScreenGeometry(200, 60), ScreenGeometry(500, 200)}) {
    SCOPED_TRACE(std::to_string(g.columns()) + "x" + std::to_string(g.rows()));
    const Costs costs = measure(g);
    // Each cursor position may take a digit more in its row and in its column.
    constexpr std::size_t kLongerPositions = 4;
    EXPECT_LE(costs.typed, classic.typed + kLongerPositions);
    EXPECT_LE(costs.typedAtEnd, classic.typedAtEnd + kLongerPositions);
    EXPECT_LE(costs.scrolledDown, classic.scrolledDown + kLongerPositions);
    EXPECT_LE(costs.scrolledUp, classic.scrolledUp + kLongerPositions);
  }
}

// A program run meanwhile (the shell escape) may leave any mode of the host
// behind; the renderer sets again every one it relies on before it draws,
// and what is typed afterwards lands in its place.
TEST(HostScreenTest, ModesAProgramLeftBehindAreSetAgainBeforeDrawing) {
  struct LeftMode {
    const char* name;
    const char* bytes;
  };
  const LeftMode kLeft[] = {
      {"insert mode", "\x1b[4h"},
      {"new-line mode", "\x1b[20h"},
      {"origin mode in a region", "\x1b[5;10r\x1b[?6h"},
      {"Special Graphics in G0", "\x1b(0"},
      {"Special Graphics in G1, shifted out", "\x1b)0\x0e"},
      {"bold reverse", "\x1b[1;7m"},
      {"all of them", "\x1b[4h\x1b[20h\x1b[3;20r\x1b[?6h\x1b(0\x1b)0\x0e\x1b[1;7m"},
  };
  for (const LeftMode& left : kLeft) {
    SCOPED_TRACE(left.name);
    Rig rig;
    Terminal& t = rig.terminal;
    t.Put("\x1b[1;22r\x1b[?7l");
    for (int row = 1; row <= 22; ++row) {
      t.Put("\x1b[" + std::to_string(row) + ";1fline " + std::to_string(row) + " of the text");
    }
    t.Put("\x1b[23;1f\x1b(0" + std::string(80, 'q') + "\x1b(B\x1b[24;2fLine: 1  Column: 1");
    t.Put("\x1b[3;1f");
    rig.Flush();
    ASSERT_TRUE(rig.ShowsTerminal());
    rig.model.Feed(left.bytes);
    rig.host.Invalidate();
    rig.Flush();
    EXPECT_TRUE(rig.ShowsTerminal()) << Escaped(rig.last);
    t.Put("\x1b[4htyped\r\x85");
    rig.Flush();
    EXPECT_TRUE(rig.ShowsTerminal()) << Escaped(rig.last);
  }
}

// --- Codes of no character ---------------------------------------------------

// The C1 range and the positions DEC Multinational leaves empty (but A0h and
// FFh): a UTF-8 host gets U+FFFD for each, an ASCII host "?".
TEST(HostScreenStandInTest, CodesOfNoCharacterShowTheStandIn) {
  std::vector<std::uint8_t> codes;
  for (int code = 0x80; code < 0xA0; ++code) codes.push_back(static_cast<std::uint8_t>(code));
  for (std::uint8_t code :
       {0xA4, 0xA6, 0xAC, 0xAD, 0xAE, 0xAF, 0xB4, 0xB8, 0xBE, 0xD0, 0xDE, 0xF0, 0xFE})
    codes.push_back(code);
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 host" : "ASCII host");
    Rig rig(ScreenGeometry::kMinRows, ScreenGeometry::kMinColumns, utf8);
    rig.terminal.Put("x");
    for (std::uint8_t code : codes) rig.terminal.PrintGlyph(code);
    rig.terminal.Put("y");
    const std::string sent = rig.Flush();
    ASSERT_TRUE(rig.ShowsTerminal()) << Escaped(sent);
    std::string stand_ins;
    for (std::size_t n = 0; n < codes.size(); ++n) stand_ins += utf8 ? "\xEF\xBF\xBD" : "?";
    EXPECT_NE(sent.find("x" + stand_ins + "y"), std::string::npos) << Escaped(sent);
  }
}

}  // namespace
}  // namespace zek
