// The jumps on texts far larger than the window: the top, the bottom and a
// numbered line, reached by moving text in bulk, end where the walk line by
// line ends (the walk is the same editor with its line counts lost): the
// same line and number, cursor, view and screen, the same text in the three
// places, the block warning once. The counts stay those of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "text/bulk_move.h"
#include "text/line_counts.h"
#include "text/paging_fixture.h"
#include "text/paging_support.h"

namespace zek::testing {
namespace {

// Lines of mixed lengths, numbered so that a line tells where it stands;
// some long enough to span chunks, some empty.
std::vector<std::string> MixedLines(std::uint32_t seed, std::size_t bytes) {
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  std::size_t total = 0;
  while (total < bytes) {
    const int kind = static_cast<int>(rng() % 20);
    std::string line;
    if (kind == 0) {
      line = "";
    } else if (kind == 1) {
      line = std::string(300 + rng() % 7000, static_cast<char>('a' + rng() % 26));
    } else {
      line = "line " + std::to_string(lines.size() + 1) + std::string(rng() % 40, '.');
    }
    total += line.size() + 2;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

// Two editors on the same file: one jumps as the program does, the other
// walks (its counts lost).
class JumpPair {
 public:
  explicit JumpPair(const std::string& file) {
    bulk_.WriteFile("F.TXT", file);
    walk_.WriteFile("F.TXT", file);
    bulk_.Start("F.TXT");
    walk_.Start("F.TXT");
    ForgetLineCounts(walk_.editor());
  }

  void Keys(const std::vector<std::string>& keys) {
    for (Harness* h : {&bulk_, &walk_}) {
      for (const std::string& key : keys) {
        if (key.size() == 1) {
          h->Type(key);
        } else {
          h->Key(key);
        }
      }
      h->Run();
    }
  }
  void GoTo(std::uint64_t line) {
    std::vector<std::string> keys{"RESUME"};
    for (char digit : std::to_string(line)) keys.emplace_back(1, digit);
    keys.emplace_back("RETURN");
    Keys(keys);
  }

  void ExpectSame() {
    const EditState& a = bulk_.editor().edit;
    const EditState& b = walk_.editor().edit;
    EXPECT_EQ(a.lineNumber, b.lineNumber);
    EXPECT_EQ(CursorLine(bulk_.editor()), CursorLine(walk_.editor()));
    EXPECT_EQ(a.curCol, b.curCol);
    EXPECT_EQ(a.cursorRow, b.cursorRow);
    EXPECT_EQ(a.hOffset, b.hOffset);
    EXPECT_EQ(a.wantCol, b.wantCol);
    EXPECT_EQ(bulk_.Screen(), walk_.Screen());
    EXPECT_EQ(bulk_.CursorRow(), walk_.CursorRow());
    EXPECT_EQ(bulk_.CursorCol(), walk_.CursorCol());
    EXPECT_EQ(bulk_.editor().block.blockBegun, walk_.editor().block.blockBegun);
    EXPECT_EQ(bulk_.editor().block.blockEnded, walk_.editor().block.blockEnded);
    EXPECT_EQ(CheckChain(bulk_.editor()), std::nullopt);
    EXPECT_TRUE(bulk_.editor().lines.known);
  }

  // The whole text as the three places hold it, the same in both, and the
  // counts those of the text.
  void ExpectSameText() {
    const WholeText a = ReadWholeText(bulk_.editor(), false);
    const WholeText b = ReadWholeText(walk_.editor(), false);
    EXPECT_EQ(a.problem, "");
    EXPECT_TRUE(a.stream == b.stream) << "the texts differ";
    std::uint64_t ends = 0;
    ASSERT_TRUE(CountedLineEnds(bulk_.editor(), ends));
    EXPECT_EQ(ends,
              static_cast<std::uint64_t>(std::count(a.stream.begin(), a.stream.end(), '\x85')));
    std::uint64_t number = 0;
    ASSERT_TRUE(CountedLineNumber(bulk_.editor(), number));
    EXPECT_EQ(number, bulk_.editor().edit.lineNumber);
  }

  Harness& bulk() { return bulk_; }
  Harness& walk() { return walk_; }

 private:
  Harness bulk_;
  Harness walk_;
};

// The lines whose text stream starts right at, before and after the seams
// of chunks (5120 bytes) and of index blocks, counted from the text's start.
std::vector<std::uint64_t> LinesAtSeams(const std::vector<std::string>& lines, std::size_t seam,
                                        int every) {
  std::vector<std::uint64_t> found;
  std::size_t at = 0;
  std::size_t next = seam * every;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t end = at + lines[i].size() + 2;
    if (end > next) {
      for (std::size_t n : {i, i + 1, i + 2}) {
        if (n >= 1 && n <= lines.size()) found.push_back(n);
      }
      next += seam * every;
    }
    at = end;
  }
  return found;
}

TEST(Jumps, BottomTopAndNumberedLinesEndWhereTheWalkEnds) {
  const std::vector<std::string> lines = MixedLines(7, 1'500'000);
  const std::uint64_t last = lines.size() + 1;  // the empty line after the last line break
  JumpPair pair(FileOf(lines));

  std::vector<std::uint64_t> targets = {1, 2, 3, last, last - 1, last - 5, last / 2, last + 7};
  for (std::uint64_t n : LinesAtSeams(lines, kChunkSize, 37)) targets.push_back(n);
  for (std::uint64_t n : LinesAtSeams(lines, kIndexBlock, 5)) targets.push_back(n);

  pair.Keys({"SHIFT NEXT SCREEN"});
  {
    SCOPED_TRACE("bottom");
    pair.ExpectSame();
    EXPECT_EQ(pair.bulk().editor().edit.lineNumber, last);
  }
  for (std::uint64_t n : targets) {
    SCOPED_TRACE("RESUME " + std::to_string(n));
    pair.GoTo(n);
    pair.ExpectSame();
    const std::uint64_t reached = std::clamp<std::uint64_t>(n, 1, last);
    EXPECT_EQ(pair.bulk().editor().edit.lineNumber, reached);
    if (reached < last) {
      EXPECT_EQ(CursorLine(pair.bulk().editor()), lines[reached - 1]);
    }
  }
  pair.Keys({"SHIFT PREV SCREEN"});
  {
    SCOPED_TRACE("top");
    pair.ExpectSame();
    EXPECT_EQ(pair.bulk().editor().edit.lineNumber, 1);
  }
  pair.ExpectSameText();
}

TEST(Jumps, AFarJumpMovesTextInBulkAndShowsTheBusyMessageOnce) {
  const std::vector<std::string> lines = MixedLines(11, 1'000'000);
  Harness h;
  h.WriteFile("F.TXT", FileOf(lines));
  h.Start("F.TXT");
  EXPECT_TRUE(LineIsFar(h.editor(), kLastLine));
  EXPECT_FALSE(LineIsFar(h.editor(), 30));
  const std::size_t sent = h.hostBytes().size();
  h.Key("SHIFT NEXT SCREEN").Run();
  const std::string bytes = h.hostBytes().substr(sent);
  std::size_t shown = 0;
  for (std::size_t at = bytes.find("Please wait"); at != std::string::npos;
       at = bytes.find("Please wait", at + 1)) {
    ++shown;
  }
  EXPECT_EQ(shown, 1u);
  EXPECT_EQ(h.editor().edit.lineNumber, lines.size() + 1);
  EXPECT_TRUE(LineIsFar(h.editor(), 1));
}

// A block in memory cannot stay defined when every line in memory leaves:
// the warning shows once, as the walk's spills show it, and the block goes.
TEST(Jumps, AFarJumpUndefinesABlockWithOneWarning) {
  const std::vector<std::string> lines = MixedLines(3, 800'000);
  JumpPair pair(FileOf(lines));
  pair.Keys({"DOWN", "DOWN", "SELECT", "DOWN", "DOWN", "CTRL SELECT"});
  pair.Keys({"SHIFT NEXT SCREEN", "SPACE"});
  pair.ExpectSame();
  EXPECT_FALSE(pair.bulk().editor().block.blockBegun);
  pair.Keys({"SHIFT PREV SCREEN"});
  pair.ExpectSame();
  pair.ExpectSameText();
}

// Random jumps, moves and edits on both editors: after every key they
// agree, and the counts are those of the files.
TEST(Jumps, RandomJumpsAndEditsAgreeWithTheWalk) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<std::string> lines = MixedLines(seed, 600'000);
    JumpPair pair(FileOf(lines));
    std::mt19937 rng(seed);
    for (int step = 0; step < 40 && !::testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      switch (rng() % 8) {
        case 0: pair.Keys({"SHIFT NEXT SCREEN"}); break;
        case 1: pair.Keys({"SHIFT PREV SCREEN"}); break;
        case 2: pair.GoTo(rng() % (lines.size() + 40)); break;
        case 3: pair.Keys({"NEXT SCREEN", "DOWN"}); break;
        case 4: pair.Keys({"x", "y"}); break;
        case 5: pair.Keys({"RETURN"}); break;
        case 6: pair.Keys({"CTRL UP", "UP"}); break;
        default: pair.GoTo(pair.bulk().editor().edit.lineNumber + rng() % 3000); break;
      }
      pair.ExpectSame();
      // The whole text is read with the line closed (typing leaves it open).
      if (!pair.bulk().editor().edit.lineOpen) pair.ExpectSameText();
      PagingWorld::ExpectIndexMatches(
          pair.bulk().editor().lines.before,
          FileBytes(pair.bulk().editor(), pair.bulk().editor().temp.before())
              .substr(0, pair.bulk().editor().temp.beforeLength),
          "before file");
    }
    pair.Keys({"SHIFT PREV SCREEN"});
    pair.ExpectSame();
    pair.ExpectSameText();
  }
}

// Past line 65535 the numbers are true: on the status row, with more than
// six digits moving the column display right, and in RESUME.
TEST(Jumps, LineNumbersPast65535AreTrue) {
  std::string file;
  for (int i = 1; i <= 70'000; ++i) file += "n" + std::to_string(i) + "\r\n";
  Harness h;
  h.WriteFile("F.TXT", file);
  h.Start("F.TXT");
  h.Key("SHIFT NEXT SCREEN").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, 70'001u);
  EXPECT_EQ(h.Row(24).substr(1, 26), "Line: 70001 Column: 1     ");
  h.Key("RESUME").Type("66000").Key("RETURN").Run();
  EXPECT_EQ(CursorLine(h.editor()), "n66000");
  EXPECT_EQ(h.Row(24).substr(1, 26), "Line: 66000 Column: 1     ");
  h.Key("RESUME").Type("123456").Key("RETURN").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, 70'001u);
  h.Key("RESUME").Type("65536").Key("RETURN").Run();
  EXPECT_EQ(CursorLine(h.editor()), "n65536");
}

TEST(Jumps, ANumberOfSevenDigitsWidensTheLineDisplayAndTheColumnMoves) {
  // The number keeps a blank after it, so "Column:" moves two cells right.
  // 1,100,000 empty lines: line numbers of seven digits.
  std::string file(2'200'000, '\n');
  for (std::size_t i = 0; i < file.size(); i += 2) file[i] = '\r';
  Harness h;
  h.WriteFile("F.TXT", file);
  h.Start("F.TXT");
  h.Key("SHIFT NEXT SCREEN").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, 1'100'001u);
  EXPECT_EQ(h.Row(24).substr(1, 28), "Line: 1100001 Column: 1     ");
  h.Key("SHIFT PREV SCREEN").Run();
  // Back to six cells: the cells the wide display took are blank again.
  EXPECT_EQ(h.Row(24).substr(1, 30), "Line: 1     Column: 1         ");
  h.Key("RESUME").Type("1000000").Key("RETURN").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, 1'000'000u);
  EXPECT_EQ(h.Row(24).substr(1, 28), "Line: 1000000 Column: 1     ");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// Jumps leave the text as it was: saved after them, the file is the one
// loaded, byte for byte.
TEST(Jumps, TheFileSavedAfterJumpsIsTheFileLoaded) {
  const std::vector<std::string> lines = MixedLines(5, 1'200'000);
  const std::string file = FileOf(lines) + "an unended last line";
  Harness h;
  h.WriteFile("F.TXT", file);
  h.Start("F.TXT");
  h.Key("SHIFT NEXT SCREEN").Key("SHIFT PREV SCREEN").Run();
  h.Key("RESUME").Type(std::to_string(lines.size() / 2)).Key("RETURN").Run();
  EXPECT_EQ(h.editor().edit.lineNumber, lines.size() / 2);
  h.Key("SHIFT NEXT SCREEN").Key("RESUME").Type("7").Key("RETURN").Run();
  h.Key("EXIT").Run();
  EXPECT_TRUE(h.ReadFile("F.TXT") == file) << "the saved file differs";
}

}  // namespace
}  // namespace zek::testing
