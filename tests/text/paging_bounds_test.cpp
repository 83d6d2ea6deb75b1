// The two limits that hold whatever the text: a page-in never fills the text
// segment past its ceiling, however short the incoming lines, and a spill
// never takes the current record out of memory, however long the lines.
#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

std::vector<std::string> EmptyLines(std::size_t count) {
  return std::vector<std::string>(count, std::string());
}

class PagingBoundsTest : public PagingTest {
 protected:
  // Records of `lines` ending just below DC00h behind one long line.
  std::vector<std::string> LongLineThenShortOnes(std::size_t longLength) {
    std::vector<std::string> lines{std::string(longLength, 'L')};
    std::size_t used = longLength + 6;
    for (std::size_t i = 0; used + 46 < kPageInLevel; ++i, used += 46) {
      lines.emplace_back(40, static_cast<char>('a' + i % 26));
    }
    return lines;
  }

  // Page-ins until one brings nothing: the window is full.
  template <typename PageIn>
  void FillUp(PagingWorld& w, PageIn pageIn, const std::string& whole) {
    for (int n = 0; pageIn(w.editor()); ++n) {
      ASSERT_LT(n, 100);
      w.ExpectText(whole);
    }
    w.ExpectText(whole);
    EXPECT_GT(w.editor().edit.bufTop, kPageInCeiling - 32);
  }

  void MoveToLast() { editor().edit.curLine = LastRecordInMemory(editor()); }
  void MoveToFirst() { editor().edit.curLine = FirstRecordInMemory(editor()); }
};

TEST_F(PagingBoundsTest, ThousandsOfEmptyLinesComeInAfterTheWindowWithoutOverflow) {
  std::vector<std::string> window = LongLineThenShortOnes(50000);
  const std::vector<std::string> lines =
      window + EmptyLines(20000) + std::vector<std::string>{"end"};
  LoadSplit(lines, window.size());
  const std::string whole = Joined(lines);

  // The current line is the first in memory, so nothing can go out before
  // it: the window fills up to the ceiling and then takes nothing more.
  FillUp(*this, PageInAfter, whole);
  EXPECT_EQ(editor().edit.curLine, 0);
  EXPECT_EQ(text().textLength(0), 50000);

  // With the cursor at the end, the beginning goes out, the long line first.
  for (int n = 0; text().nextLink(LastRecordInMemory(editor())) == kNextPagedOut; ++n) {
    ASSERT_LT(n, 200);
    MoveToLast();
    ASSERT_TRUE(PageInAfter(editor()));
    ExpectText(whole);
  }
  EXPECT_EQ(testing::Lines(editor()).back(), "end");
}

TEST_F(PagingBoundsTest, ThousandsOfEmptyLinesComeInBeforeTheWindowWithoutOverflow) {
  std::vector<std::string> window = LongLineThenShortOnes(50000);
  std::reverse(window.begin(), window.end());  // the long line last
  const std::vector<std::string> lines =
      std::vector<std::string>{"start"} + EmptyLines(10239) + window;
  LoadBehind(lines, 10240);  // four chunks of line ends
  ASSERT_EQ(editor().temp.beforeLength, 4 * static_cast<std::int64_t>(kChunkSize) + 5);
  MoveToLast();
  const std::string whole = Joined(lines);

  // Nothing can go out after the current line: only the end of the chunk
  // that fits comes in.
  FillUp(*this, PageInBefore, whole);
  EXPECT_EQ(text().textLength(editor().edit.curLine), 50000);

  for (int n = 0; text().prevLink(FirstRecordInMemory(editor())) == kPrevPagedOut; ++n) {
    ASSERT_LT(n, 200);
    MoveToFirst();
    ASSERT_TRUE(PageInBefore(editor()));
    ExpectText(whole);
  }
  EXPECT_EQ(testing::Lines(editor()).front(), "start");
  EXPECT_EQ(editor().temp.beforeLength, 0);
}

TEST_F(PagingBoundsTest, MakeRoomNeverTakesTheCurrentLongLine) {
  struct Case {
    const char* name;
    bool longLineFirst;   // else last
    Offset expectedLink;  // the link of the long line on the spilled side afterwards
  };
  const Case kCases[] = {
      {"long line first: the short lines after it go", true, kNextPagedOut},
      {"long line last: the short lines before it go", false, kPrevPagedOut},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PagingWorld w;
    std::vector<std::string> lines = Filled(60, 48);  // 3000 bytes: less than a chunk
    if (c.longLineFirst) {
      lines.insert(lines.begin(), std::string(56000, 'L'));
    } else {
      lines.push_back(std::string(56000, 'L'));
    }
    SetLines(w.editor(), lines);
    w.SetCursor(c.longLineFirst ? 1 : static_cast<int>(lines.size()));
    w.editor().edit.isCompact = false;
    ASSERT_GE(w.editor().edit.bufTop, kSpillLevel);

    MakeRoom(w.editor());
    const EditState& e = w.editor().edit;
    EXPECT_EQ(RecordCount(w.editor()), 1u);
    EXPECT_EQ(RecordText(w.editor(), e.curLine), std::string(56000, 'L'));
    EXPECT_EQ(c.longLineFirst ? w.text().nextLink(e.curLine) : w.text().prevLink(e.curLine),
              c.expectedLink);
    w.ExpectText(Joined(lines));
    // Now nothing can go, at either end.
    EXPECT_EQ(SpillableBefore(w.editor()), 0u);
    EXPECT_EQ(SpillableAfter(w.editor()), 0u);

    w.PageEverythingIn();
    EXPECT_EQ(testing::Lines(w.editor()), lines);
  }
}

TEST_F(PagingBoundsTest, AVeryLongCurrentLineLetsInOnlyWhatFits) {
  const std::vector<std::string> lines =
      std::vector<std::string>{std::string(60000, 'L')} + Filled(2000, 10);
  LoadSplit(lines, 1);
  FillUp(*this, PageInAfter, Joined(lines));
  EXPECT_EQ(RecordText(editor(), editor().edit.curLine), std::string(60000, 'L'));

  // And backwards: the long line first in memory with short lines before it.
  PagingWorld w;
  const std::vector<std::string> behind =
      Filled(2000, 10) + std::vector<std::string>{std::string(60000, 'L')};
  w.LoadBehind(behind, 2000);
  FillUp(w, PageInBefore, Joined(behind));
  EXPECT_EQ(RecordText(w.editor(), w.editor().edit.curLine), std::string(60000, 'L'));
}

TEST_F(PagingBoundsTest, ANewRecordWithRoomForNothingIsTakenBackAgain) {
  // One record ending 5 bytes below the ceiling: room for the links of a
  // new record and its record end, not for a byte of text.
  const std::vector<std::string> lines{std::string(kPageInCeiling - 5 - 6, 'L'), "next"};
  LoadSplit(lines, 1);
  ASSERT_EQ(editor().edit.bufTop, kPageInCeiling - 5);
  EXPECT_FALSE(PageInAfter(editor()));
  EXPECT_EQ(editor().edit.bufTop, kPageInCeiling - 5);
  EXPECT_EQ(editor().temp.afterPosition, 0);
  ExpectText(Joined(lines));
}

TEST_F(PagingBoundsTest, ALongLineCutBySpillsAtTheBeginningJoinsWhenPagedBackIn) {
  const std::vector<std::string> lines =
      std::vector<std::string>{std::string(30000, 'L')} + Filled(300, 98);
  SetLines(editor(), lines);
  for (int n = 0; n < 4; ++n) {
    MoveToLast();
    ASSERT_EQ(SpillBefore(editor()), kChunkSize);
    ExpectText(Joined(lines));
  }
  EXPECT_EQ(RecordText(editor(), FirstRecordInMemory(editor())),
            std::string(30000 - 4 * 5120, 'L'));
  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
}

TEST_F(PagingBoundsTest, MakeRoomSpillsAtTheEndOrTheBeginningAsTheCursorStands) {
  struct Case {
    const char* name;
    std::size_t lineCount;
    int cursorLine;
    std::int64_t beforeLength;
    bool afterFileUsed;
  };
  const Case kCases[] = {
      {"cursor at 7000h or less: the end goes", 600, 11, 0, true},
      {"cursor above 7000h: the beginning goes", 600, 501, 5120, false},
      {"below E000h after compacting: nothing goes", 500, 11, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PagingWorld w;
    const std::vector<std::string> lines = Filled(c.lineCount, 98);
    SetLines(w.editor(), lines);
    w.SetCursor(c.cursorLine, kTextStart + 3);
    w.editor().edit.cursorRow = 5;
    w.editor().edit.isCompact = false;
    w.harness().TakeTranscript();
    MakeRoom(w.editor());
    EXPECT_EQ(w.editor().temp.beforeLength, c.beforeLength);
    EXPECT_EQ(w.AfterFileBytes().empty(), !c.afterFileUsed);
    EXPECT_NE(w.harness().TakeTranscript().find("Please wait. . ."), std::string::npos);
    EXPECT_EQ(w.harness().CursorRow(), 5);
    EXPECT_EQ(w.harness().CursorCol(), kTextStart + 3 - 2 - 1);
    w.ExpectText(Joined(lines));
  }
}

}  // namespace
}  // namespace zek::testing
