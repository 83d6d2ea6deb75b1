// Record positions that survive moves of the records: the relocation writes
// every position at once, columns stay on their characters, positions on
// records that leave memory name no record; and the swap segment and the
// moves of text refuse to run inside themselves.
#include "text/positions.h"

#include <gtest/gtest.h>

#include "text/paging.h"
#include "text/paging_fixture.h"
#include "text/text_store.h"

namespace zek::testing {
namespace {

TEST(RelocationTest, EveryPositionMovesAtOnce) {
  TextSegment text;
  PositionRegistry registry;
  Offset a = 10, b = 20, c = 30, aCol = 5, elsewhere = kColumnElsewhere;
  registry.Add(a, &aCol);
  registry.Add(b, &elsewhere);
  registry.Add(c, nullptr);
  Relocation relocation(registry);
  // 10 and 20 swap places: a position moved to 20 is not the record that
  // lay at 20 before.
  relocation.Moved(10, 20);
  relocation.Moved(20, 10);
  relocation.Gone(30);
  relocation.Commit(text);
  EXPECT_EQ(a, 20);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, kNoRecord);
  EXPECT_EQ(aCol, 5) << "a move without a shift leaves the column alone";
  EXPECT_EQ(elsewhere, kColumnElsewhere);
}

TEST(RelocationTest, ColumnsFollowTheShiftInsideTheLine) {
  TextSegment text;
  // A record at 0 with the text "abcdef" and its end.
  const char body[] = "abcdef\x85\x01";
  for (int i = 0; body[i] != 0; ++i) text.setByte(static_cast<Offset>(kTextStart + i), body[i]);
  struct Case {
    const char* name;
    std::ptrdiff_t shift;
    Offset before, after;
  };
  const Case kCases[] = {
      {"joined behind three bytes", 3, 5, 8},
      {"pushed past the line end", 5, 8, 10},  // lineEnd of "abcdef" is 10
      {"cut off in front", -4, 6, kTextStart},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    PositionRegistry registry;
    Offset line = 40, col = k.before;
    registry.Add(line, &col);
    Relocation relocation(registry);
    relocation.Moved(40, 0, k.shift);
    relocation.Commit(text);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(col, k.after);
  }
}

class SurvivingPositions : public PagingTest {};

TEST_F(SurvivingPositions, ATrackedPositionFollowsCompactionAndPageIns) {
  const auto lines = Filled(40, 300);
  LoadBehind(lines, 20);
  SetCursor(11, 7);
  const Offset far = RecordOfLine(editor(), 16);
  TrackedPosition tracked(editor(), far, 9);
  RecordsChanged(editor());
  CompactText(editor());
  ASSERT_TRUE(PageInBefore(editor()));
  ASSERT_TRUE(tracked.inMemory());
  EXPECT_EQ(RecordText(editor(), tracked.line()), lines[20 + 15]);
  EXPECT_EQ(tracked.column(), 9);
  EXPECT_EQ(RecordText(editor(), editor().edit.curLine), lines[20 + 10]);
  EXPECT_EQ(editor().edit.curCol, 7);
}

TEST_F(SurvivingPositions, APositionOnASpilledRecordNamesNoRecord) {
  const auto lines = Filled(60, 300);
  SetLines(editor(), lines);
  SetCursor(51);
  TrackedPosition first(editor(), RecordOfLine(editor(), 1));
  TrackedPosition kept(editor(), RecordOfLine(editor(), 46));
  ASSERT_GT(SpillBefore(editor()), 0u);
  EXPECT_FALSE(first.inMemory());
  ASSERT_TRUE(kept.inMemory());
  EXPECT_EQ(RecordText(editor(), kept.line()), lines[45]);
}

TEST(SwapLeaseDeathTest, ASecondLeaseWhileOneIsOutAborts) {
  FailingFileService files;
  TextStore store(files);
  EXPECT_DEATH(
      {
        SwapLease first(store);
        SwapLease second(store);
      },
      "swap segment is in use");
}

TEST(SwapLeaseTest, LeasesOneAfterAnotherAreFine) {
  FailingFileService files;
  TextStore store(files);
  { SwapLease first(store); }
  SwapLease second(store);
  EXPECT_EQ(second.size(), kSwapSize);
}

TEST_F(SurvivingPositions, APageInInsideAMoveAborts) {
  LoadBehind(Filled(10, 20), 5);
  editor().moving = true;  // as if a page-in or MakeRoom were at work
  EXPECT_DEATH(PageInBefore(editor()), "moved while it was moving");
  editor().moving = false;
}

}  // namespace
}  // namespace zek::testing
