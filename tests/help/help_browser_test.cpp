// HELP: the page of every function key, turning pages, leaving; SHIFT HELP:
// the notice screen. Pages are compared with the golden screens in
// tests/help/golden/ (ZEK_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "console/attributes.h"
#include "console/key_code.h"
#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "help/golden_screen.h"
#include "help/help_pages.h"
#include "help/notice_screen.h"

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

// The text area shows the records, the status row is back and the cursor
// stands where the editing state says.
void ExpectEditingScreen(Harness& h, const std::vector<std::string>& textBefore) {
  EXPECT_EQ(TextRows(h), textBefore);
  EXPECT_EQ(TextRows(h), ExpectedTextRows(h.editor()));
  EXPECT_EQ(h.Row(24).substr(38, 16), "File: notes.txt ");
  EXPECT_EQ(h.Row(24).substr(69, 10), "Insert ON ");
  EXPECT_EQ(h.CursorRow(), h.editor().edit.cursorRow);
  EXPECT_EQ(h.CursorCol(), h.editor().edit.curCol - 2 - h.editor().edit.hOffset);
  EXPECT_TRUE(h.terminal().insertMode());
  EXPECT_EQ(h.terminal().rendition(), kAttrNormal);
}

TEST(HelpBrowser, PagesMatchTheGoldenScreens) {
  struct Case {
    std::vector<std::string_view> keys;  // the last one's page is compared
    const char* golden;
  } const cases[] = {
      {{"FIND"}, "page_find"},
      // Modifiers play no part: the key's own page.
      {{"SHIFT F4"}, "page_f4"},
      {{"CTRL SHIFT UP"}, "page_up_arrow"},
      {{"HELP"}, "page_help"},
      {{"KEYPAD 5"}, "page_keypad_5"},
      {{"KEYPAD ENTER"}, "page_keypad_enter"},
      {{"PF1"}, "page_pf1"},
      {{"BREAK"}, "page_break"},
      // A page turned: nothing of the one before is left.
      {{"ADDTNL OPTIONS", "EXIT"}, "page_exit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Harness h;
    h.Open("notes.txt", kText);
    h.Key("HELP").Keys(c.keys);
    bool looked = false;
    h.Checkpoint([&](Harness& at) {
      looked = true;
      const std::string diff = CompareWithGolden(at, c.golden);
      EXPECT_TRUE(diff.empty()) << diff;
    });
    h.Key("a").Run();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(h.ended());
  }
}

TEST(HelpBrowser, AsksOnTheStatusRowFirst) {
  Harness h;
  h.Open("notes.txt", kText);
  const std::vector<std::string> before = TextRows(h);
  h.Key("HELP").Checkpoint([&](Harness& at) {
    const std::string diff = CompareWithGolden(at, "browser_prompt");
    EXPECT_TRUE(diff.empty()) << diff;
    EXPECT_EQ(TextRows(at), before);
    EXPECT_EQ(at.CursorRow(), 24);
  });
  h.Key("x").Run();
}

// The ways out: a character key at once leaves the text area as it was and
// draws the status row again; after a page it repaints the text area. The
// character is not typed.
TEST(HelpBrowser, ACharacterKeyLeaves) {
  struct Case {
    const char* name;
    std::vector<std::string_view> keys;
    bool repaints;
  } const cases[] = {
      {"at once", {"HELP", "q"}, false},
      {"RETURN at once", {"HELP", "RETURN"}, false},
      {"CTRL a at once", {"HELP", "CTRL a"}, false},
      {"after a page", {"HELP", "FIND", "a"}, true},
      {"after pages turned", {"HELP", "FIND", "SHIFT FIND", "DO", "CTRL PF4", "SPACE"}, true},
      {"after HELP's own page", {"HELP", "HELP", "z"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Open("notes.txt", kText);
    h.Keys({"DOWN", "RIGHT", "RIGHT"}).Run();
    const std::vector<std::string> before = TextRows(h);
    const std::string text = h.editor().fileName;
    h.TakeTranscript();
    h.Keys(c.keys).Run();
    const std::string sent = h.TakeTranscript();
    EXPECT_EQ(sent.find("\x1b[1J") != std::string::npos, c.repaints) << sent;
    EXPECT_EQ(Bells(sent), 0);
    ExpectEditingScreen(h, before);
    EXPECT_EQ(h.Row(24).substr(0, 27), " Line: 2     Column: 3     ");
    EXPECT_EQ(h.editor().edit.lineNumber, 2u);
    EXPECT_EQ(h.editor().edit.curCol, 6);
    // Nothing typed: saving gives the file back as it was.
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("notes.txt"), kText);
  }
}

TEST(HelpBrowser, LeavesTheBlockRenditionAsItWas) {
  Harness h;
  h.Open("notes.txt", kText);
  BlockMarks& b = h.editor().block;
  b.blockBeginLine = h.editor().edit.curLine;
  b.blockBeginCol = 4;
  b.blockEndLine = h.editor().edit.curLine;
  b.blockEndCol = 10;
  b.blockBegun = b.blockEnded = true;
  h.Key("RIGHT").Run();
  Redisplay(h.editor(), h.editor());
  ASSERT_TRUE(b.reverseOn);
  h.Key("HELP").Key("SELECT");
  h.Checkpoint([](Harness& at) {
    // The page in its own renditions.
    EXPECT_EQ(at.Attr(7, 10), kAttrBold);
    EXPECT_EQ(at.Attr(7, 25), kAttrNormal);
  });
  h.Key("q").Run();
  EXPECT_EQ(h.terminal().rendition(), kAttrReverse);
  EXPECT_EQ(h.Attr(1, 2), kAttrReverse);
}

// Random function keys, with any modifiers and further states, each show
// the page of the key itself; the character key that follows leaves with
// the text repainted. Model: the page named by the key's table.
TEST(HelpBrowser, RandomKeysShowTheirPages) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    Harness h;
    h.Open("notes.txt", kText);
    const std::vector<std::string> before = TextRows(h);
    for (int round = 0; round < 6; ++round) {
      h.Key("HELP");
      const int pages = static_cast<int>(random() % 5);
      for (int p = 0; p < pages; ++p) {
        const FunctionKey& k = kFunctionKeys[random() % std::size(kFunctionKeys)];
        const KeyCode pressed = k.key.with({.shift = random() % 2 == 0, .ctrl = random() % 3 == 0})
                                    .withStates(static_cast<std::uint8_t>(random() % 32));
        h.Code(pressed);
        h.Checkpoint([&h, k, seed, round](Harness&) {
          const HelpPage page = HelpPageFor(CommandTableHelp(), k.key);
          SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                       ", key " + std::string(k.name));
          EXPECT_EQ(h.RowTrimmed(7), "         " + std::string(k.name) +
                                         std::string(15 - k.name.size(), ' ') +
                                         std::string(page.plain));
          EXPECT_EQ(h.Row(10).substr(4, 5 + k.name.size()), "CNTL-" + std::string(k.name));
          EXPECT_EQ(h.Row(13).substr(5, 4 + k.name.size()), "CAP-" + std::string(k.name));
          EXPECT_EQ(h.RowTrimmed(22), std::string(24, ' ') + "Press any key to continue.");
          for (const int row : {1, 6, 8, 9, 11, 12, 14, 15, 18, 21}) {
            EXPECT_EQ(h.RowTrimmed(row), "") << "row " << row;
          }
        });
      }
      h.Code(KeyCode::Character(static_cast<std::uint8_t>('a' + random() % 26)));
      h.Run();
      SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
      ExpectEditingScreen(h, before);
      ASSERT_TRUE(h.keys().empty());
    }
  }
}

// The rows of the README's key table, by editor key: the PC key and Alt
// cells.
std::vector<std::vector<std::string>> ReadmeKeyTable() {
  std::ifstream in(ZEK_SOURCE_DIR "/README.md");
  std::vector<std::vector<std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable) {
      inTable = line.starts_with("| Editor key |");
      continue;
    }
    if (line.starts_with("|---")) continue;
    if (!line.starts_with("| ") || !line.ends_with(" |")) break;
    std::vector<std::string> cells;
    std::string_view rest = std::string_view(line).substr(2, line.size() - 4);
    for (;;) {
      const std::size_t bar = rest.find(" | ");
      cells.emplace_back(rest.substr(0, bar));
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 3);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The README's key section and the help pages come from the same tables:
// the PC line of every key's page says what the README's row says.
TEST(HelpBrowser, PcLineOfEveryPageAgreesWithTheReadme) {
  const auto table = ReadmeKeyTable();
  ASSERT_EQ(table.size(), std::size(kFunctionKeys));
  std::size_t i = 0;
  for (const FunctionKey& k : kFunctionKeys) {
    const std::vector<std::string>& row = table[i++];
    ASSERT_EQ(row.size(), 3u);
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(row[0], k.name);
    std::string keys;
    for (const std::string& cell : {row[1], row[2]}) {
      if (cell != "—") keys += (keys.empty() ? "" : " or ") + cell;
    }
    ASSERT_FALSE(keys.empty()) << "every key can be typed on a PC";
    Harness h;
    h.Open("notes.txt", kText);
    h.Key("HELP").Code(k.key);
    h.Checkpoint([&](Harness& at) {
      EXPECT_EQ(at.RowTrimmed(kPagePcRow), "     PC: " + keys);
      EXPECT_EQ(at.Attr(kPagePcRow, 6), kAttrBold);
      EXPECT_EQ(at.Attr(kPagePcRow, kPageNameColumn), kAttrNormal);
    });
    h.Key("a").Run();
  }
}

TEST(NoticeScreen, MatchesItsGoldenScreenAndShowsTheDollar) {
  Harness h;
  h.Open("notes.txt", kText);
  const std::vector<std::string> before = TextRows(h);
  h.TakeTranscript();
  h.Key("SHIFT HELP").Checkpoint([&](Harness& at) {
    const std::string diff = CompareWithGolden(at, "notice");
    EXPECT_TRUE(diff.empty()) << diff;
    // "$" ends every text sent, so the body's dollar went out alone.
    const std::string sent = at.TakeTranscript();
    const std::size_t dollar = kNoticeBody.find('$');
    ASSERT_NE(dollar, std::string_view::npos);
    EXPECT_NE(sent.find(std::string(kNoticeBody.substr(0, dollar)) + "$" +
                        std::string(kNoticeBody.substr(dollar + 1, 10))),
              std::string::npos);
  });
  h.Key("x").Run();
  ExpectEditingScreen(h, before);
  EXPECT_FALSE(h.ended());
}

TEST(NoticeScreen, AnyKeyLeavesAndNothingIsTyped) {
  for (std::string_view leave : {"x", "RETURN", "FIND", "BREAK", "SHIFT HELP", "CTRL y"}) {
    SCOPED_TRACE(leave);
    Harness h;
    h.Open("notes.txt", kText);
    const std::vector<std::string> before = TextRows(h);
    h.Key("SHIFT HELP").Key(leave).Run();
    ExpectEditingScreen(h, before);
    h.Key("EXIT").Run();
    EXPECT_EQ(h.ReadFile("notes.txt"), kText);
  }
}

// Inside the block, typed text goes on in reverse video after the notice.
TEST(NoticeScreen, ReturnsToTheBlockRendition) {
  Harness h;
  h.Open("notes.txt", kText);
  BlockMarks& b = h.editor().block;
  b.blockBeginLine = h.editor().edit.curLine;
  b.blockBeginCol = 4;
  b.blockEndLine = h.editor().edit.curLine;
  b.blockEndCol = 10;
  b.blockBegun = b.blockEnded = true;
  h.Key("RIGHT").Run();
  Redisplay(h.editor(), h.editor());
  ASSERT_TRUE(b.reverseOn);
  h.Key("SHIFT HELP").Checkpoint([](Harness& at) {
    // The notice in its own renditions.
    EXPECT_EQ(at.Attr(3, 5), kAttrBold);
    EXPECT_EQ(at.Attr(5, 5), kAttrNormal);
  });
  h.Key("q").Run();
  EXPECT_EQ(h.terminal().rendition(), kAttrReverse);
  h.Type("Z").Run();
  EXPECT_EQ(h.Row(1).substr(1, 1), "Z");
  EXPECT_EQ(h.Attr(1, 2), kAttrReverse);
}

}  // namespace
}  // namespace zek::testing
