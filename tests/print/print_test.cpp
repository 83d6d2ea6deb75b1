// Printing: the screen, the whole text and the block, each through the one
// printer routine with its 60-line pages, the page pause, and the stop on a
// key. The printer is a file named by ZEKPRN=.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

const std::map<std::string, std::string> kPrinterFile{{"ZEKPRN", "printer.out"}};

std::string Printed(const Harness& h) {
  return h.FileExists("printer.out") ? h.ReadFile("printer.out") : std::string();
}

std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct BlockPrintCase {
  const char* name;
  std::vector<std::string> lines;
  int beginLine, beginCol, endLine, endCol;
  std::string printed;
};

const BlockPrintCase kBlockPrints[] = {
    {"three lines, the middle one empty",
     {"first", "", "third", "fourth"},
     1,
     1,
     3,
     6,
     "first\r\n\r\nthird\r\n"},
    {"a block ending inside a line ends with its last character",
     {"first", "second", "third"},
     1,
     1,
     2,
     3,
     "first\r\nsec"},
    {"a block beginning inside a line",
     {"first", "second", "third"},
     1,
     3,
     2,
     7,
     "rst\r\nsecond\r\n"},
    {"the file's last line", {"first", "last"}, 2, 1, 2, 5, "last\r\n"},
    {"a one-line block of an empty line", {"first", "", "third"}, 2, 1, 2, 1, "\r\n"},
    {"a tab goes out as a tab", {"a\tx"}, 1, 1, 1, 4, "a\tx\r\n"},
};

TEST(PrintBlock, SendsTheBlocksTextLineByLine) {
  for (const BlockPrintCase& c : kBlockPrints) {
    Harness h(kPrinterFile);
    h.Start();
    ShowText(h.editor(), c.lines);
    SetBlock(h.editor(), c.beginLine, c.beginCol, c.endLine, c.endCol);
    Redisplay(h.editor(), h.editor());
    PlaceCursor(h.editor(), h.editor());
    h.Keys({"DO", "PRINT SCREEN"}).Run();
    EXPECT_EQ(Printed(h), c.printed) << c.name;
    EXPECT_TRUE(h.editor().block.blockBegun && h.editor().block.blockEnded) << c.name;
    EXPECT_EQ(Lines(h.editor()), c.lines) << c.name;
  }
}

// The positions of the form feeds among the bytes printed, counted in line
// feeds before each.
std::vector<int> FormFeedsAfterLines(const std::string& printed) {
  std::vector<int> at;
  int lineFeeds = 0;
  for (char ch : printed) {
    if (ch == '\n') ++lineFeeds;
    if (ch == '\f') at.push_back(lineFeeds);
  }
  return at;
}

TEST(PrintFile, BreaksPagesWithFormFeedsEverySixtyLines) {
  Harness h(kPrinterFile);
  const std::vector<std::string> lines = NumberedLines(130);
  h.Open("text.txt", CrLfText(lines));
  h.Key("SHIFT PRINT SCREEN").Run();
  const std::string printed = Printed(h);
  EXPECT_EQ(FormFeedsAfterLines(printed), (std::vector<int>{60, 120}));
  std::string withoutFeeds = printed;
  std::erase(withoutFeeds, '\f');
  EXPECT_EQ(withoutFeeds, CrLfText(lines));
}

TEST(PrintFile, PausesAtEachPageInsteadWhenAsked) {
  Harness h(kPrinterFile);
  const std::vector<std::string> lines = NumberedLines(130);
  h.Open("text.txt", CrLfText(lines));
  h.editor().settings.pausePages = true;
  std::vector<std::size_t> printedAtPause;
  const auto pause = [&](Harness& at) {
    if (at.RowTrimmed(24).find("Fix printer, press any key when ready.") == std::string::npos)
      return;
    printedAtPause.push_back(Printed(at).size());
    at.Key("SPACE");
  };
  h.Key("SHIFT PRINT SCREEN");
  // A look at the keyboard after every byte runs one checkpoint; the page
  // prompt waits for a key, which the checkpoint gives.
  for (int i = 0; i < 4000; ++i) h.Checkpoint(pause);
  h.Run();
  const std::string printed = Printed(h);
  EXPECT_EQ(printed, CrLfText(lines));
  ASSERT_EQ(printedAtPause.size(), 2u);
  // The pages went out before each pause: 60 and 120 lines.
  EXPECT_EQ(
      std::count(printed.begin(), printed.begin() + static_cast<long>(printedAtPause[0]), '\n'),
      60);
  EXPECT_EQ(
      std::count(printed.begin(), printed.begin() + static_cast<long>(printedAtPause[1]), '\n'),
      120);
  EXPECT_EQ(CursorLine(h.editor()), "line 1") << "the keys of the pauses are not typed";
}

TEST(PrintFile, AFormFeedInTheTextStartsTheCountAgain) {
  Harness h(kPrinterFile);
  std::vector<std::string> lines = NumberedLines(100);
  lines[29] = "page\f";  // the 30th line feed follows a form feed
  h.Open("text.txt", CrLfText(lines));
  h.Key("SHIFT PRINT SCREEN").Run();
  EXPECT_EQ(FormFeedsAfterLines(Printed(h)), (std::vector<int>{29, 89}));
}

TEST(PrintFile, AKeyStopsPrintingAndIsNotTyped) {
  Harness h(kPrinterFile);
  h.Open("text.txt", CrLfText(NumberedLines(130)));
  h.Key("SHIFT PRINT SCREEN").Key("x").Run();
  EXPECT_EQ(Printed(h), "l");
  EXPECT_EQ(CursorLine(h.editor()), "line 1");
  EXPECT_EQ(h.RowTrimmed(24).find("Printing"), std::string::npos);
}

TEST(PrintFile, ShowsTheBusyMessageWhilePrinting) {
  Harness h(kPrinterFile);
  h.Open("text.txt", CrLfText(NumberedLines(3)));
  std::string row;
  h.Key("SHIFT PRINT SCREEN").Checkpoint([&](Harness& at) { row = at.RowTrimmed(24); }).Run();
  EXPECT_EQ(row.substr(0, 13), "Printing. . .");
  EXPECT_EQ(h.RowTrimmed(24).find("Printing"), std::string::npos);
}

// A text larger than the window prints in file order from the before file,
// the window and the after file, each line end once.
TEST(PrintFile, ALargeTextPrintsAcrossTheTemporaryFiles) {
  Harness h(kPrinterFile);
  std::vector<std::string> lines = NumberedLines(9000);
  for (std::string& line : lines) line += " " + Letters(30);
  h.Open("big.txt", CrLfText(lines));
  for (int i = 0; i < 300; ++i) h.Key("CTRL DOWN");
  h.Key("SHIFT PRINT SCREEN").Run();
  ASSERT_EQ(h.editor().text.prevLink(FirstRecordInMemory(h.editor())), kPrevPagedOut);
  std::string printed = Printed(h);
  std::erase(printed, '\f');
  EXPECT_TRUE(printed == CrLfText(lines)) << "printed " << printed.size() << " bytes";
}

TEST(PrintScreen, SendsTheLeadInAndRowsOneToTwentyThree) {
  Harness h(kPrinterFile);
  h.Start();
  ShowText(h.editor(), {"first line", "  indented", "", "ends with blanks   "});
  h.Key("PRINT SCREEN").Run();
  const std::string printed = Printed(h);
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = printed.find("\r\n", from)) != std::string::npos; from = at + 2)
    rows.push_back(printed.substr(from, at - from));
  EXPECT_EQ(from, printed.size()) << "every row ends with CR LF";
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "first line");
  EXPECT_EQ(rows[2], "  indented");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[5], "");
  EXPECT_FALSE(rows[23].empty()) << "the rule of row 23";
  EXPECT_EQ(printed.find(h.RowTrimmed(24).substr(0, 10)), std::string::npos)
      << "the status row is not printed";
}

// On a larger screen every text row is printed, each as wide as the
// screen, then the rule.
TEST(PrintScreen, PrintsEveryTextRowOfATallerScreen) {
  Harness h(kPrinterFile);
  h.HostSize(100, 30);
  std::string file;
  for (int n = 1; n <= 40; ++n) file += "row " + std::to_string(n) + "\r\n";
  h.WriteFile("F.TXT", file);
  h.Key("PRINT SCREEN");
  h.Start("F.TXT");
  const std::string printed = Printed(h);
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = printed.find("\r\n", from)) != std::string::npos; from = at + 2)
    rows.push_back(printed.substr(from, at - from));
  ASSERT_EQ(rows.size(), 30u);  // the lead-in, 28 text rows, the rule
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "row 1");
  EXPECT_EQ(rows[28], "row 28");
  std::string rule;
  for (int col = 0; col < 100; ++col) rule += "\xE2\x94\x80";
  EXPECT_EQ(rows[29], rule);
}

TEST(PrintScreen, TheSymbolsOfControlBytesPrintAsTheBytes) {
  Harness h(kPrinterFile);
  h.Start();
  const std::string line =
      "a\bb\fc\nd\x1b"
      "e\vf\rg";
  ShowText(h.editor(), {line});
  h.Key("PRINT SCREEN").Run();
  EXPECT_EQ(Printed(h).substr(0, line.size() + 4), "\r\n" + line + "\r\n");
}

// The rule's line-drawing glyph would be a control byte to a printer.
TEST(PrintScreen, TheRulePrintsAsALineInTheTextsEncoding) {
  struct RuleCase {
    TextEncoding encoding;
    std::string rule;
  };
  std::string boxLines;
  for (int i = 0; i < 80; ++i) boxLines += "\xE2\x94\x80";
  const RuleCase cases[] = {
      {TextEncoding::kUtf8, boxLines},
      {TextEncoding::kEightBit, std::string(80, '-')},
  };
  for (const RuleCase& c : cases) {
    Harness h(kPrinterFile);
    h.Start();
    h.editor().form.encoding = c.encoding;
    ShowText(h.editor(), {"text"});
    h.Key("PRINT SCREEN").Run();
    const std::string printed = Printed(h);
    ASSERT_GE(printed.size(), c.rule.size() + 2);
    EXPECT_EQ(printed.substr(printed.size() - c.rule.size() - 2), c.rule + "\r\n")
        << (c.encoding == TextEncoding::kUtf8 ? "UTF-8" : "8-bit");
  }
}

// A character beyond the glyph codes on the screen prints as its UTF-8 in a
// UTF-8 text, once for a wide one; as a "?" per column in any other.
TEST(PrintScreen, CharactersOfOtherScriptsPrintInTheTextsEncoding) {
  struct ScriptCase {
    TextEncoding encoding;
    std::string row;
  };
  const ScriptCase cases[] = {
      {TextEncoding::kUtf8,
       "ab\xE4\xB8\xAD"
       "e\xCC\x81"
       "c"},
      {TextEncoding::kEightBit, "ab???c"},
  };
  for (const ScriptCase& c : cases) {
    Harness h(kPrinterFile);
    h.Start();
    h.editor().form.encoding = c.encoding;
    ShowText(h.editor(), {"abxxxc"});
    h.terminal().SetText(0, 2, "\xE4\xB8\xAD", 2);
    h.terminal().SetText(0, 4, "e\xCC\x81", 1);
    h.Key("PRINT SCREEN").Run();
    EXPECT_EQ(Printed(h).substr(0, c.row.size() + 4), "\r\n" + c.row + "\r\n")
        << (c.encoding == TextEncoding::kUtf8 ? "UTF-8" : "8-bit");
  }
}

// Prints with the key (DO: the block) and answers the message with a key.
void PrintFailsOnce(const char* printer, const char* key) {
  Harness h(std::map<std::string, std::string>{{"ZEKPRN", printer}});
  h.Start();
  ShowText(h.editor(), NumberedLines(5));
  SetBlock(h.editor(), 1, 1, 2, 7);
  std::vector<std::string> said;
  h.Key(key);
  if (std::string_view(key) == "DO") h.Key("PRINT SCREEN");
  // The editor looks at the keyboard after every byte it prints; the
  // message comes at the end, and a key answers it.
  int looks = 0;
  std::function<void(Harness&)> awaitMessage = [&](Harness& at) {
    if (at.RowTrimmed(10).empty() && ++looks < 100000) {
      at.Checkpoint(awaitMessage);
      return;
    }
    said.push_back(at.RowTrimmed(10));
    at.Key("SPACE");
  };
  h.Checkpoint(awaitMessage);
  h.Type("ok").Run();
  ASSERT_EQ(said.size(), 1u) << key;
  EXPECT_EQ(said[0].find("SORRY!"), 9u) << key << ": " << said[0];
  EXPECT_FALSE(h.ended()) << key;
  EXPECT_EQ(CursorLine(h.editor()), "okline 1") << key;
  auto screen = TextAreaMismatch(h.editor());
  EXPECT_FALSE(screen) << key << ": " << *screen;
  EXPECT_NE(h.RowTrimmed(24).find("Insert ON"), std::string::npos) << "the status row is back";
  EXPECT_EQ(h.RowTrimmed(24).find("Printing"), std::string::npos);
}

// A printer that cannot be opened, or that refuses the bytes (a full disk).
TEST(Printer, AFailingPrinterIsSaidOnceAndTheEditorGoesOn) {
  for (const char* printer : {"no-such-directory/printer.out", "/dev/full"}) {
    for (const char* key : {"PRINT SCREEN", "SHIFT PRINT SCREEN", "DO"}) {
      SCOPED_TRACE(std::string(printer) + ", " + key);
      PrintFailsOnce(printer, key);
    }
  }
}

}  // namespace
}  // namespace zek::testing
