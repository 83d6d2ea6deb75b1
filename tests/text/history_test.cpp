// The history file's records: written in order, read back from either end
// of any record, and a damaged record read as none.
#include "text/history.h"

#include <gtest/gtest.h>

#include "app/editor.h"
#include "harness/harness.h"

namespace zek::testing {
namespace {

TEST(HistoryFile, RecordsReadBackForwardAndBackward) {
  Harness h;
  h.Start();
  Editor& e = h.editor();
  const ViewState before{3, 7, 2, 31, true, true, 2, 4, 5, 9};
  const ViewState after{4, 5, 3, 1, false, false, 0, 0, 0, 0};
  const LineChange change{3, 1, 2, {'a', 0x85}, {'a', 'b', 0x85, 'c', 0x85}};
  ASSERT_TRUE(BeginHistoryStep(e, before));
  ASSERT_TRUE(AppendHistoryChange(e, change));
  ASSERT_TRUE(EndHistoryStep(e, after));
  ASSERT_TRUE(CanUndo(e.history));
  EXPECT_FALSE(CanRedo(e.history));

  auto end = HistoryEntryBefore(e, e.history.done);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, HistoryRecord::kStepEnd);
  EXPECT_EQ(end->view, after);
  auto middle = HistoryEntryBefore(e, end->start);
  ASSERT_TRUE(middle.has_value());
  EXPECT_EQ(middle->change, change);
  auto begin = HistoryEntryBefore(e, middle->start);
  ASSERT_TRUE(begin.has_value());
  EXPECT_EQ(begin->view, before);
  EXPECT_EQ(begin->start, kHistoryHeaderSize);
  // Forward from the start gives the same records.
  auto first = HistoryEntryAt(e, kHistoryHeaderSize);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->stop, middle->start);
  EXPECT_FALSE(HistoryEntryBefore(e, kHistoryHeaderSize).has_value());
  // Not at a record boundary: nothing.
  EXPECT_FALSE(HistoryEntryBefore(e, e.history.done - 1).has_value());
}

TEST(HistoryFile, ADamagedRecordIsNone) {
  Harness h;
  h.Start();
  Editor& e = h.editor();
  ASSERT_TRUE(BeginHistoryStep(e, ViewState{}));
  ASSERT_TRUE(EndHistoryStep(e, ViewState{}));
  // The length at the end of the last record says more than the file holds.
  const std::uint8_t wrong[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  ASSERT_EQ(e.files.Seek(e.history.handle, e.history.done - 4), e.history.done - 4);
  ASSERT_EQ(e.files.Write(e.history.handle, wrong, 4), 4);
  EXPECT_FALSE(HistoryEntryBefore(e, e.history.done).has_value());
}

}  // namespace
}  // namespace zek::testing
