// The screen's top row when the window's first record is only the end of a
// line, its beginning at the end of the before file: what a redisplay shows
// there, and that the row is drawn again once the line is joined whole.
#include <gtest/gtest.h>

#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

// A long line no stretch of which repeats: numbers counting up.
std::string Counting(std::size_t length) {
  std::string s;
  for (int i = 0; s.size() < length; ++i) s += std::to_string(i) + ' ';
  s.resize(length);
  return s;
}

// Five short lines and the first `cut` bytes of `longLine` in the before
// file; the rest of the long line and `rest` in memory, the cursor on the
// window's second line at row 2, shown by a redisplay.
class SeamRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  void Lay(const std::string& longLine, std::size_t cut, const std::vector<std::string>& rest) {
    Editor& e = h.editor();
    std::string before;
    for (const std::string& line : NumberedLines(5)) before += line + "\x85\x01";
    before += longLine.substr(0, cut);
    FileService& files = e.files;
    files.Seek(e.temp.before(), 0);
    files.Write(e.temp.before(), before.data(), before.size());
    e.temp.beforeLength = static_cast<std::int64_t>(before.size());

    std::vector<std::string> window{longLine.substr(cut)};
    window.insert(window.end(), rest.begin(), rest.end());
    SetLines(e, window);
    e.text.setPrevLink(0, kPrevPagedOut);
    e.edit.curLine = RecordOfLine(e, 2);
    e.edit.lineNumber = 7;
    e.edit.cursorRow = 2;
    Redisplay(e, e);
    PlaceCursor(e, e);
  }

  Harness h;
};

TEST_F(SeamRowsTest, ARedisplayShowsOnlyThePartInMemory) {
  const std::string longLine = Counting(6000);
  Lay(longLine, 3000, NumberedLines(30));
  EXPECT_EQ(h.Row(1), longLine.substr(3000, 80));
  EXPECT_EQ(h.RowTrimmed(2), "line 1");
  ASSERT_TRUE(ScreenLinesInMemory(h.editor()));
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

// A spill does not redraw: the row still shows the line as it was drawn
// before the cut, which the check allows; a part it has not been shown
// with is a fault.
TEST_F(SeamRowsTest, TheRowMayShowTheLineFromAnEarlierCutButNotALaterOne) {
  const std::string longLine = Counting(6000);
  Lay(longLine, 3000, NumberedLines(30));
  struct Case {
    const char* what;
    std::size_t shownFrom;
    bool allowed;
  } const cases[] = {
      {"the whole line, drawn before the spill", 0, true},
      {"an earlier part, drawn between two spills", 1234, true},
      {"the part in memory", 3000, true},
      {"less than the part in memory", 3001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Console& console = h.editor().console;
    console.MoveCursor(1, 1);
    console.PutString("\x1b[2K$");
    console.PutBytes(longLine.substr(c.shownFrom, 80));
    EXPECT_EQ(TextAreaMismatch(h.editor()) == std::nullopt, c.allowed);
  }
}

// Ten lines up from below the part: the first step reaches it, the second
// brings its beginning in and scrolls on, and the row that showed the part
// must show the whole line when the key is done.
TEST_F(SeamRowsTest, APartJoinedOnTheScreenIsDrawnWhole) {
  const std::string longLine = Counting(6000);
  Lay(longLine, 3000, NumberedLines(30));
  h.Key("CTRL UP").Run();
  const Editor& e = h.editor();
  EXPECT_EQ(e.edit.lineNumber, 1);
  EXPECT_EQ(e.text.prevLink(FirstRecordInMemory(e)), kNoPrev);
  EXPECT_EQ(LineAt(e, 6), longLine);
  EXPECT_EQ(h.Row(6), longLine.substr(0, 80));
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
}

// Lines of 3 KB: the window ends inside the line of some row. With the view
// moved far right that row shows the line as the file has it, its rest read
// from the after file, and not only the part in memory, which falls short
// of the view; a row drawn empty there would stay so when its line comes
// in, or scrolls up a row after SHIFT REMOVE.
TEST(SeamRows, TheRowOfTheLineTheWindowEndCutsShowsItsRest) {
  std::vector<std::string> lines;
  std::string file;
  for (int i = 0; i < 40; ++i) {
    lines.push_back(std::to_string(i) + ":" + Counting(3000));
    file += lines.back() + "\r\n";
  }
  Harness h;
  h.Open("wide.txt", file);
  h.Key("SHIFT RIGHT").Run();
  const Editor& e = h.editor();
  const Offset last = LastRecordInMemory(e);
  ASSERT_FALSE(e.text.hasLineEndMark(last)) << "the window ends inside a line";
  int cutRow = 1;
  for (Offset line = FirstRecordInMemory(e); line != last; line = e.text.nextLink(line)) ++cutRow;
  ASSERT_LE(cutRow, 22);
  ASSERT_LT(e.text.textLength(last), e.edit.hOffset) << "the part in memory falls short";
  const std::string& whole = lines[static_cast<std::size_t>(cutRow - 1)];
  EXPECT_EQ(h.RowTrimmed(cutRow), whole.substr(e.edit.hOffset - 1, 80));
}

}  // namespace
}  // namespace zek::testing
