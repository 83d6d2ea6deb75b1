// DO and the keys after it: the prompt and its refusals, the help page, going
// to the block's start, removing the block's lines and copying the block to
// the cursor, each held against a plain model of the lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "blocks/block_view.h"
#include "display/line_view.h"
#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/temp_file_bytes.h"
#include "harness/text_builder.h"
#include "text/line_store.h"
#include "text/paging.h"
#include "text/store_escapes.h"
#include "text/stored_chars.h"

namespace zek::testing {
namespace {

// The editor showing `lines`, the cursor at `at`, the block set directly on
// lines and columns (the end column is the block's last character; one past
// the line's text is its line end).
void Prepare(Harness& h, const std::vector<std::string>& lines, TextCursor at, int beginLine,
             int beginCol, int endLine, int endCol) {
  h.Start();
  ShowText(h.editor(), lines, at);
  SetBlock(h.editor(), beginLine, beginCol, endLine, endCol);
  Redisplay(h.editor(), h.editor());
  PlaceCursor(h.editor(), h.editor());
}

void ExpectWhole(Harness& h, const std::string& name) {
  const Editor& e = h.editor();
  auto chain = CheckChain(e);
  EXPECT_FALSE(chain) << name << ": " << *chain;
  auto marks = MarkViolation(e);
  EXPECT_FALSE(marks) << name << ": " << *marks;
  auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << name << ": " << *screen;
  EXPECT_EQ(LineNumberFromChain(e), e.edit.lineNumber) << name;
  EXPECT_EQ(h.CursorRow(), e.edit.cursorRow) << name;
  EXPECT_EQ(h.CursorCol(), e.edit.curCol - 2 - e.edit.hOffset) << name;
  EXPECT_EQ(ReverseCells(h), ExpectedReverseCells(e)) << name;
}

bool Prompting(const Harness& h) { return h.RowTrimmed(24).find("Do what?") != std::string::npos; }

TEST(DoCommand, WithoutABlockOnlyBeeps) {
  for (std::vector<std::string_view> marks :
       {std::vector<std::string_view>{}, {"SELECT"}, {"CTRL SELECT"}, {"SELECT", "SHIFT SELECT"}}) {
    Harness h;
    h.Start();
    ShowText(h.editor(), NumberedLines(5));
    h.Keys(marks).Run();
    h.TakeTranscript();
    bool prompted = false;
    h.Key("DO").Checkpoint([&](Harness& at) { prompted = Prompting(at); }).Run();
    EXPECT_FALSE(prompted);
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  }
}

struct AfterDoCase {
  const char* key;
  bool beeps;
  bool toBlockStart;
};

// A key after DO either chooses an operation or cancels with a beep; either
// way the prompt goes.
const AfterDoCase kAfterDo[] = {
    {"a", true, false},       {"RETURN", true, false},      {"CTRL PF1", true, false},
    {"F4", true, false},      {"NEXT SCREEN", true, false}, {"SELECT", true, false},
    {"FIND", false, true},    {"SHIFT FIND", false, true},  {"CTRL FIND", false, true},
    {"CTRL DO", true, false}, {"DO", true, false},
};

TEST(DoCommand, TheKeyAfterDoChoosesOrCancels) {
  for (const AfterDoCase& c : kAfterDo) {
    Harness h;
    Prepare(h, NumberedLines(30), {20, 4, 12}, 3, 1, 4, 7);
    const std::vector<std::string> before = Lines(h.editor());
    bool prompted = false;
    h.TakeTranscript();
    h.Key("DO").Checkpoint([&](Harness& at) { prompted = Prompting(at); }).Key(c.key).Run();
    EXPECT_TRUE(prompted) << c.key;
    EXPECT_FALSE(Prompting(h)) << c.key;
    EXPECT_EQ(Bells(h.TakeTranscript()), c.beeps ? 1 : 0) << c.key;
    EXPECT_EQ(Lines(h.editor()), before) << c.key;
    EXPECT_EQ(h.editor().edit.lineNumber, c.toBlockStart ? 3u : 20u) << c.key;
    ExpectWhole(h, c.key);
  }
}

TEST(DoCommand, HelpShowsTheKeysUntilAKeyIsPressed) {
  Harness h;
  Prepare(h, NumberedLines(30), {5, 1, 5}, 2, 1, 6, 7);
  std::vector<std::string> page;
  h.Keys({"DO", "HELP"}).Checkpoint([&](Harness& at) { page = at.Screen(); }).Key("x").Run();
  ASSERT_GE(page.size(), 22u);
  EXPECT_EQ(page[2], "    After DO Press any of the following:");
  EXPECT_EQ(page[4], "        HELP            Print this screen.");
  EXPECT_EQ(page[14], "        PF1,PF2,PF3,PF4 Save the block in disk buffer 1, 2, 3 or 4.");
  EXPECT_EQ(page[16], "        Anything else   Cancel the DO command.");
  EXPECT_EQ(page[21], "                        Press any key to continue.");
  EXPECT_EQ(h.RowTrimmed(1), "line 1");
  EXPECT_EQ(CursorLine(h.editor()), "line 5") << "the key after the page is not typed";
  ExpectWhole(h, "after the help page");
}

struct FindCase {
  const char* name;
  int lines;
  TextCursor cursor;
  int beginLine;
  int beginCol;
  int row;  // where the begin line is shown
  int hOffset;
};

const FindCase kFindCases[] = {
    {"from 200 lines below", 300, {250, 3, 11}, 50, 1, 11, 1},
    {"from above", 300, {10, 1, 10}, 120, 1, 11, 1},
    {"near the top of the file", 300, {250, 1, 22}, 4, 1, 4, 1},
    {"on the first line", 300, {100, 1, 22}, 1, 1, 1, 1},
    {"to a begin far right of the view", 300, {200, 1, 5}, 40, 95, 11, 31},
    {"to a begin at the view's last column", 300, {200, 1, 5}, 40, 80, 11, 1},
    {"to a begin one column further", 300, {200, 1, 5}, 40, 81, 11, 31},
    {"from the begin line itself", 300, {40, 5, 8}, 40, 2, 11, 1},
};

TEST(DoCommand, FindGoesToTheBlocksFirstCharacter) {
  for (const FindCase& c : kFindCases) {
    std::vector<std::string> lines = NumberedLines(c.lines);
    for (std::string& line : lines) line += " " + Letters(120);
    Harness h;
    Prepare(h, lines, c.cursor, c.beginLine, c.beginCol, c.beginLine + 2, 20);
    h.Keys({"DO", "FIND"}).Run();
    const EditState& e = h.editor().edit;
    EXPECT_EQ(e.lineNumber, static_cast<LineNumber>(c.beginLine)) << c.name;
    EXPECT_EQ(e.curCol - 3, c.beginCol) << c.name;
    EXPECT_EQ(e.cursorRow, c.row) << c.name;
    EXPECT_EQ(e.hOffset, c.hOffset) << c.name;
    const std::string& shown = lines[c.beginLine - 1];
    std::string row = shown.substr(c.hOffset - 1, 80);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(h.RowTrimmed(c.row), row) << c.name;
    EXPECT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded) << c.name;
    ExpectWhole(h, c.name);
  }
}

TEST(DoCommand, FindReachesABlockBeginningInTheMiddleOfALine) {
  Harness h;
  Prepare(h, {"one", "abcdefgh", "three"}, {3, 1, 3}, 1, 1, 2, 9);
  // Typing in front of the block's first character moves its begin along.
  h.Keys({"UP", "UP", "x", "y", "DOWN", "DOWN", "DO", "FIND"}).Run();
  EXPECT_EQ(h.editor().edit.lineNumber, 1u);
  EXPECT_EQ(h.editor().edit.curCol - 3, 3);
  ExpectWhole(h, "a moved begin");
}

struct RemoveCase {
  const char* name;
  TextCursor cursor;
  int beginLine, endLine;
  int lines;
  // After: the cursor's line number, column, and its line's text.
  int line;
  int col;
  std::string text;
};

std::vector<std::string> RemoveText(int lines) {
  std::vector<std::string> text = NumberedLines(lines);
  text[3] = "four";  // line 4 is shorter than the others
  return text;
}

const RemoveCase kRemoveCases[] = {
    {"the cursor inside the block goes to the line before", {7, 3, 7}, 5, 9, 20, 4, 3, "four"},
    {"where that line is short, to its end", {7, 6, 7}, 5, 9, 20, 4, 5, "four"},
    {"a block before the cursor lowers its line number", {20, 2, 15}, 5, 9, 25, 15, 2, "line 20"},
    {"a block after the cursor leaves it", {2, 2, 2}, 5, 9, 20, 2, 2, "line 2"},
    {"a block at the top: the cursor goes to the line after", {2, 3, 2}, 1, 3, 10, 1, 3, "four"},
    {"a block at the end: the cursor goes to the line before",
     {10, 1, 10},
     8,
     10,
     10,
     7,
     1,
     "line 7"},
    {"the cursor on the block's last line", {9, 1, 9}, 5, 9, 20, 4, 1, "four"},
    {"a one-line block under the cursor", {6, 4, 6}, 6, 6, 20, 5, 4, "line 5"},
};

TEST(DoCommand, RemoveUnlinksTheBlocksLines) {
  for (const RemoveCase& c : kRemoveCases) {
    Harness h;
    std::vector<std::string> lines = RemoveText(c.lines);
    Prepare(h, lines, c.cursor, c.beginLine, 3, c.endLine, 2);
    h.Keys({"DO", "REMOVE"}).Run();
    lines.erase(lines.begin() + (c.beginLine - 1), lines.begin() + c.endLine);
    EXPECT_EQ(Lines(h.editor()), lines) << c.name;
    EXPECT_EQ(h.editor().edit.lineNumber, static_cast<LineNumber>(c.line)) << c.name;
    EXPECT_EQ(h.editor().edit.curCol - 3, c.col) << c.name;
    EXPECT_EQ(CursorLine(h.editor()), c.text) << c.name;
    EXPECT_FALSE(h.editor().block.blockBegun || h.editor().block.blockEnded) << c.name;
    EXPECT_TRUE(h.editor().edit.textChanged) << c.name;
    ExpectWhole(h, c.name);
  }
}

TEST(DoCommand, RemovingTheWholeTextLeavesOneEmptyLine) {
  Harness h;
  Prepare(h, NumberedLines(8), {5, 3, 5}, 1, 4, 8, 7);
  h.Keys({"DO", "REMOVE"}).Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{""});
  EXPECT_EQ(h.editor().edit.lineNumber, 1u);
  EXPECT_EQ(h.editor().edit.cursorRow, 1);
  ExpectWhole(h, "the whole text");
  h.Type("new").Run();
  EXPECT_EQ(CursorLine(h.editor()), "new");
}

// The block copied into the lines of a plain model: its first line from
// column 1, a line end where the block ends with a whole line.
struct CopyModel {
  std::vector<std::string> lines;
  int line;  // the cursor's, 1-based
  int col;

  void Copy(int beginLine, int endLine, int endCol) {
    std::string block;
    for (int n = beginLine; n <= endLine; ++n) {
      const std::string& text = lines[n - 1];
      if (n == endLine && endCol <= static_cast<int>(text.size())) {
        block += text.substr(0, endCol);
      } else {
        block += text + "\n";
      }
    }
    const std::string& cur = lines[line - 1];
    const std::string merged = cur.substr(0, col - 1) + block + "\x01" +
                               cur.substr(std::min<std::size_t>(col - 1, cur.size()));
    std::vector<std::string> pieces{""};
    for (char ch : merged) {
      if (ch == '\n') {
        pieces.emplace_back();
      } else {
        pieces.back() += ch;
      }
    }
    const std::size_t at = pieces.back().find('\x01');
    col = static_cast<int>(at) + 1;
    pieces.back().erase(at, 1);
    lines.erase(lines.begin() + (line - 1));
    lines.insert(lines.begin() + (line - 1), pieces.begin(), pieces.end());
    line += static_cast<int>(pieces.size()) - 1;
  }
};

struct CopyCase {
  const char* name;
  std::vector<std::string> lines;
  TextCursor cursor;
  int beginLine, beginCol, endLine, endCol;
  bool blockStays;
};

const CopyCase kCopyCases[] = {
    {"two whole lines at column 3",
     {"first", "second", "third", "fourth", "the fifth line"},
     {5, 3, 5},
     2,
     1,
     3,
     6,
     true},
    {"a block beginning in the middle is copied from column 1",
     {"first", "second", "third", "fourth"},
     {4, 1, 4},
     1,
     4,
     2,
     7,
     true},
    {"a block ending inside a line joins the rest of the cursor's line",
     {"first", "second", "third", "fourth"},
     {4, 3, 4},
     1,
     1,
     2,
     3,
     true},
    {"to the end of the file's last line",
     {"first", "second", "third"},
     {3, 6, 3},
     1,
     1,
     1,
     6,
     true},
    {"the file's last line gains a line end in the copy",
     {"first", "second", "third"},
     {1, 1, 1},
     3,
     1,
     3,
     6,
     true},
    {"into an empty line", {"first", "", "third"}, {2, 1, 2}, 1, 1, 1, 6, true},
    {"with the cursor inside the block the block goes",
     {"first", "second", "third", "fourth"},
     {2, 3, 2},
     1,
     1,
     3,
     6,
     false},
    {"on the block's begin line before the block",
     {"first", "second", "third", "fourth"},
     {1, 1, 1},
     1,
     1,
     2,
     7,
     false},
};

TEST(DoCommand, InsertHereCopiesTheBlockToTheCursor) {
  for (const CopyCase& c : kCopyCases) {
    Harness h;
    Prepare(h, c.lines, c.cursor, c.beginLine, c.beginCol, c.endLine, c.endCol);
    CopyModel model{c.lines, c.cursor.line, c.cursor.col};
    model.Copy(c.beginLine, c.endLine, c.endCol);
    const std::optional<std::string> blockBefore = BlockText(h.editor());
    h.Keys({"DO", "INSERT HERE"}).Run();
    EXPECT_EQ(Lines(h.editor()), model.lines) << c.name;
    EXPECT_EQ(h.editor().edit.lineNumber, static_cast<LineNumber>(model.line)) << c.name;
    EXPECT_EQ(h.editor().edit.curCol - 3, model.col) << c.name;
    EXPECT_EQ(h.editor().block.blockBegun && h.editor().block.blockEnded, c.blockStays) << c.name;
    if (c.blockStays) {
      EXPECT_EQ(BlockText(h.editor()), blockBefore) << c.name;
    }
    EXPECT_TRUE(h.editor().edit.textChanged) << c.name;
    ExpectWhole(h, c.name);
  }
}

// A tab in the lines that join text from two lines is the same one byte,
// taking its columns from where it now stands; the cursor stays on it.
TEST(DoCommand, InsertHereKeepsTheJoinedLinesTabs) {
  Harness h;
  Prepare(h, {"xyz", "a\tb", "c"}, {2, 2, 2}, 1, 1, 1, 4);
  h.Keys({"DO", "INSERT HERE"}).Run();
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"xyz", "axyz", "\tb", "c"}));
  EXPECT_EQ(h.editor().edit.curCol - 3, 1) << "on the tab";
  ExpectWhole(h, "tabs after the copy");
  // A block ending inside a line, "xyz" without its line end, in front of
  // the tab: the tab now starts at column 4 and spans five columns.
  SetBlock(h.editor(), 1, 1, 1, 3);
  h.Keys({"DO", "INSERT HERE"}).Run();
  EXPECT_EQ(Lines(h.editor())[2], "xyz\tb");
  EXPECT_EQ(h.editor().edit.curCol - 3, 4) << "on the tab";
  EXPECT_EQ(CursorColumn(h.editor()), 4);
  EXPECT_EQ(h.RowTrimmed(h.editor().edit.cursorRow), "xyz     b");
  ExpectWhole(h, "tabs after the second copy");
}

// A block that ends inside a line ends with a whole character, however many
// bytes it takes: an end mark can stand on the first byte of one (a join
// leaves it where the line end was). The lines are the text's own bytes,
// kept in the store's form; the cursor goes after the copy, and on past
// what the rest of its line joins to the copy's last character.
struct WholeCharacterCopy {
  const char* name;
  std::vector<std::string> lines;
  int endCol;          // on line 1, in stored bytes; the cursor at line 2, column 1
  std::string copied;  // line 2 afterwards, text bytes
  std::string beforeCursor;
};

const WholeCharacterCopy kWholeCharacterCopies[] = {
    {"a CJK character",
     {"ab\xE4\xB8\xAD"
      "c",
      "x"},
     3,
     "ab\xE4\xB8\xAD"
     "x",
     "ab\xE4\xB8\xAD"},
    {"a byte the store escapes",
     {"ab\x01"
      "c",
      "x"},
     3,
     "ab\x01"
     "x",
     "ab\x01"},
    {"an escape whose code letter the rest of the line would supply",
     {"ab\x02", "Bx"},
     3,
     "ab\x02"
     "Bx",
     "ab\x02"},
    {"a flag's first half before its second",
     {"a\xF0\x9F\x87\xAB", "\xF0\x9F\x87\xB7x"},
     2,
     "a\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7x",
     "a\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
    {"a letter before a line that begins with a combining mark",
     {"abc", "\xCC\x81x"},
     3,
     "abc\xCC\x81x",
     "abc\xCC\x81"},
};

TEST(DoCommand, InsertHereCopiesWholeCharactersAndLeavesTheCursorBetweenThem) {
  for (const WholeCharacterCopy& c : kWholeCharacterCopies) {
    Harness h;
    std::vector<std::string> stored;
    for (const std::string& line : c.lines) stored.push_back(EscapeForStore(line));
    Prepare(h, stored, {2, 1, 2}, 1, 1, 1, c.endCol);
    h.Keys({"DO", "INSERT HERE"}).Run();
    const std::vector<std::string> lines = Lines(h.editor());
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(UnescapeFromStore(lines[1]), c.copied) << c.name;
    EXPECT_EQ(h.editor().edit.lineNumber, 2u) << c.name;
    const std::size_t cursor = h.editor().edit.curCol - kTextStart;
    EXPECT_EQ(cursor, EscapeForStore(c.beforeCursor).size()) << c.name;
    EXPECT_TRUE(IsStoredBoundary(lines[1], cursor, ByteMode::kUtf8)) << c.name;
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt) << c.name;
    EXPECT_EQ(MarkViolation(h.editor()), std::nullopt) << c.name;
    EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt) << c.name;
    EXPECT_EQ(h.CursorCol(), CursorScreenColumn(h.editor())) << c.name;
  }
}

// The way there by keys: DEL at column 1 joins a line to the block's whole
// last line, whose end mark stays where the line end was, on the first byte
// of the character that came up. The block ends with that character whole,
// for each DO that takes the block's text: the copy, a disk buffer, the
// printer.
TEST(DoCommand, AfterAJoinTheBlockEndsWithTheWholeCharacterThatCameUp) {
  struct Case {
    const char* what;
    std::string second;  // the line joined up, after "ab"
    std::string_view key;
    const char* file;
    std::string written;
  };
  const std::string kCjk = "\xE4\xB8\xAD";
  const Case cases[] = {
      {"INSERT HERE, a CJK character", kCjk + "c", "INSERT HERE", "joined.txt",
       "abab" + kCjk + kCjk + "c\n"},
      {"INSERT HERE, a byte kept in an escape",
       "\x01"
       "c",
       "INSERT HERE", "joined.txt",
       "abab\x01\x01"
       "c\n"},
      {"SHIFT PF1, a CJK character", kCjk + "c", "SHIFT PF1", "BUFFER1.ZEK", "ab" + kCjk},
      {"SHIFT PF1, a byte kept in an escape",
       "\x01"
       "c",
       "SHIFT PF1", "BUFFER1.ZEK", "ab\x01"},
      {"PRINT SCREEN, a CJK character", kCjk + "c", "PRINT SCREEN", "printer.out", "ab" + kCjk},
  };
  for (const Case& c : cases) {
    Harness h(std::map<std::string, std::string>{{"ZEKPRN", "printer.out"}});
    h.Open("joined.txt", "ab\n" + c.second + "\n");
    h.Keys({"SELECT", "CTRL SELECT", "DOWN", "DEL", "DO", c.key});
    // The copy is looked at in the saved file; the buffer and the printer
    // have their bytes at once (a key would stop the printing).
    if (c.key == "INSERT HERE") h.Key("SHIFT EXIT");
    h.Run();
    EXPECT_EQ(h.ReadFile(c.file), c.written) << c.what;
  }
}

// Random texts, blocks and cursors: copies and removals one after another,
// each held against the model and the invariants.
TEST(DoCommand, CopiesAndRemovalsMatchAPlainModel) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back(Letters(random() % 40));
    Harness h;
    h.Start();
    ShowText(h.editor(), lines);
    CopyModel model{lines, 1, 1};
    for (int round = 0; round < 40; ++round) {
      const int count = static_cast<int>(model.lines.size());
      int b = 1 + static_cast<int>(random() % count);
      int e = 1 + static_cast<int>(random() % count);
      if (b > e) std::swap(b, e);
      const int endLength = static_cast<int>(model.lines[e - 1].size());
      const int endCol = 1 + static_cast<int>(random() % (endLength + 1));
      SetBlock(h.editor(), b, 1, e, endCol);
      const bool inside = model.line >= b && model.line <= e;
      const std::string name = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
      // The text stays in memory, where the model can be read back.
      std::size_t bytes = 0;
      for (const std::string& line : model.lines) bytes += line.size() + 1;
      const bool grow = bytes < 12000 && random() % 3 != 0;
      if (grow || count < 3) {
        model.Copy(b, e, endCol);
        h.Keys({"DO", "INSERT HERE"}).Run();
        EXPECT_EQ(h.editor().block.blockBegun, !inside) << name;
      } else {
        model.lines.erase(model.lines.begin() + (b - 1), model.lines.begin() + e);
        if (model.lines.empty()) model.lines.push_back("");
        h.Keys({"DO", "REMOVE"}).Run();
        model.line = static_cast<int>(h.editor().edit.lineNumber);
        model.col = h.editor().edit.curCol - 3;
      }
      ASSERT_EQ(Lines(h.editor()), model.lines) << name;
      ASSERT_EQ(h.editor().edit.lineNumber, static_cast<LineNumber>(model.line)) << name;
      ASSERT_EQ(h.editor().edit.curCol - 3, model.col) << name;
      ExpectWhole(h, name);
      if (::testing::Test::HasFailure()) return;
      h.Key("SHIFT SELECT").Run();
    }
  }
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

// Where two files part, in a few words rather than megabytes.
std::string Parting(const std::string& got, const std::string& want) {
  if (got == want) return "the same";
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "differ at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + "/" +
         std::to_string(want.size()) + ": got \"" + got.substr(from, 80) + "\", want \"" +
         want.substr(from, 80) + "\"";
}

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> WideLines(int count) {
  std::vector<std::string> lines = NumberedLines(count);
  for (std::string& line : lines) line += " " + Letters(50);
  return lines;
}

// The copy needs more room than the window has: text after it goes out to
// the temporary file first, and the saved file has the copy in place.
TEST(DoCommandInALargeText, CopyMakesRoomFirstAndSavesWhole) {
  std::vector<std::string> lines = WideLines(3000);
  Harness h;
  h.Open("big.txt", FileOf(lines));
  std::vector<std::string_view> keys{"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "SELECT"};
  for (int i = 0; i < 30; ++i) keys.push_back("CTRL DOWN");
  keys.push_back("CTRL SELECT");
  for (int i = 0; i < 34; ++i) keys.push_back("CTRL UP");
  h.Keys(keys).Keys({"DOWN", "DOWN", "DO", "INSERT HERE", "EXIT"}).Run();
  // The block is lines 7 to 307, copied to the start of line 3.
  std::vector<std::string> expected(lines.begin(), lines.begin() + 2);
  expected.insert(expected.end(), lines.begin() + 6, lines.begin() + 307);
  expected.insert(expected.end(), lines.begin() + 2, lines.end());
  EXPECT_EQ(Parting(h.ReadFile("big.txt"), FileOf(expected)), "the same");
  EXPECT_EQ(h.editor().edit.lineNumber, 304u);
  EXPECT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded);
  ExpectWhole(h, "after the copy");
}

// A block too large to copy beside itself: making room has to take one of
// its marked lines out, which un-defines it with the warning, and nothing is
// copied.
TEST(DoCommandInALargeText, ABlockThatCannotBeCopiedIsUndefinedAndNothingChanges) {
  std::vector<std::string> lines = WideLines(3000);
  Harness h;
  h.Open("big.txt", FileOf(lines));
  std::vector<std::string_view> keys{"SELECT"};
  for (int i = 0; i < 65; ++i) keys.push_back("CTRL DOWN");
  keys.push_back("CTRL SELECT");
  for (int i = 0; i < 60; ++i) keys.push_back("CTRL UP");
  bool warned = false;
  h.Keys(keys).Keys({"DO", "INSERT HERE"}).Checkpoint([&](Harness& at) {
    warned = at.RowTrimmed(10).find("The block has been un-defined.") != std::string::npos;
    at.Key("SPACE");
  });
  h.Keys({"EXIT"}).Run();
  EXPECT_TRUE(warned);
  EXPECT_FALSE(h.editor().block.blockBegun || h.editor().block.blockEnded);
  EXPECT_EQ(Parting(h.ReadFile("big.txt"), FileOf(lines)), "the same");
  ExpectWhole(h, "after the refused copy");
}

// With text outside memory on both sides, a block of every line in memory
// still leaves the cursor a line: a neighbour comes in first.
TEST(DoCommandInALargeText, RemovingEveryLineInMemoryBringsANeighbourIn) {
  // Each line 62 characters and its line end, 64 bytes as the temporary
  // files hold it: a chunk of 5120 bytes moves 80 whole lines. The chunk
  // that ends the text holds its end mark too, and the last line (without a
  // line end) is one character longer, so that it moves whole lines as well.
  std::vector<std::string> lines;
  for (int n = 1; n <= 300; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "line %05d ", n);
    lines.push_back(number + Letters(51));
  }
  lines.back() += "z";
  Harness h;
  h.Open("big.txt", FileOf(lines).substr(0, FileOf(lines).size() - 2));
  Editor& e = h.editor();
  h.Keys({"CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN",
          "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN", "CTRL DOWN",
          "CTRL DOWN"})
      .Run();  // line 151
  ASSERT_GT(SpillBefore(e), 0u);
  ASSERT_GT(SpillAfter(e), 0u);
  const Offset firstRecord = FirstRecordInMemory(e);
  const Offset lastRecord = LastRecordInMemory(e);
  ASSERT_EQ(e.text.prevLink(firstRecord), kPrevPagedOut);
  ASSERT_EQ(e.text.nextLink(lastRecord), kNextPagedOut);
  ASSERT_TRUE(BeforeFileLineBeginning(e).empty());
  ASSERT_TRUE(e.text.hasLineEndMark(lastRecord));
  const LineNumber first = e.edit.lineNumber - (LineNumberFromChain(e) - 1);
  const auto inMemory = static_cast<LineNumber>(RecordCount(e));
  e.block.blockBeginLine = firstRecord;
  e.block.blockBeginCol = kTextStart;
  e.block.blockEndLine = lastRecord;
  e.block.blockEndCol = static_cast<Offset>(e.text.lineEnd(lastRecord) - lastRecord);
  e.block.blockBegun = e.block.blockEnded = true;
  h.Keys({"DO", "REMOVE", "EXIT"}).Run();
  std::vector<std::string> expected = lines;
  expected.erase(expected.begin() + (first - 1), expected.begin() + (first - 1 + inMemory));
  const std::string saved = FileOf(expected);
  EXPECT_EQ(Parting(h.ReadFile("big.txt"), saved.substr(0, saved.size() - 2)), "the same");
  EXPECT_EQ(CursorLine(h.editor()), expected[first - 1]);
  EXPECT_EQ(h.editor().edit.lineNumber, first);
  ExpectWhole(h, "after removing the window");
}

}  // namespace
}  // namespace zek::testing
