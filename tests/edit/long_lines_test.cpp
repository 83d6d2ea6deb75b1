// Lines that add up to more than the window holds, and lines longer than
// the window: every key ends, with a bound on the text it brings in, and
// the chain stays whole.
#include <gtest/gtest.h>

#include <algorithm>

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
  void Save() {
    h_.Key("EXIT").Run();
    ASSERT_FALSE(h_.ended()) << h_.exitMessage();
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

TEST_F(OverlongLine, IsShownRefusedForEditingAndSavedWhole) {
  GoTo(1001);
  ASSERT_EQ(state().lineNumber, 1001);
  EXPECT_EQ(h_.RowTrimmed(state().cursorRow).substr(0, 5), "LLLLL") << "its part is shown";
  h_.TakeTranscript();
  h_.Type("xyz");
  h_.Run();
  EXPECT_EQ(h_.RowTrimmed(24).substr(37), "WARNING: This line is too long to edit.");
  const std::string sent = h_.TakeTranscript();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\x07'), 3) << "each key is refused";
  EXPECT_EQ(sent.find("WARNING:"), sent.rfind("WARNING:")) << "the message is sent once";
  // The next key that is not refused puts the status back.
  Press("DOWN");
  EXPECT_NE(h_.RowTrimmed(24).find("Line: 1002"), std::string::npos) << h_.RowTrimmed(24);
  EXPECT_NE(h_.RowTrimmed(24).find("File: long.txt"), std::string::npos) << h_.RowTrimmed(24);
  Press("UP", 3);
  EXPECT_EQ(state().lineNumber, 999);
  Save();
  const std::string saved = h_.ReadFile("long.txt");
  const std::string expected = FileOf(lines_);  // a file without a Ctrl-Z saves without one
  std::size_t at = 0;
  while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
  EXPECT_TRUE(saved == expected) << "the file changed at byte " << at << " of " << expected.size()
                                 << ", saved " << saved.size();
}

// Joins of long lines: the window moves other lines out to make room for
// the joined line, and refuses only a join it cannot hold.
TEST(LongJoins, JoinWhatTheWindowCanHoldAndRefuseTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string_view> keys;
    int joined;  // the line the next one joins; 0: the join is refused
  };
  // A short line, then two long ones that fit in the window joined only
  // once the short one has gone out to the before file.
  std::vector<std::string> shortThenTwoLong = Letters(3, 15700);
  shortThenTwoLong[0].resize(3000);
  const Case cases[] = {
      {"REMOVE at the end of line 30 of 60 lines of 6000",
       Letters(60, 6000),
       {"RESUME", "3", "0", "RETURN", "SHIFT RIGHT", "REMOVE"},
       30},
      {"DEL at column 1 of line 31 of 60 lines of 6000",
       Letters(60, 6000),
       {"RESUME", "3", "1", "RETURN", "DEL"},
       30},
      {"DEL at column 1 of a long line after a long one and a short one",
       shortThenTwoLong,
       {"RESUME", "3", "RETURN", "DEL"},
       2},
      {"REMOVE at the end of the first of two lines of 40000",
       Letters(2, 40000),
       {"SHIFT RIGHT", "REMOVE"},
       0},
      {"DEL at column 1 of the second of two lines of 40000",
       Letters(2, 40000),
       {"RESUME", "2", "RETURN", "DEL"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.lines;
    Harness h;
    h.WriteFile("long.txt", FileOf(lines));
    h.Start("long.txt");
    h.Keys(c.keys).Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    const bool refused = h.RowTrimmed(24).find("SORRY! The line is full.") != std::string::npos;
    EXPECT_EQ(refused, c.joined == 0) << h.RowTrimmed(24);
    if (c.joined > 0) {
      EXPECT_EQ(h.editor().edit.lineNumber, static_cast<LineNumber>(c.joined));
      lines[c.joined - 1] += lines[c.joined];
      lines.erase(lines.begin() + c.joined);
    }
    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    const std::string saved = h.ReadFile("long.txt");
    const std::string expected = FileOf(lines);
    std::size_t at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
    EXPECT_TRUE(saved == expected) << "the file differs at byte " << at << " of " << expected.size()
                                   << ", saved " << saved.size();
  }
}

// Typing into a line that fills the window alone: the keys it cannot take
// say so once on row 24.
TEST(FullLine, TheKeysItCannotTakeSaySoOnce) {
  Harness h;
  h.WriteFile("full.txt", std::string(0xFB00, 'q'));
  h.Start("full.txt");
  h.TakeTranscript();
  h.Type(std::string(1400, 'a'));  // about 1250 fit
  h.Run();
  EXPECT_EQ(h.RowTrimmed(24).substr(37), "SORRY! The line is full.");
  const std::string sent = h.TakeTranscript();
  EXPECT_NE(sent.find("SORRY!"), std::string::npos);
  EXPECT_EQ(sent.find("SORRY!"), sent.rfind("SORRY!")) << "the message is sent once";
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
}

// SHIFT REMOVE of the line above one longer than the window holds: the row
// that scrolls up to 22 belongs to a line that cannot come in beside the
// long one, and stays empty. Once a key brings that text in, the row is
// drawn.
TEST(RowLeftEmpty, ByShiftRemoveIsDrawnOnceItsLineCanComeIn) {
  std::string file = "first\r\n" + std::string(70000, 'L') + "\r\n";
  for (int i = 1; i <= 40; ++i) file += "line " + std::to_string(i) + "\r\n";
  Harness h;
  h.WriteFile("overlong.txt", file);
  h.Start("overlong.txt");
  h.Key("SHIFT REMOVE").Run();
  ASSERT_EQ(h.RowTrimmed(22), "") << "the line of row 22 could not come in";
  const unsigned long pageIns = h.editor().pageIns;
  h.Key("CTRL DOWN").Run();
  ASSERT_GT(h.editor().pageIns, pageIns) << "text came in";
  EXPECT_EQ(h.editor().edit.lineNumber, 11u);
  EXPECT_EQ(h.RowTrimmed(22), "line 21");
}

}  // namespace
}  // namespace zek::testing
