// The emulator's cells that hold a character of any script: printed and
// written directly, one or two columns wide, over and under the operations
// that move or erase cells, and the bound of the pool that keeps them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/charsets.h"
#include "console/cluster_pool.h"
#include "console/console.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace zek {
namespace {

constexpr std::string_view kZhong = "\xE4\xB8\xAD";     // U+4E2D, wide
constexpr std::string_view kWen = "\xE6\x96\x87";       // U+6587, wide
constexpr std::string_view kZi = "\xE5\xAD\x97";        // U+5B57, wide
constexpr std::string_view kEAcute = "e\xCC\x81";       // e and U+0301, narrow
constexpr std::string_view kGrin = "\xF0\x9F\x98\x80";  // U+1F600, wide

// A picture of cells [from, from + count) of a row: a glyph as its ASCII
// character ("." for the never-written blank, "#" for the stand-in), a
// narrow cluster as "(text)", a wide one as "[text" in its first cell and
// "]" in its second.
std::string Picture(const Terminal& t, int row, int from, int count) {
  std::string out;
  for (int col = from; col < from + count; ++col) {
    const Cell& cell = t.At(row, col);
    if (cell.isContinuation()) {
      out += ']';
    } else if (cell.isWide()) {
      out += '[' + std::string(t.ClusterText(cell));
    } else if (cell.holdsCluster()) {
      out += '(' + std::string(t.ClusterText(cell)) + ')';
    } else if (cell.glyph == 0) {
      out += '.';
    } else if (cell.glyph == kStandInGlyph) {
      out += '#';
    } else {
      out += static_cast<char>(cell.glyph);
    }
  }
  return out;
}

std::string Wide(std::string_view text) { return "[" + std::string(text) + "]"; }

struct Case {
  const char* name;
  int geometryColumns;  // the terminal's width; 80 unless more is needed
  std::function<void(Terminal&)> act;
  int row;
  int from;
  int count;
  std::string picture;
  int cursorRow;
  int cursorCol;
};

void Print(Terminal& t, std::string_view text, int width) { t.PrintText(text, width); }

TEST(ClusterCells, ActAsXtermDoes) {
  const std::vector<Case> cases = {
      {"a wide character takes two cells", 80, [](Terminal& t) { Print(t, kZhong, 2); }, 0, 0, 3,
       Wide(kZhong) + ".", 0, 2},
      {"a narrow cluster one", 80, [](Terminal& t) { Print(t, kEAcute, 1); }, 0, 0, 2,
       "(" + std::string(kEAcute) + ").", 0, 1},
      {"plain ASCII stays a glyph", 80, [](Terminal& t) { Print(t, "a", 1); }, 0, 0, 2, "a.", 0, 1},
      {"the rendition goes into both halves", 80,
       [](Terminal& t) {
         t.Put("\x1b[7m");
         Print(t, kZhong, 2);
         t.Put("\x1b[m");
       },
       0, 0, 2, Wide(kZhong), 0, 2},
      {"a byte over the first half blanks the second", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("\x1b[1;1Hx");
       },
       0, 0, 4, "x " + Wide(kWen), 0, 1},
      {"a byte over the second half blanks the first", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("\x1b[1;2Hx");
       },
       0, 0, 4, " x" + Wide(kWen), 0, 2},
      {"a wide character over two halves blanks both others", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("\x1b[1;2H");
         Print(t, kZi, 2);
       },
       0, 0, 4, " " + Wide(kZi) + " ", 0, 3},
      {"insert mode moves whole cells", 80,
       [](Terminal& t) {
         t.Put("ab\x1b[H\x1b[4h");
         Print(t, kZhong, 2);
         Print(t, kEAcute, 1);
       },
       0, 0, 6, Wide(kZhong) + "(" + std::string(kEAcute) + ")ab.", 0, 3},
      {"ICH into the middle of a wide character blanks it", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("\x1b[1;2H\x1b[@");
       },
       0, 0, 6, " . " + Wide(kWen) + ".", 0, 1},
      {"ICH moves wide characters whole", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         t.Put("\x1b[H\x1b[3@");
       },
       0, 0, 6, "..." + Wide(kZhong) + ".", 0, 0},
      {"a wide character pushed over the right edge becomes a blank", 80,
       [](Terminal& t) {
         t.Put("\x1b[1;78H");
         Print(t, kZhong, 2);  // columns 77 and 78
         t.Put("z\x1b[1;1H\x1b[2@");
       },
       0, 76, 4, "... ", 0, 0},
      {"DCH of a first half blanks the second", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("x\x1b[H\x1b[P");
       },
       0, 0, 5, " " + Wide(kWen) + "x.", 0, 0},
      {"DCH of whole wide characters moves the rest left", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         Print(t, kWen, 2);
         t.Put("x\x1b[H\x1b[2P");
       },
       0, 0, 4, Wide(kWen) + "x.", 0, 0},
      {"EL from a second half blanks the first", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         t.Put("\x1b[1;2H\x1b[K");
       },
       0, 0, 3, " ..", 0, 1},
      {"EL up to a first half blanks the second", 80,
       [](Terminal& t) {
         Print(t, kZhong, 2);
         t.Put("\x1b[1;1H\x1b[1K");
       },
       0, 0, 3, ". .", 0, 0},
      {"a scroll moves wide characters with their row", 80,
       [](Terminal& t) {
         t.Put("\x1b[2;1H");
         Print(t, kGrin, 2);
         t.Put("\x1b[24;1H\n");
       },
       0, 0, 3, Wide(kGrin) + ".", 23, 0},
      {"at the last column a wide character wraps", 80,
       [](Terminal& t) {
         t.Put("\x1b[1;80H");
         Print(t, kZhong, 2);
       },
       1, 0, 3, Wide(kZhong) + ".", 1, 2},
      {"the wrap leaves the last column as it was", 80,
       [](Terminal& t) {
         t.Put("\x1b[1;80Hq\x1b[1;80H");
         Print(t, kZhong, 2);
       },
       0, 78, 2, ".q", 1, 2},
      {"without auto-wrap it is not printed", 80,
       [](Terminal& t) {
         t.Put("\x1b[?7l\x1b[1;80H");
         Print(t, kZhong, 2);
       },
       0, 78, 2, "..", 0, 79},
      {"one that ends at the last column leaves a wrap pending", 80,
       [](Terminal& t) {
         t.Put("\x1b[1;79H");
         Print(t, kZhong, 2);
       },
       0, 78, 2, Wide(kZhong), 0, 79},
      {"and the next character goes to the next line", 80,
       [](Terminal& t) {
         t.Put("\x1b[1;79H");
         Print(t, kZhong, 2);
         t.Put("n");
       },
       1, 0, 2, "n.", 1, 1},
      {"a double-width line wraps at its half", 80,
       [](Terminal& t) {
         t.Put("\x1b#6\x1b[1;40H");
         Print(t, kZhong, 2);
       },
       1, 0, 2, Wide(kZhong), 1, 2},
      {"a resize that cuts a wide character leaves a blank", 100,
       [](Terminal& t) {
         t.Put("\x1b[1;79H");
         Print(t, kZhong, 2);  // columns 78 and 79
         Print(t, kWen, 2);    // columns 80 and 81
         t.Resize(ScreenGeometry::Classic());
       },
       0, 77, 3, "." + Wide(kZhong), 0, 79},
      {"a resize through the middle of one", 100,
       [](Terminal& t) {
         t.Put("\x1b[1;80H");
         Print(t, kZhong, 2);  // columns 79 and 80
         t.Resize(ScreenGeometry::Classic());
       },
       0, 78, 2, ". ", 0, 79},
      {"a direct write keeps the cursor and the cell's attribute", 80,
       [](Terminal& t) {
         t.SetAttr(0, 3, kAttrReverse);
         t.SetText(0, 3, kZhong, 2);
       },
       0, 2, 4, "." + Wide(kZhong) + ".", 0, 0},
      {"a direct glyph write over a second half", 80,
       [](Terminal& t) {
         t.SetText(0, 3, kZhong, 2);
         t.SetGlyph(0, 4, 'g');
       },
       0, 2, 4, ". g.", 0, 0},
      {"a direct wide write at the last column is dropped", 80,
       [](Terminal& t) {
         t.SetGlyph(0, 79, 'k');
         t.SetText(0, 79, kZhong, 2);
       },
       0, 79, 1, "k", 0, 0},
      {"text that could act on the host shows stand-ins", 80,
       [](Terminal& t) {
         Print(t, "\x1b[2J", 1);
         Print(t, "\xFF\xFE", 2);
         Print(t, "\xC2\x9B", 1);  // CSI as a character
         Print(t, "", 1);
       },
       0, 0, 6, "#####.", 0, 5},
      {"a cluster longer than a cell holds shows stand-ins", 80,
       [](Terminal& t) {
         std::string zalgo = "a";
         for (int i = 0; i < 30; ++i) zalgo += "\xCC\x81";
         Print(t, zalgo, 1);
       },
       0, 0, 2, "#.", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t(ScreenGeometry(c.geometryColumns, ScreenGeometry::kMinRows));
    c.act(t);
    EXPECT_EQ(Picture(t, c.row, c.from, c.count), c.picture);
    EXPECT_EQ(t.cursorRow(), c.cursorRow);
    EXPECT_EQ(t.cursorCol(), c.cursorCol);
  }
}

TEST(ClusterCells, AttributesOfTheHalves) {
  Terminal t;
  t.Put("\x1b[7m");
  t.PrintText(kZhong, 2);
  EXPECT_EQ(t.At(0, 0).attr, kAttrReverse);
  EXPECT_EQ(t.At(0, 1).attr, kAttrReverse);
  // The blank left of a broken character keeps the attribute it had.
  t.Put("\x1b[m\x1b[1;2Hx");
  EXPECT_EQ(t.At(0, 0), (Cell{' ', kAttrReverse}));
  EXPECT_EQ(t.At(0, 1), (Cell{'x', kAttrNormal}));
}

TEST(ClusterCells, ReadAsText) {
  Terminal t;
  t.PrintText(kZhong, 2);
  t.PrintText(kEAcute, 1);
  t.Put("ok");
  t.PrintText(kGrin, 2);
  EXPECT_EQ(t.TextAt(0, 0), kZhong);
  EXPECT_EQ(t.TextAt(0, 1), "");
  EXPECT_EQ(t.TextAt(0, 2), kEAcute);
  EXPECT_EQ(t.TextAt(0, 3), "o");
  EXPECT_EQ(t.TextAt(0, 7), " ");
  const std::string row = t.RowText(0);
  EXPECT_EQ(row.substr(0, 13),
            std::string(kZhong) + std::string(kEAcute) + "ok" + std::string(kGrin) + " ");
}

TEST(ClusterCells, ConsolePutsTextAndRecordsIt) {
  struct NoKeys : KeyInput {
    Event Poll() override { return {}; }
    Event Wait() override { return {}; }
  } keys;
  HostScreen host([](std::string_view) {}, true);
  Console console(keys, host);
  console.KeepTranscript(true);
  console.PutText(kWen, 2);
  EXPECT_EQ(console.terminal().TextAt(0, 0), kWen);
  EXPECT_EQ(console.terminal().cursorCol(), 2);
  EXPECT_EQ(console.TakeTranscript(), kWen);
}

// Wide code points from U+4E00 on, each a character of its own.
std::string Ideograph(int index) {
  const auto point = static_cast<char32_t>(0x4E00 + index);
  std::array<std::uint8_t, kMaxUtf8Length> bytes{};
  const std::size_t length = EncodeUtf8(point, bytes);
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

// Far more distinct characters than the pool holds, printed screen after
// screen: the pool stays bounded, every character on the screen reads back
// as itself, and the ids freed are reported.
TEST(ClusterCells, ThePoolReclaimsWhatNoCellHolds) {
  Terminal t;
  constexpr int kPerRow = ScreenGeometry::kMinColumns / 2;
  const int total = 3 * static_cast<int>(ClusterPool::kCapacity);
  std::size_t reported = 0;
  for (int i = 0; i < total; ++i) {
    t.PrintText(Ideograph(i), 2);
    if (i % 1000 == 0) reported += t.TakeChanges().reclaimed.ids.size();
    ASSERT_LE(t.clustersHeld(), ClusterPool::kCapacity);
  }
  reported += t.TakeChanges().reclaimed.ids.size();
  EXPECT_GE(reported, 2 * ClusterPool::kCapacity - kPerRow * ScreenGeometry::kMinRows);
  // The cursor ends on the last row, after the last character.
  const int last = total - 1;
  const int lastRow = ScreenGeometry::kMinRows - 1;
  const int firstShown = (last / kPerRow - lastRow) * kPerRow;
  for (int index = firstShown; index <= last; ++index) {
    const int row = lastRow - (last / kPerRow - index / kPerRow);
    const int col = 2 * (index % kPerRow);
    ASSERT_EQ(t.TextAt(row, col), Ideograph(index)) << "row " << row << " col " << col;
  }
}

// A screen of many distinct characters that fills the pool is not searched
// again for each new character: those that find no id show stand-ins, and
// after enough of them the search runs again and finds the ids freed since.
TEST(ClusterCells, AFullPoolShowsStandInsUntilIdsAreFree) {
  Terminal t(ScreenGeometry(500, 200));
  const int capacity = static_cast<int>(ClusterPool::kCapacity);
  for (int i = 0; i < capacity; ++i) t.SetText(i / 250, 2 * (i % 250), Ideograph(i), 2);
  EXPECT_EQ(t.clustersHeld(), ClusterPool::kCapacity);
  t.SetText(199, 0, Ideograph(capacity), 2);
  EXPECT_EQ(t.At(199, 0).glyph, kStandInGlyph);
  EXPECT_EQ(t.At(199, 1).glyph, kStandInGlyph);
  // Most characters are overwritten; the next search frees their ids.
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 500; ++col) t.SetGlyph(row, col, 'x');
  }
  std::string last;
  for (int i = 0; i < 300 && t.TextAt(199, 0) != last; ++i) {
    last = Ideograph(capacity + 1 + i);
    t.SetText(199, 0, last, 2);
  }
  EXPECT_EQ(t.TextAt(199, 0), last);
  EXPECT_TRUE(t.At(199, 0).isWide());
}

}  // namespace
}  // namespace zek
