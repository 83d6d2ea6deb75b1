// The line walker: steps across the seams of the window bring the text in
// and go on from the line the walk stood on; the ends of the text stop it.
#include "text/line_walker.h"

#include <gtest/gtest.h>

#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

class LineWalkerTest : public PagingTest {};

TEST_F(LineWalkerTest, WalksForwardThroughTheAfterFileToTheLastLine) {
  const auto lines = Filled(300, 700);  // about 210 KB: many page-ins
  LoadSplit(lines, 40);
  // The walk carries the cursor, so text before it can leave memory.
  LineWalker walk = LineWalker::CarryingCursor(editor());
  std::size_t steps = 0;
  while (walk.Next()) {
    ++steps;
    ASSERT_TRUE(walk.BringWhole()) << "step " << steps;
    ASSERT_EQ(RecordText(editor(), walk.line()), lines[steps]) << "step " << steps;
  }
  EXPECT_TRUE(walk.atTextEnd());
  EXPECT_EQ(steps, lines.size() - 1);
  EXPECT_GT(walk.pageIns(), 0);
  if (auto chain = CheckChain(editor())) FAIL() << *chain;
}

TEST_F(LineWalkerTest, WalksBackThroughTheBeforeFileToTheFirstLine) {
  const auto lines = Filled(120, 700);
  LoadBehind(lines, 100);
  // The walk carries the cursor, so text after it can leave memory.
  LineWalker walk = LineWalker::CarryingCursor(editor());
  std::size_t at = 100;
  while (walk.Prev()) {
    --at;
    ASSERT_TRUE(walk.BringWhole()) << "line " << at;
    ASSERT_EQ(RecordText(editor(), editor().edit.curLine), lines[at]) << "line " << at;
    ASSERT_EQ(editor().edit.curCol, kTextStart);
  }
  EXPECT_TRUE(walk.atTextEnd());
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(editor().temp.beforeLength, 0);
}

TEST_F(LineWalkerTest, AStepInMemoryBringsNothingIn) {
  LoadSplit(Filled(50, 100), 10);
  LineWalker walk(editor(), RecordOfLine(editor(), 10));
  EXPECT_FALSE(walk.NextInMemory());
  EXPECT_FALSE(walk.atTextEnd()) << "the window ends here, not the text";
  EXPECT_EQ(walk.pageIns(), 0);
  EXPECT_TRUE(walk.Next());
  EXPECT_EQ(walk.pageIns(), 1);
}

}  // namespace
}  // namespace zek::testing
