#include "console/host_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/attributes.h"
#include "console/charsets.h"
#include "console/host_model.h"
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

// An emulator, a renderer and the model host it draws on.
struct Rig {
  explicit Rig(int rows = Terminal::kRows, int cols = Terminal::kCols, bool utf8_host = true)
      : utf8(utf8_host),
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
// marking blocks and redisplaying, with region 1..22 and wrap off.
class EditorOutput {
 public:
  explicit EditorOutput(unsigned seed) : rng_(seed) {}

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
    switch (Pick(20)) {
      case 0:
      case 1: MoveCursor(terminal, 1 + Pick(24), 1 + Pick(80)); return 0;
      case 2:
      case 3: terminal.Put(Text(20)); return 0;
      case 4: terminal.Put("\x1b[4h" + Text(6) + "\x1b[4l"); return 0;  // typing in insert mode
      case 5: terminal.Put(Pick(2) == 0 ? "\x1b[1L" : "\x1b[1M"); return 0;
      case 6:
        // Moving down past the bottom row or up past the top one.
        if (Pick(2) == 0) {
          MoveCursor(terminal, 22, 1 + Pick(80));
          for (int n = 1 + Pick(3); n > 0; --n) terminal.Put(0x85);
        } else {
          MoveCursor(terminal, 1, 1 + Pick(80));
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
          int row = Pick(24);
          int col = Pick(80);
          terminal.SetGlyph(row, col, RandomGlyph());
          if (Pick(3) == 0) terminal.SetAttr(row, col, RandomAttr());
        }
        return 0;
      case 12: {
        // A redisplay of a row: every cell rewritten, most of them unchanged.
        int row = Pick(22);
        for (int col = 0; col < Terminal::kCols; ++col) {
          std::uint8_t glyph = terminal.At(row, col).glyph;
          if (Pick(10) == 0) glyph = RandomGlyph();
          terminal.SetGlyph(row, col, glyph);
          terminal.SetAttr(row, col, kAttrNormal);
        }
        return 0;
      }
      case 13: {
        // Marking a block: attribute writes over a range.
        int row = Pick(22);
        std::uint8_t attr = Pick(2) == 0 ? kAttrReverse : kAttrNormal;
        for (int col = Pick(40), end = col + Pick(40); col < end; ++col)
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
          MoveCursor(terminal, 22, 1);
          for (int n = 0; n < 70; ++n) terminal.Put(0x85);
        } else if (Pick(6) == 0) {
          // A double-size line, as a title might use.
          static constexpr const char* kSizes[] = {"\x1b#6", "\x1b#3", "\x1b#4", "\x1b#5"};
          MoveCursor(terminal, 1 + Pick(22), 1);
          terminal.Put(kSizes[Pick(4)]);
          terminal.Put(Text(10));
        } else {
          terminal.Put("\x1b[2K");
        }
        return 0;
      case 18:
        // Another region for a while, as the information screens use.
        terminal.Put(Pick(2) == 0 ? "\x1b[1;24r" : "\x1b[5;15r");
        MoveCursor(terminal, 5 + Pick(11), 1);
        terminal.Put(Pick(2) == 0 ? "\x1b[2L" : "\x1b[3M");
        terminal.Put("\x1b[1;22r");
        return 0;
      default: terminal.Put(Text(3)); return 0;
    }
  }

  std::mt19937 rng_;
};

struct ModelCase {
  int rows;
  int cols;
  bool utf8;
  unsigned seed;
  friend void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.rows << "x" << c.cols << (c.utf8 ? " UTF-8" : " ASCII") << " seed " << c.seed;
  }
};

class HostScreenModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(HostScreenModelTest, HostShowsTheEmulatorAfterEveryFlush) {
  const ModelCase& c = GetParam();
  SCOPED_TRACE("seed " + std::to_string(c.seed));
  Rig rig(c.rows, c.cols, c.utf8);
  EditorOutput output(c.seed);
  rig.model.Scribble(output.rng());
  rig.terminal.Put("\x1b[1;22r\x1b[?7l");
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 300 == 299) {
      // A child program ran: the host's content is lost.
      rig.model.Scribble(output.rng());
      rig.host.Invalidate();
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

INSTANTIATE_TEST_SUITE_P(Seeds, HostScreenModelTest,
                         testing::Values(ModelCase{24, 80, true, 1}, ModelCase{24, 80, true, 2},
                                         ModelCase{24, 80, true, 3}, ModelCase{30, 100, true, 4},
                                         ModelCase{30, 100, true, 5}, ModelCase{24, 80, false, 6},
                                         ModelCase{30, 100, false, 7}));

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

TEST_F(HostScreenCostTest, ScrollAtTheBottomRowSendsRegionDeleteLineAndTheNewRow) {
  rig_.terminal.Put("\x1b[22;1f\x85New row at the bottom");
  std::string sent = rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('r'), 1);
  EXPECT_EQ(rig_.model.CsiCount('M'), 1);
  EXPECT_EQ(rig_.model.rowsWritten(), std::set<int>{21});
  // Hide and show the cursor, region, delete line, one move, the text, the cursor.
  EXPECT_LE(sent.size(), 6 + 7 + 3 + 5 + 20 + 8 + 6u) << Escaped(sent);

  // The region stays set for the next one.
  rig_.terminal.Put("\x85More");
  rig_.Flush();
  EXPECT_TRUE(rig_.ShowsTerminal());
  EXPECT_EQ(rig_.model.CsiCount('r'), 0);
  EXPECT_EQ(rig_.model.CsiCount('M'), 1);
}

TEST_F(HostScreenCostTest, UnchangedScreenSendsNothing) {
  EXPECT_EQ(rig_.Flush(), "");
  // A redisplay of unchanged text rewrites every cell with what it holds.
  Terminal& t = rig_.terminal;
  for (int row = 0; row < Terminal::kRows; ++row) {
    for (int col = 0; col < Terminal::kCols; ++col) {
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

}  // namespace
}  // namespace zek
