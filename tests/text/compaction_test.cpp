// CompactText: records scattered through the segment, with stale bytes in
// the gaps, come out in file order from offset 0 with the cursor and the
// marks on the same lines.
#include <cstring>

#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

// Lays out three linked records by hand in the text segment, runs CompactText, and compares the
// result byte by byte along with the cursor, the marks and the top of the buffer. PutRecord writes
// a record's two links and its body, and Scatter uses it to restore the same untidy start. Scatter
// has to run before the marks are set, because they name offsets in its layout.
class CompactionTest : public PagingTest {
 protected:
  void PutRecord(Offset at, Offset prev, Offset next, const std::string& body) {
    TextSegment& t = editor().text;
    t.setPrevLink(at, prev);
    t.setNextLink(at, next);
    for (std::size_t i = 0; i < body.size(); ++i) {
      t.setByte(static_cast<Offset>(at + kTextStart + i), static_cast<std::uint8_t>(body[i]));
    }
  }

  // Three lines out of order, stale bytes between them: A at 40, B at 10, C at 25.
  void Scatter() {
    TextSegment& t = editor().text;
    t.Clear();
    // The fill covers offsets 0 to 46, just up to bufTop; the records then overwrite parts of it.
    std::memset(t.data(), 'Z', 47);
    PutRecord(40, kPrevPagedOut, 10, "a\x85\x01");
    PutRecord(10, 40, 25, "bb\x85\x01");
    PutRecord(25, 10, kNextPagedOut, "ccc\x01");
    EditState& e = editor().edit;
    e.bufTop = 47;
    e.curLine = 10;
    e.curCol = 5;
    e.isCompact = false;
  }
};

TEST_F(CompactionTest, RecordsComeOutInFileOrderWithoutGaps) {
  struct Case {
    const char* name;
    Offset beginLine, endLine;  // before
    Offset newBegin, newEnd;    // after
  };
  // Records move from 40 to 0, from 10 to 7 and from 25 to 15, their sizes being 7, 8 and 8 bytes;
  // a mark has to follow its record, and the top becomes 23.
  const Case kCases[] = {
      {"marks on the first and the last line", 40, 25, 0, 15},
      {"both marks on the cursor's line", 10, 10, 7, 7},
      {"no marks", kNoMark, kNoMark, kNoMark, kNoMark},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scatter();
    BlockMarks& b = editor().block;
    b.blockBeginLine = c.beginLine;
    b.blockBeginCol = 4;
    b.blockEndLine = c.endLine;
    b.blockEndCol = 6;
    b.blockBegun = b.blockEnded = c.beginLine != kNoMark;

    CompactText(editor());
    const EditState& e = editor().edit;
    const TextSegment& t = text();
    EXPECT_TRUE(e.isCompact);
    EXPECT_EQ(e.curLine, 7);
    EXPECT_EQ(e.curCol, 5);
    EXPECT_EQ(e.bufTop, 23);
    EXPECT_EQ(b.blockBeginLine, c.newBegin);
    EXPECT_EQ(b.blockEndLine, c.newEnd);
    EXPECT_EQ(b.blockBeginCol, 4);
    EXPECT_EQ(b.blockEndCol, 6);
    // Links are stored low byte first. The outer links keep their paged-out values, FFFEh and 1,
    // while the inner ones take the new offsets.
    const std::uint8_t expected[] = {0xFE, 0xFF, 7, 0, 'a', 0x85, 1, 0,   0,   15,  0, 'b',
                                     'b',  0x85, 1, 7, 0,   1,    0, 'c', 'c', 'c', 1};
    EXPECT_EQ(std::memcmp(t.data(), expected, sizeof expected), 0);
    EXPECT_TRUE(std::all_of(t.data() + 23, t.data() + TextSegment::kSize,
                            [](std::uint8_t x) { return x == 0; }));
    EXPECT_EQ(CheckChain(editor()), std::nullopt);
  }
}

TEST_F(CompactionTest, NothingHappensWhileTheRecordsAreCompact) {
  Scatter();
  // The records are still scattered, so only this flag can make CompactText leave them alone.
  editor().edit.isCompact = true;
  std::vector<std::uint8_t> kept(text().data(), text().data() + TextSegment::kSize);
  CompactText(editor());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), text().data()));
  EXPECT_EQ(editor().edit.curLine, 10);
  EXPECT_EQ(editor().edit.bufTop, 47);
}

}  // namespace
}  // namespace zek::testing
