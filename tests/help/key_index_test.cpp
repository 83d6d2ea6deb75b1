// CTRL HELP: the key index, page by page, against the command table; pages
// are compared with the golden screens in tests/help/golden/ as the help
// pages are.
#include "help/key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/key_lists.h"
#include "console/attributes.h"
#include "harness/harness.h"
#include "harness/screen_check.h"
#include "help/golden_screen.h"

namespace zek::testing {
namespace {

const char kText[] =
    "The first line of the notes.\n"
    "    an indented second line\n"
    "third\n";

std::vector<std::string> TextRows(Harness& h) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 22; ++row) rows.push_back(h.RowTrimmed(row));
  return rows;
}

int Pages() { return IndexPageCount(CommandRows().size()); }

// Pressing `turn` on every page but the last, and collecting each page's
// command rows; `leave` is pressed on the last.
std::vector<std::vector<std::string>> Browse(Harness& h, std::string_view turn,
                                             std::string_view leave) {
  std::vector<std::vector<std::string>> pages;
  h.Key("CTRL HELP");
  for (int page = 0; page < Pages(); ++page) {
    h.Checkpoint([&pages, page](Harness& at) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      std::vector<std::string> rows;
      for (int row = kIndexFirstRow; row < kIndexFirstRow + kIndexRowsPerPage; ++row) {
        if (!at.RowTrimmed(row).empty()) rows.push_back(at.RowTrimmed(row));
      }
      pages.push_back(rows);
      EXPECT_EQ(at.RowTrimmed(1), IndexHeaderLine());
      EXPECT_EQ(at.RowTrimmed(kIndexFooterRow), IndexFooter(page, Pages()));
      EXPECT_EQ(at.Attr(1, 1), kAttrBold);
      EXPECT_EQ(at.Attr(kIndexFooterRow, 1), kAttrBold);
    });
    h.Key(page + 1 < Pages() ? turn : leave);
  }
  return pages;
}

TEST(KeyIndex, EveryBoundRowAppearsOnceWithItsKeys) {
  Harness h;
  h.Open("notes.txt", kText);
  const auto pages = Browse(h, "SPACE", "x");
  h.Run();
  ASSERT_EQ(static_cast<int>(pages.size()), Pages());
  std::vector<std::string> shown;
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), static_cast<std::size_t>(kIndexRowsPerPage));
    shown.insert(shown.end(), page.begin(), page.end());
  }
  std::vector<std::string> expected;
  for (const KeyIndexRow& row : KeyIndexRows(CommandRows())) expected.push_back(IndexLine(row));
  EXPECT_EQ(shown, expected);
  // The pages are full but the last: as few as the rows need.
  EXPECT_EQ(static_cast<int>(expected.size() + kIndexRowsPerPage - 1) / kIndexRowsPerPage, Pages());
}

// Each line: the editor key at column 1 in bold, its PC key, its Alt key
// and the help page's text (shortened) at their columns, within 80.
TEST(KeyIndex, EveryLineFitsItsColumns) {
  for (const KeyIndexRow& row : KeyIndexRows(CommandRows())) {
    SCOPED_TRACE(row.key);
    const std::string line = IndexLine(row);
    EXPECT_LE(line.size(), static_cast<std::size_t>(kIndexWidth));
    EXPECT_EQ(line.substr(0, row.key.size()), row.key);
    EXPECT_LT(row.key.size(), static_cast<std::size_t>(kIndexPcColumn - 1));
    EXPECT_EQ(line.substr(kIndexPcColumn - 1, row.pcKey.size()), row.pcKey);
    EXPECT_LT(row.pcKey.size(), static_cast<std::size_t>(kIndexAltColumn - kIndexPcColumn));
    EXPECT_EQ(line.substr(kIndexAltColumn - 1, row.altKey.size()), row.altKey);
    const std::string_view help = IndexHelpText(row.help);
    EXPECT_TRUE(line.ends_with(help));
    EXPECT_LE(help.size(), static_cast<std::size_t>(kIndexWidth - kIndexHelpColumn + 1));
    EXPECT_EQ(help.find('\x1b'), std::string_view::npos) << "no renditions in the index";
    // A cell that runs long only pushes the text along: the Alt keys of
    // the keypad prefix.
    if (row.altKey.size() < static_cast<std::size_t>(kIndexHelpColumn - kIndexAltColumn)) {
      EXPECT_EQ(line.substr(kIndexHelpColumn - 1), help);
    }
  }
}

// Whatever the rows hold: a long cell pushes the next along one blank after
// it, empty cells leave no blanks at the end, and nothing passes column 80.
TEST(KeyIndex, LinesOfAnyRowsStayWithinTheScreen) {
  const std::string longHelp(100, 'h');
  struct Case {
    KeyIndexRow row;
    std::string line;
  } const cases[] = {
      {{"EXIT", "F10", "Alt-x", "Save."},
       "EXIT" + std::string(17, ' ') + "F10" + std::string(15, ' ') + "Alt-x" +
           std::string(6, ' ') + "Save."},
      {{"K", "", "Alt-y then RETURN", "Same."},
       "K" + std::string(38, ' ') + "Alt-y then RETURN Same."},
      {{"K", "P", "", ""}, "K" + std::string(20, ' ') + "P"},
      {{"K", "", "", longHelp}, "K" + std::string(49, ' ') + longHelp.substr(0, 30)},
      {{std::string(90, 'k'), "P", "A", "H"}, std::string(80, 'k')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.key);
    EXPECT_EQ(IndexLine(c.row), c.line);
  }
}

// The shortened texts stand for texts the command table has; the others
// are the help pages' own.
TEST(KeyIndex, ShortensOnlyWhatIsTooLong) {
  for (const CommandRow& row : CommandRows()) {
    SCOPED_TRACE(row.help);
    const std::string_view shown = IndexHelpText(row.help);
    const bool fits =
        row.help.size() <= static_cast<std::size_t>(kIndexWidth - kIndexHelpColumn + 1);
    EXPECT_EQ(shown == row.help, fits);
  }
}

TEST(KeyIndex, FirstAndLastPagesMatchTheirGoldenScreens) {
  Harness h;
  h.Open("notes.txt", kText);
  h.Key("CTRL HELP");
  h.Checkpoint([](Harness& at) {
    const std::string diff = CompareWithGolden(at, "key_index_first");
    EXPECT_TRUE(diff.empty()) << diff;
  });
  for (int page = 1; page < Pages(); ++page) h.Key("SPACE");
  h.Checkpoint([](Harness& at) {
    const std::string diff = CompareWithGolden(at, "key_index_last");
    EXPECT_TRUE(diff.empty()) << diff;
  });
  h.Key("SPACE").Run();
}

// The ways back: BREAK on any page, any key on the last; the text is drawn
// again as it was, the cursor in its place, nothing typed or run.
TEST(KeyIndex, GoesBackToTheTextUnchanged) {
  struct Case {
    const char* name;
    std::vector<std::string_view> keys;  // after CTRL HELP
  } const cases[] = {
      {"BREAK at once", {"BREAK"}},
      {"SHIFT BREAK on page 2", {"FIND", "SHIFT BREAK"}},
      {"keys that would edit", {"SHIFT F4", "RETURN", "CTRL REMOVE", "BREAK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("notes.txt", kText);
    h.Keys({"DOWN", "RIGHT", "RIGHT"}).Run();
    const std::vector<std::string> before = TextRows(h);
    const std::string status = h.RowTrimmed(24);
    h.Key("CTRL HELP").Keys(c.keys).Run();
    EXPECT_EQ(TextRows(h), before);
    EXPECT_EQ(TextRows(h), ExpectedTextRows(h.editor()));
    EXPECT_EQ(h.RowTrimmed(24), status);
    EXPECT_EQ(h.CursorRow(), 2);
    EXPECT_EQ(h.CursorCol(), 3);
    EXPECT_TRUE(h.terminal().insertMode());
    EXPECT_TRUE(h.keys().empty());
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("notes.txt"), kText);
  }
  // Every page turned, and the key on the last one.
  Harness h;
  h.Open("notes.txt", kText);
  const std::vector<std::string> before = TextRows(h);
  for (int page = 0; page < Pages(); ++page) h.Key(page == 0 ? "CTRL HELP" : "a");
  h.Key("z").Run();
  EXPECT_EQ(TextRows(h), before);
  EXPECT_FALSE(h.ended());
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("notes.txt"), kText);
}

TEST(KeyIndex, LeavesTheBlockRenditionAsItWas) {
  Harness h;
  h.Open("notes.txt", kText);
  h.Keys({"SELECT", "RIGHT", "RIGHT", "CTRL SELECT"}).Run();
  ASSERT_TRUE(h.editor().block.reverseOn);
  h.Key("CTRL HELP").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.Attr(kIndexFirstRow, 1), kAttrBold);
    EXPECT_EQ(at.Attr(kIndexFirstRow, kIndexHelpColumn), kAttrNormal);
  });
  h.Key("BREAK").Run();
  EXPECT_EQ(h.terminal().rendition(), kAttrReverse);
}

// CTRL HELP used to beep: it has a command now, and shows the index at once.
TEST(KeyIndex, CtrlHelpShowsItWithoutABeep) {
  Harness h;
  h.Open("notes.txt", kText);
  h.TakeTranscript();
  h.Key("CTRL HELP").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(1), IndexHeaderLine());
    EXPECT_EQ(Bells(at.TakeTranscript()), 0);
  });
  h.Key("BREAK").Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 0);
}

// The help browser's prompt says where the list of every key is, and fits
// row 24.
TEST(KeyIndex, TheHelpBrowserNamesIt) {
  Harness h;
  h.Open("notes.txt", kText);
  h.Key("HELP").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(24),
              "HELP: Browse through function keys. Anything else exits. CTRL HELP: every key.");
  });
  h.Key("x").Run();
}

}  // namespace
}  // namespace zek::testing
