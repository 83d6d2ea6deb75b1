// The seams between the window and the temporary files: where a spill cuts,
// what the files and the records at the ends hold afterwards, and that
// paging back in gives the same lines.
#include "display/redisplay.h"
#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

struct SeamCase {
  const char* name;
  std::vector<std::string> lines;
  bool atEnd;              // SpillAfter with the cursor on the first line, else
                           // SpillBefore with the cursor on the last
  std::string seamRecord;  // the record at the seam afterwards: the first or the last
  bool seamHasLineEnd;
  char seamByte;  // the before file's last byte, or the after file's first unread byte
};

// Lines of 98 characters take 100 bytes of text stream each; the sizes below
// put the 5120th byte where each case says.
const SeamCase kSeamCases[] = {
    {"before: cut inside a line", Filled(60, 98), false, std::string(78, 'z'), true, 'z'},
    {"before: cut between line end mark and record end", Filled(12, 567), false, "", false, '\x85'},
    {"before: cut right after a record end", Filled(50, 126), false, std::string(126, 'o'), true,
     '\x01'},
    {"before: cut right before a line end mark", Filled(30, 195), false, "", true, 'z'},
    {"after: cut inside a line", Filled(60, 98) + std::vector<std::string>{std::string(40, '#')},
     true, std::string(21, 'j'), false, 'j'},
    {"after: cut between line end mark and record end",
     Filled(60, 98) + std::vector<std::string>{std::string(18, '#')}, true, std::string(98, 'i'),
     true, '\x01'},
    {"after: cut right after a record end",
     Filled(60, 98) + std::vector<std::string>{std::string(19, '#')}, true, std::string(98, 'i'),
     true, 'j'},
    {"after: text ending with a line break", Filled(60, 98) + std::vector<std::string>{""}, true,
     std::string(81, 'i'), false, 'i'},
};

class SeamTest : public PagingTest {};

TEST_F(SeamTest, SpillCutsWhereTheChunkEndsAndPagingInJoinsAgain) {
  for (const SeamCase& c : kSeamCases) {
    SCOPED_TRACE(c.name);
    SetLines(editor(), c.lines);
    SetCursor(c.atEnd ? 1 : static_cast<int>(c.lines.size()));
    const std::string cursorText = RecordText(editor(), editor().edit.curLine);

    const std::size_t spilled = c.atEnd ? SpillAfter(editor()) : SpillBefore(editor());
    EXPECT_EQ(spilled, kChunkSize);
    ExpectText(Joined(c.lines));
    EXPECT_EQ(RecordText(editor(), editor().edit.curLine), cursorText);

    if (c.atEnd) {
      const Offset last = LastRecordInMemory(editor());
      EXPECT_EQ(text().nextLink(last), kNextPagedOut);
      EXPECT_EQ(RecordText(editor(), last), c.seamRecord);
      EXPECT_EQ(text().hasLineEndMark(last), c.seamHasLineEnd);
      const std::string after = AfterFileBytes();
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after.front(), c.seamByte);
      // The chunk ended with the text's end mark; the rebuild adds its own.
      EXPECT_TRUE(after.ends_with("\x1a\x1a"));
      EXPECT_EQ(after.size(), kChunkSize + 1);
    } else {
      const Offset first = FirstRecordInMemory(editor());
      EXPECT_EQ(text().prevLink(first), kPrevPagedOut);
      EXPECT_EQ(RecordText(editor(), first), c.seamRecord);
      EXPECT_EQ(text().hasLineEndMark(first), c.seamHasLineEnd);
      const std::string before = BeforeFileBytes();
      ASSERT_EQ(before.size(), kChunkSize);
      EXPECT_EQ(before.back(), c.seamByte);
    }

    PageEverythingIn();
    EXPECT_EQ(testing::Lines(editor()), c.lines);
    EXPECT_EQ(text().prevLink(FirstRecordInMemory(editor())), kNoPrev);
    EXPECT_EQ(text().nextLink(LastRecordInMemory(editor())), kNoNext);
    EXPECT_EQ(editor().temp.beforeLength, 0);
    EXPECT_EQ(RecordText(editor(), editor().edit.curLine), cursorText);
    EXPECT_EQ(CheckChain(editor()), std::nullopt);
  }
}

// Where a chunk's edge falls inside a character of several stored bytes, the
// seam goes to the character's nearest side: the record at the seam begins or
// ends with the whole character, and its bytes stay together in memory or in
// the file. Lines of 98 characters take 100 bytes of text stream each.
enum class SeamSite { kSpillBefore, kSpillAfter, kPageInBefore, kPageInAfter };

struct CharacterSeamCase {
  const char* name;
  SeamSite site;
  std::string character;  // stored bytes, put into the cut line at `at`
  std::size_t at;
  std::size_t seamAt;  // where in the cut line the seam runs afterwards
};

const std::string kCjk = "\xE4\xB8\xAD";
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kEscaped =
    "\xFE"
    "A";
const std::string kCyrillicKha = "\xD1\xC1";  // D1h 85h, its 85h stored as C1h

const CharacterSeamCase kCharacterSeams[] = {
    // The 5120th byte is byte 20 of line 51 (from 0).
    {"spill before: into a CJK character", SeamSite::kSpillBefore, kCjk, 18, 18},
    {"spill before: into an emoji", SeamSite::kSpillBefore, kEmoji, 17, 17},
    {"spill before: between an escape and its code", SeamSite::kSpillBefore, kEscaped, 19, 19},
    {"spill before: into a 85h stored as C1h", SeamSite::kSpillBefore, kCyrillicKha, 19, 19},
    {"spill before: before a character", SeamSite::kSpillBefore, kCjk, 20, 20},
    // The chunk from the end keeps 21 bytes of line 9.
    {"spill after: into a CJK character", SeamSite::kSpillAfter, kCjk, 20, 23},
    {"spill after: between an escape and its code", SeamSite::kSpillAfter, kEscaped, 20, 22},
    // The before file's last 5120 bytes begin at byte 80 of its line 8.
    {"page-in before: into a CJK character", SeamSite::kPageInBefore, kCjk, 79, 82},
    {"page-in before: between an escape and its code", SeamSite::kPageInBefore, kEscaped, 79, 81},
    // The after file's first 5120 bytes end after byte 19 of its line 51.
    {"page-in after: into a CJK character", SeamSite::kPageInAfter, kCjk, 18, 18},
    {"page-in after: between an escape and its code", SeamSite::kPageInAfter, kEscaped, 19, 19},
};

TEST_F(SeamTest, NoSeamCutsACharacterOfSeveralBytes) {
  for (const CharacterSeamCase& c : kCharacterSeams) {
    SCOPED_TRACE(c.name);
    PagingWorld world;
    std::vector<std::string> lines = Filled(300, 98);
    const std::size_t cut = c.site == SeamSite::kSpillBefore    ? 51
                            : c.site == SeamSite::kSpillAfter   ? 9
                            : c.site == SeamSite::kPageInBefore ? 8
                                                                : 151;
    lines[cut].replace(c.at, c.character.size(), c.character);
    const std::string& cutLine = lines[cut];
    Offset seamRecord = kNoRecord;
    switch (c.site) {
      case SeamSite::kSpillBefore:
        lines.resize(60);
        SetLines(world.editor(), lines);
        world.SetCursor(60);
        ASSERT_GT(SpillBefore(world.editor()), 0u);
        seamRecord = FirstRecordInMemory(world.editor());
        break;
      case SeamSite::kSpillAfter:
        lines.resize(60);
        lines.push_back(std::string(40, '#'));
        SetLines(world.editor(), lines);
        world.SetCursor(1);
        ASSERT_GT(SpillAfter(world.editor()), 0u);
        seamRecord = LastRecordInMemory(world.editor());
        break;
      case SeamSite::kPageInBefore:
        lines.resize(80);
        world.LoadBehind(lines, 60);
        ASSERT_TRUE(PageInBefore(world.editor()));
        seamRecord = FirstRecordInMemory(world.editor());
        break;
      case SeamSite::kPageInAfter:
        world.LoadSplit(lines, 100);
        ASSERT_TRUE(PageInAfter(world.editor()));
        seamRecord = LastRecordInMemory(world.editor());
        break;
    }
    const bool before = c.site == SeamSite::kSpillBefore || c.site == SeamSite::kPageInBefore;
    EXPECT_EQ(RecordText(world.editor(), seamRecord),
              before ? cutLine.substr(c.seamAt) : cutLine.substr(0, c.seamAt));
    if (c.site == SeamSite::kSpillBefore) {
      // On the top row the part in memory shows as a line of those
      // characters does.
      Editor& e = world.editor();
      e.edit.curLine = seamRecord;
      e.edit.curCol = kTextStart;
      e.edit.cursorRow = 1;
      Redisplay(e, e);
      Harness whole;
      whole.Start();
      ShowText(whole.editor(), {cutLine.substr(c.seamAt)});
      EXPECT_EQ(world.harness().Row(1), whole.Row(1));
    }
    world.ExpectText(Joined(lines));
    world.ExpectCountsMatchFiles();
    world.PageEverythingIn();
    EXPECT_EQ(testing::Lines(world.editor()), lines);
  }
}

TEST_F(SeamTest, TwoSpillsAtTheEndOfAFreshLoadSwapTheRolesTwice) {
  const std::vector<std::string> lines = Filled(400, 98);
  LoadSplit(lines, 300);
  const std::string unread = AfterFileBytes();
  ASSERT_EQ(editor().temp.after, 1);

  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  EXPECT_EQ(editor().temp.after, 2);
  ExpectText(Joined(lines));
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  EXPECT_EQ(editor().temp.after, 1);
  ExpectText(Joined(lines));

  // The second chunk, the first, the old unread text and an end mark per rebuild.
  const std::string after = AfterFileBytes();
  EXPECT_EQ(after.size(), 2 * kChunkSize + unread.size() + 2);
  EXPECT_EQ(after.substr(2 * kChunkSize, unread.size()), unread);
  EXPECT_TRUE(after.ends_with("\x1a\x1a\x1a"));
  EXPECT_EQ(FileBytes(editor(), editor().temp.spare()), "");
  EXPECT_EQ(editor().temp.afterPosition, 0);

  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
}

// The first spill leaves a lone record end at the front of the after file;
// the second must not write the line's record end again in front of it.
TEST_F(SeamTest, ASecondSpillAfterACutBetweenLineEndMarkAndRecordEndWritesOneRecordEnd) {
  const std::vector<std::string> lines =
      Filled(120, 98) + std::vector<std::string>{std::string(18, '#')};
  SetLines(editor(), lines);
  SetCursor(1);
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  ASSERT_TRUE(UnreadStartsWithRecordEnd(editor()));
  EXPECT_EQ(SpillableAfter(editor()), kChunkSize);
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  ExpectText(Joined(lines));
  const std::string after = AfterFileBytes();
  EXPECT_EQ(after.find("\x85\x01\x01"), std::string::npos);
  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
}

TEST_F(SeamTest, ASpillAfterAPageInWritesBeforeTheReadPositionWithoutCopying) {
  const std::vector<std::string> lines = Filled(450, 98);
  LoadSplit(lines, 300);
  ASSERT_TRUE(PageInAfter(editor()));
  const std::int64_t position = editor().temp.afterPosition;
  ASSERT_GE(position, static_cast<std::int64_t>(kChunkSize));
  const std::size_t length = AfterFileBytes().size();

  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  EXPECT_EQ(editor().temp.after, 1);
  EXPECT_EQ(editor().temp.afterPosition, position - static_cast<std::int64_t>(kChunkSize));
  EXPECT_EQ(AfterFileBytes().size(), length);
  EXPECT_EQ(FileBytes(editor(), editor().temp.spare()), "");
  ExpectText(Joined(lines));

  // Not enough bytes brought in for a second chunk: rebuilt as usual.
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  EXPECT_EQ(editor().temp.after, 2);
  ExpectText(Joined(lines));
  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
}

TEST_F(SeamTest, PagingInTheLastChunkOfTheBeforeFileGivesNoPrev) {
  const std::vector<std::string> lines = Filled(300, 40);
  LoadBehind(lines, 200);  // 8400 bytes: a whole chunk and a part
  ASSERT_TRUE(PageInBefore(editor()));
  EXPECT_EQ(editor().temp.beforeLength, 8400 - static_cast<std::int64_t>(kChunkSize));
  EXPECT_EQ(text().prevLink(FirstRecordInMemory(editor())), kPrevPagedOut);
  ExpectText(Joined(lines));
  ASSERT_TRUE(PageInBefore(editor()));
  EXPECT_EQ(editor().temp.beforeLength, 0);
  EXPECT_EQ(BeforeFileBytes(), "");
  EXPECT_EQ(text().prevLink(FirstRecordInMemory(editor())), kNoPrev);
  EXPECT_EQ(testing::Lines(editor()), lines);
}

TEST_F(SeamTest, AnEmptyLastLineSurvivesASpillAndAPageIn) {
  const std::vector<std::string> lines = Filled(150, 98) + std::vector<std::string>{""};
  SetLines(editor(), lines);
  SetCursor(1);
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  ExpectText(Joined(lines));
  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
  const Offset last = LastRecordInMemory(editor());
  EXPECT_EQ(RecordText(editor(), last), "");
  EXPECT_FALSE(text().hasLineEndMark(last));
}

TEST_F(SeamTest, PagingInThroughALoneRecordEndBringsNoExtraLine) {
  // The cut of case "after: cut between line end mark and record end", then
  // the window refilled line by line.
  const std::vector<std::string> lines =
      Filled(60, 98) + std::vector<std::string>{std::string(18, '#')};
  SetLines(editor(), lines);
  SetCursor(1);
  ASSERT_EQ(SpillAfter(editor()), kChunkSize);
  ASSERT_EQ(AfterFileBytes().front(), '\x01');
  const std::size_t records = RecordCount(editor());
  ASSERT_TRUE(PageInAfter(editor()));
  EXPECT_EQ(RecordCount(editor()), records + 52);
  EXPECT_EQ(testing::Lines(editor()), lines);
}

// The cursor on the first record, which holds the rest of a line cut by a
// spill: after the page-in it stands on the same character of the whole line.
TEST_F(SeamTest, TheCursorAndABlockMarkStayOnTheirCharactersWhenTheCutLineJoins) {
  const std::vector<std::string> lines = Filled(60, 98);
  SetLines(editor(), lines);
  // Every character of line 51 different, to see where the cursor lands.
  std::vector<std::string> distinct = lines;
  for (std::size_t k = 0; k < 98; ++k) {
    distinct[51][k] = static_cast<char>('0' + k % 64);
    editor().text.setByte(static_cast<Offset>(RecordOfLine(editor(), 52) + kTextStart + k),
                          static_cast<std::uint8_t>(distinct[51][k]));
  }
  const std::string line51 = RecordText(editor(), RecordOfLine(editor(), 52));
  SetCursor(60);
  ASSERT_EQ(SpillBefore(editor()), kChunkSize);  // line 51 cut after 20 characters
  const Offset first = FirstRecordInMemory(editor());
  ASSERT_EQ(RecordText(editor(), first), line51.substr(20));

  editor().edit.curLine = first;
  editor().edit.curCol = kTextStart + 5;  // on line51[25]
  editor().block.blockBeginLine = first;
  editor().block.blockBeginCol = kTextStart + 7;  // on line51[27]
  editor().block.blockBegun = true;
  editor().block.blockEndLine = first;
  editor().block.blockEndCol = static_cast<Offset>(kTextStart + 78);  // the line end
  editor().block.blockEnded = true;

  ASSERT_TRUE(PageInBefore(editor()));
  const EditState& e = editor().edit;
  EXPECT_EQ(RecordText(editor(), e.curLine), line51);
  EXPECT_EQ(e.curCol, kTextStart + 25);
  EXPECT_EQ(editor().block.blockBeginLine, e.curLine);
  EXPECT_EQ(editor().block.blockBeginCol, kTextStart + 27);
  EXPECT_EQ(editor().block.blockEndLine, e.curLine);
  EXPECT_EQ(editor().block.blockEndCol, kTextStart + 98);
  ExpectText(Joined(distinct));
}

TEST_F(SeamTest, ACursorOnTheRecordEndOfACutLineEndLandsOnThatLineEnd) {
  const std::vector<std::string> lines = Filled(12, 567);
  SetLines(editor(), lines);
  SetCursor(12);
  ASSERT_EQ(SpillBefore(editor()), kChunkSize);
  SetCursor(1);  // the record holding only the record end of line 8
  ASSERT_TRUE(PageInBefore(editor()));
  EXPECT_EQ(RecordText(editor(), editor().edit.curLine), lines[8]);
  EXPECT_EQ(editor().edit.curCol, kTextStart + 567);
  ExpectText(Joined(lines));
}

// The record holding only the record end of a cut line end may become the
// last in memory too; the text after it then starts a line of its own.
TEST_F(SeamTest, ALoneRecordEndFirstAndLastInMemoryIsFollowedByANewLine) {
  const std::vector<std::string> lines = Filled(12, 567);
  SetLines(editor(), lines);
  SetCursor(12);
  ASSERT_EQ(SpillBefore(editor()), kChunkSize);
  SetCursor(1);
  ASSERT_GT(SpillAfter(editor()), 0u);
  ASSERT_EQ(RecordCount(editor()), 1u);
  ASSERT_EQ(RecordText(editor(), editor().edit.curLine), "");
  ExpectText(Joined(lines));

  ASSERT_TRUE(PageInAfter(editor()));
  ExpectText(Joined(lines));
  EXPECT_EQ(RecordText(editor(), RecordOfLine(editor(), 2)), lines[9]);
  PageEverythingIn();
  EXPECT_EQ(testing::Lines(editor()), lines);
}

class BlockSpillTest : public PagingTest {
 protected:
  // From the first character of one line to the line end of the other.
  void Mark(int beginLine, int endLine) {
    const int endLength = editor().text.textLength(RecordOfLine(editor(), endLine));
    SetBlock(editor(), beginLine, 1, endLine, endLength + 1);
  }
  int Warnings() {
    const std::string sent = harness().TakeTranscript();
    int count = 0;
    for (std::size_t at = sent.find("un-defined"); at != std::string::npos;
         at = sent.find("un-defined", at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(BlockSpillTest, ABlockLineSpilledIsWarnedOnceAndTheBlockUndefined) {
  struct Case {
    const char* name;
    bool atEnd;
    int beginLine, endLine;
  };
  const Case kCases[] = {
      {"begin and end in the chunk at the beginning", false, 3, 31},
      {"the begin mark in the cut record at the beginning", false, 52, 56},
      {"end on the last line, spilled at the end", true, 6, 60},
      {"a one-line block in the cut record at the end", true, 9, 9},
  };
  const std::vector<std::string> lines = Filled(60, 98);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLines(editor(), lines);
    SetCursor(c.atEnd ? 1 : 60);
    editor().temp.beforeLength = 0;
    Mark(c.beginLine, c.endLine);
    harness().TakeTranscript();
    harness().Key("SPACE");
    const std::size_t spilled = c.atEnd ? SpillAfter(editor()) : SpillBefore(editor());
    EXPECT_EQ(spilled, kChunkSize);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(harness().keys().empty());
    const BlockMarks& b = editor().block;
    EXPECT_EQ(b.blockBeginLine, kNoMark);
    EXPECT_EQ(b.blockEndLine, kNoMark);
    EXPECT_FALSE(b.blockBegun || b.blockEnded || b.reverseOn);
    ExpectText(Joined(lines));
    PageEverythingIn();
    EXPECT_EQ(testing::Lines(editor()), lines);
    EXPECT_EQ(Warnings(), 0);
  }
}

TEST_F(BlockSpillTest, ABlockOutsideTheChunkStaysOnItsLines) {
  const std::vector<std::string> lines = Filled(60, 98);
  SetLines(editor(), lines);
  SetCursor(60);
  Mark(53, 56);  // line 52 is the last one touched
  harness().TakeTranscript();
  ASSERT_EQ(SpillBefore(editor()), kChunkSize);
  EXPECT_EQ(Warnings(), 0);
  const BlockMarks& b = editor().block;
  EXPECT_TRUE(b.blockBegun && b.blockEnded);
  EXPECT_EQ(b.blockBeginLine, RecordOfLine(editor(), 2));
  EXPECT_EQ(b.blockEndLine, RecordOfLine(editor(), 5));
  ExpectText(Joined(lines));

  PageEverythingIn();
  EXPECT_EQ(b.blockBeginLine, RecordOfLine(editor(), 53));
  EXPECT_EQ(b.blockEndLine, RecordOfLine(editor(), 56));
  EXPECT_EQ(b.blockEndCol, kTextStart + 98);
}

}  // namespace
}  // namespace zek::testing
