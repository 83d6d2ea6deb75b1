// Inserting at the cursor where the window's last line meets the after file
// in each of its forms: a whole line end in memory, a line end cut between
// its two bytes (the after file begins with the record end), a last line cut
// by the seam, and the text's end with and without a line end mark. The
// whole text is read back from the three places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/insert_file.h"
#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

void Insert(PagingWorld& world, const std::string& bytes) {
  world.harness().WriteFile("IN.TXT", bytes);
  OpenError error = OpenError::kNone;
  const FileHandle file = world.editor().files.OpenRead("IN.TXT", error);
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(InsertFileAtCursor(world.editor(), world.editor(), file), InsertOutcome::kInserted);
  world.editor().files.Close(file);
}

TEST(InsertAtSeams, TheRestOfTheTextFollowsTheInsertedText) {
  struct SeamCase {
    const char* what;
    std::function<void(PagingWorld&)> layOut;
    std::string expected;  // after inserting "x\ny" at line 1, column 2
  };
  const std::vector<std::string> lines = {"first", "second", "third", "fourth"};
  const SeamCase kCases[] = {
      {"the last line in memory ends whole", [&](PagingWorld& w) { w.LoadSplit(lines, 2); },
       "fx\nyirst\nsecond\nthird\nfourth"},
      {"the after file begins with the record end of the last line end",
       [&](PagingWorld& w) {
         w.LoadSplit(lines, 2);
         w.WriteAfterFile("\x01" + StreamOf({"third", "fourth"}));
       },
       "fx\nyirst\nsecond\nthird\nfourth"},
      {"the last line in memory is cut by the seam",
       [&](PagingWorld& w) {
         SetLines(w.editor(), {"first", "sec"});
         w.editor().text.setNextLink(RecordOfLine(w.editor(), 2), kNextPagedOut);
         w.WriteAfterFile("ond\x85\x01" + StreamOf({"third", "fourth"}));
       },
       "fx\nyirst\nsecond\nthird\nfourth"},
      {"the text ends in memory", [&](PagingWorld& w) { SetLines(w.editor(), lines); },
       "fx\nyirst\nsecond\nthird\nfourth"},
      {"the text ends in memory with a line end mark",
       [&](PagingWorld& w) {
         SetLines(w.editor(), {"first", "second", ""});
         // The empty last record goes: the line end mark ends the text.
         const Offset last = LastRecordInMemory(w.editor());
         const Offset kept = w.editor().text.prevLink(last);
         for (Offset i = 0; i < 5; ++i) w.editor().text.setByte(static_cast<Offset>(last + i), 0);
         w.editor().text.setNextLink(kept, kNoNext);
         w.editor().edit.bufTop = last;
       },
       "fx\nyirst\nsecond\n"},
  };
  for (const SeamCase& c : kCases) {
    SCOPED_TRACE(c.what);
    PagingWorld world;
    c.layOut(world);
    world.SetCursor(1, kTextStart + 1);
    Insert(world, "x\ny");
    EXPECT_EQ(world.editor().edit.curCol, kTextStart + 1);
    world.ExpectText(c.expected);
    world.PageEverythingIn();
    world.ExpectText(c.expected);
  }
}

TEST(InsertAtSeams, MarksOnTheLastLinesComeBack) {
  // The block's end on the last line in memory, whose line end the after
  // file completes.
  PagingWorld world;
  world.LoadSplit({"first", "second", "third"}, 2);
  world.WriteAfterFile("\x01" + StreamOf({"third"}));
  SetBlock(world.editor(), 1, 3, 2, 7);
  world.SetCursor(1, kTextStart + 1);
  Insert(world, "x\n");
  const BlockMarks& b = world.editor().block;
  ASSERT_TRUE(b.blockBegun && b.blockEnded);
  EXPECT_EQ(RecordText(world.editor(), b.blockBeginLine), "irst");
  EXPECT_EQ(b.blockBeginCol, kTextStart + 1);
  EXPECT_EQ(RecordText(world.editor(), b.blockEndLine), "second");
  EXPECT_EQ(b.blockEndCol, world.editor().text.lineEnd(b.blockEndLine) - b.blockEndLine);
  world.ExpectText("fx\nirst\nsecond\nthird");
}

}  // namespace
}  // namespace zek::testing
