// What the host terminal is sent while the editor scrolls: a line moved in at
// the bottom or the top costs about its own visible text, a screen moved by
// a page about one text area, and a view shifted sideways about the text that
// came into view, whether the keys come one per flush or several in one. The
// real editor runs through its main loop; a reference host checks after each
// key that the host shows what the editor meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/host_model.h"
#include "harness/harness.h"

namespace zek {
namespace {

using testing::Harness;

constexpr int kTextRows = 22;

// Lines of mixed lengths (empty, short, up to three views wide) in words, as
// source and logs have them.
std::string MixedText(unsigned seed, int lines) {
  static constexpr std::string_view kWords[] = {"the",  "line",  "store", "keeps",  "a",
                                                "view", "of",    "text",  "(x)",    "{y};",
                                                "zek",  "12345", "->",    "#define"};
  std::mt19937 rng(seed);
  std::string text;
  for (int n = 0; n < lines; ++n) {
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

// The visible text of a row: its cells up to the last that is not blank.
std::size_t VisibleText(const Harness& h, int row) { return h.RowTrimmed(row).size(); }

std::size_t VisibleTextArea(const Harness& h) {
  std::size_t sum = 0;
  for (int row = 1; row <= kTextRows; ++row) sum += VisibleText(h, row);
  return sum;
}

// The editor on a text, with a reference host fed everything the renderer
// sends, so that each key's bytes can be counted and checked.
class ScrollRig {
 public:
  explicit ScrollRig(unsigned seed) : seed_(seed) {
    h_.Open("text.txt", MixedText(seed, 400));
    Feed();
  }

  Harness& harness() { return h_; }

  // Bytes the host is sent for these keys; the host shows the editor's
  // screen afterwards.
  std::size_t Press(std::initializer_list<std::string_view> keys) {
    h_.Keys(keys);
    h_.Run();
    return Feed();
  }

  ::testing::AssertionResult HostShowsScreen() {
    if (auto difference = HostDiffers(model_, h_.terminal())) {
      return ::testing::AssertionFailure() << "seed " << seed_ << ": " << *difference;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  std::size_t Feed() {
    const std::string& sent = h_.hostBytes();
    std::string_view fresh(sent);
    fresh.remove_prefix(fed_);
    fed_ = sent.size();
    model_.Feed(fresh);
    return fresh.size();
  }

  unsigned seed_;
  Harness h_;
  HostModel model_{ScreenGeometry::kMinRows, ScreenGeometry::kMinColumns, true};
  std::size_t fed_ = 0;
};

// Slack beside a line's text: the scroll itself, the return to the row's
// start, the status row's new line number and the way back to the cursor.
constexpr std::size_t kLineSlack = 20;

struct LineCase {
  const char* name;
  const char* toRow;  // the key that takes the cursor to the row the scroll starts from
  const char* step;   // the key that scrolls by one line there
  int newRow;         // the row the new line appears on
  bool insertMode;
};

class ScrollLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScrollLineTest, EachLineCostsItsTextAndLittleMore) {
  const LineCase& c = GetParam();
  for (unsigned seed : {1u, 2u, 3u}) {
    ScrollRig rig(seed);
    // Down into the text first, so that UP at row 1 has lines above it.
    rig.Press({"NEXT SCREEN", "NEXT SCREEN", c.toRow});
    if (!c.insertMode) rig.Press({"INSERT"});
    ASSERT_TRUE(rig.HostShowsScreen());
    for (int n = 0; n < 20; ++n) {
      const std::size_t sent = rig.Press({c.step});
      ASSERT_TRUE(rig.HostShowsScreen()) << c.name << " step " << n;
      const std::size_t text = VisibleText(rig.harness(), c.newRow);
      EXPECT_LE(sent, text + kLineSlack) << c.name << " seed " << seed << " step " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollLineTest,
    ::testing::Values(LineCase{"DOWN on row 22", "SHIFT DOWN", "DOWN", kTextRows, true},
                      LineCase{"DOWN on row 22, overstrike", "SHIFT DOWN", "DOWN", kTextRows,
                               false},
                      LineCase{"UP on row 1", "SHIFT UP", "UP", 1, true},
                      LineCase{"UP on row 1, overstrike", "SHIFT UP", "UP", 1, false}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Rows of a text area that hold text that came into view: for a view moved
// right the last `shift` columns, for one moved left the first.
std::size_t EnteredText(const Harness& h, int row, int shift) {
  const std::size_t visible = VisibleText(h, row);
  const auto kept = static_cast<std::size_t>(ScreenGeometry::kMinColumns - std::abs(shift));
  if (shift > 0) return visible > kept ? visible - kept : 0;
  return std::min(visible, static_cast<std::size_t>(-shift));
}

// Per row that changed: the way to it and the shift of its cells.
constexpr std::size_t kRowSlack = 14;
// Hiding and showing the cursor while a large change is drawn.
constexpr std::size_t kCursorSlack = 12;

TEST(ScrollBytesTest, PagesCostOneTextAreaEachWay) {
  for (unsigned seed : {4u, 5u}) {
    ScrollRig rig(seed);
    for (const char* key : {"NEXT SCREEN", "NEXT SCREEN", "PREV SCREEN", "NEXT SCREEN",
                            "PREV SCREEN", "PREV SCREEN"}) {
      const std::size_t sent = rig.Press({key});
      ASSERT_TRUE(rig.HostShowsScreen()) << key;
      const std::size_t area = VisibleTextArea(rig.harness());
      EXPECT_LE(sent, area + kTextRows * 4 + kCursorSlack + kLineSlack) << key << " seed " << seed;
    }
  }
}

// A long line at the top of the text, so that the cursor can move the view
// sideways there, and lines of every length below it.
TEST(ScrollBytesTest, ViewShiftsCostTheTextThatCameIntoView) {
  for (unsigned seed : {6u, 7u}) {
    Harness h;
    std::string text = std::string(200, 'w') + "\n" + MixedText(seed, 100);
    h.Open("wide.txt", text);
    HostModel model(ScreenGeometry::kMinRows, ScreenGeometry::kMinColumns, true);
    std::size_t fed = 0;
    auto press = [&](const char* key) {
      h.Keys({key});
      h.Run();
      std::string_view fresh(h.hostBytes());
      fresh.remove_prefix(fed);
      fed = h.hostBytes().size();
      model.Feed(fresh);
      return fresh.size();
    };
    press("SHIFT INSERT");  // nothing but a flush on the first screen
    for (int n = 0; n < 79; ++n) press("RIGHT");
    ASSERT_EQ(h.editor().edit.hOffset, 1);
    struct Step {
      const char* key;
      int shift;  // columns the text moves left
    };
    for (const Step& step : {Step{"RIGHT", 30}, Step{"LEFT", -30}, Step{"RIGHT", 30}}) {
      const int before = h.editor().edit.hOffset;
      // To the column where the view shifts.
      while (h.editor().edit.hOffset == before) {
        const std::size_t sent = press(step.key);
        if (h.editor().edit.hOffset != before) {
          ASSERT_FALSE(HostDiffers(model, h.terminal()).has_value())
              << *HostDiffers(model, h.terminal());
          std::size_t entered = 0;
          std::size_t rows = 0;
          for (int row = 1; row <= kTextRows; ++row) {
            entered += EnteredText(h, row, step.shift);
            rows += h.RowTrimmed(row).empty() ? 0 : 1;
          }
          EXPECT_LE(sent, entered + rows * kRowSlack + kCursorSlack + kLineSlack)
              << step.key << " seed " << seed;
        }
      }
    }
  }
}

// Ten lines in one command (one flush for all of them): each line still
// costs about its own text.
TEST(ScrollBytesTest, TenLinesInOneFlushCostTheirText) {
  struct Case {
    const char* toRow;
    const char* step;
    int firstNewRow;  // rows firstNewRow .. firstNewRow + 9 are new
  };
  for (const Case& c :
       {Case{"SHIFT DOWN", "CTRL DOWN", kTextRows - 9}, Case{"SHIFT UP", "CTRL UP", 1}}) {
    for (unsigned seed : {8u, 9u}) {
      ScrollRig rig(seed);
      rig.Press({"NEXT SCREEN", "NEXT SCREEN", "NEXT SCREEN", c.toRow});
      for (int n = 0; n < 4; ++n) {
        const std::size_t sent = rig.Press({c.step});
        ASSERT_TRUE(rig.HostShowsScreen()) << c.step;
        std::size_t text = 0;
        for (int row = c.firstNewRow; row < c.firstNewRow + 10; ++row)
          text += VisibleText(rig.harness(), row);
        EXPECT_LE(sent, text + 10 * kLineSlack) << c.step << " seed " << seed << " step " << n;
      }
    }
  }
}

}  // namespace
}  // namespace zek
