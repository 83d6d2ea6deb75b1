// Lines that add up to more than the window holds, and lines longer than
// the window: every key ends, with a bound on the text it brings in, and
// the chain stays whole.
#include <gtest/gtest.h>

#include "edit/page_in_watchdog.h"
#include "harness/harness.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> Letters(std::size_t count, std::size_t length) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.emplace_back(length, 'a' + i % 26);
  return lines;
}

class LongLines : public ::testing::Test {
 protected:
  void Open(const std::vector<std::string>& lines) {
    h_.WriteFile("long.txt", FileOf(lines));
    h_.Start("long.txt");
    watchdog_.emplace(h_.editor());
  }
  // One key at a time, each within the bound, the chain whole after it.
  void Press(std::string_view key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      watchdog_->NextKey();
      h_.Key(key);
      h_.Run();
      ASSERT_FALSE(h_.ended()) << key << " #" << i << ": " << h_.exitMessage();
      if (auto chain = CheckChain(h_.editor())) FAIL() << key << " #" << i << ": " << *chain;
    }
  }
  const EditState& state() { return h_.editor().edit; }

  Harness h_;
  std::optional<PageInWatchdog> watchdog_;
};

TEST_F(LongLines, TheScreenHoldsMoreThanTheWindowAndDownEnds) {
  Open(Letters(60, 3000));
  Press("DOWN", 21);
  EXPECT_EQ(state().lineNumber, 22);
  EXPECT_EQ(state().cursorRow, 22);
  Press("DOWN", 10);
  EXPECT_EQ(state().lineNumber, 32);
  Press("UP", 30);
  EXPECT_EQ(state().lineNumber, 2);
}

TEST_F(LongLines, ALineAfterALongOneIsReachedWithOneDown) {
  Open({std::string(5000, 'a'), std::string(60000, 'b'), "c"});
  Press("DOWN");
  EXPECT_EQ(state().lineNumber, 2);
  Press("DOWN");
  EXPECT_EQ(state().lineNumber, 3);
}

// A line longer than the window, between short ones.
class OverlongLine : public LongLines {
 protected:
  void SetUp() override {
    lines_ = Letters(1000, 10);
    lines_.push_back(std::string(70000, 'L'));
    for (const auto& line : Letters(1000, 12)) lines_.push_back(line);
    Open(lines_);
  }
  void GoTo(int line) {
    watchdog_->NextKey();
    h_.Key("RESUME").Type(std::to_string(line)).Key("RETURN");
    h_.Run();
    ASSERT_FALSE(h_.ended());
    if (auto chain = CheckChain(h_.editor())) FAIL() << *chain;
  }
  std::vector<std::string> lines_;
};

TEST_F(OverlongLine, EveryLineCanBeReachedAndLeft) {
  Press("SHIFT NEXT SCREEN");
  EXPECT_EQ(state().lineNumber, 2002);  // the empty line after the last line break
  Press("SHIFT PREV SCREEN");
  EXPECT_EQ(state().lineNumber, 1);
  GoTo(1001);
  EXPECT_EQ(state().lineNumber, 1001);
  Press("DOWN");
  EXPECT_EQ(state().lineNumber, 1002);
  Press("UP", 2);
  EXPECT_EQ(state().lineNumber, 1000);
  Press("NEXT SCREEN");
  EXPECT_EQ(state().lineNumber, 1022);
  Press("PREV SCREEN");
  EXPECT_EQ(state().lineNumber, 1000);
  GoTo(1500);
  EXPECT_EQ(state().lineNumber, 1500);
}

}  // namespace
}  // namespace zek::testing
