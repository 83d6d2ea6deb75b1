// Tabs where the file uses them: TAB types a real tab in a text whose first
// indented line begins with a tab and in a make file, spaces elsewhere; and
// auto-indent copies the leading spaces and tabs of the line above as they
// stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/line_view.h"
#include "display/status_line.h"
#include "edit/tab_edits.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

// A stored tab, one byte whatever the `columns` it takes here.
std::string Tab(int /*columns*/) { return "\t"; }

TEST(TabIndent, MakeFileNames) {
  struct Case {
    const char* name;
    bool makeFile;
  } const cases[] = {
      {"Makefile", true},
      {"makefile", true},
      {"GNUmakefile", true},
      {"rules.mk", true},
      {"build.mak", true},
      {"src/sub/Makefile", true},
      {"../x/defs.mk", true},
      {"Makefile.txt", false},
      {"MAKEFILE", false},
      {".mk", false},
      {"notes.txt", false},
      {"Makefile/x", false},
      {"", false},
      {"mk", false},
      {"a.mkx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMakeFileName(c.name), c.makeFile) << c.name;
}

// TAB at the start of line 1 of the file as opened, then the save: a tab or
// eight spaces in front of the first line.
TEST(TabIndent, TabTypesATabWhereTheTextIndentsWithTabs) {
  const std::string large = [] {
    // The first indented line lies beyond the window, in the after file.
    std::string text;
    while (text.size() < 200'000) text += "plain line\n";
    return text + "\tlate\n  later\n";
  }();
  struct Case {
    const char* what;
    const char* name;
    std::string file;  // empty: a new file
    bool tab;
  } const cases[] = {
      {"first indented line begins with a tab", "notes.txt", "a\n\tb\n  c\n", true},
      {"first indented line begins with a space", "notes.txt", "a\n  b\n\tc\n", false},
      {"a space before the tab counts as a space", "notes.txt", " \tb\n", false},
      {"no indented line", "notes.txt", "a\nb\n", false},
      {"a blank line is not indented", "notes.txt", "\n\n\tx\n", true},
      {"the first indented line far beyond the window", "big.txt", large, true},
      {"a new text", "notes.txt", "", false},
      {"a new make file", "Makefile", "", true},
      {"a make file indented with spaces", "rules.mk", "  x\n", true},
      {"a C file indented with spaces", "a.c", "  x\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    if (c.file.empty()) {
      h.Start(c.name);
    } else {
      h.Open(c.name, c.file);
    }
    h.editor().settings.tabWidth.Set(8);
    h.Keys({"TAB", "EXIT"}).Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    const std::string saved = h.ReadFile(c.name);
    const std::string indent = c.tab ? "\t" : std::string(8, ' ');
    // A new text is saved with its line end.
    EXPECT_EQ(saved.substr(0, indent.size() + 1),
              indent + (c.file.empty() ? "\n" : c.file.substr(0, 1)));
    if (const auto chain = CheckChain(h.editor())) FAIL() << *chain;
  }
}

// SHIFT TAB always types a tab, also where TAB types spaces.
TEST(TabIndent, ShiftTabTypesATabEverywhere) {
  Harness h;
  h.Open("notes.txt", "  a\n");
  h.Keys({"SHIFT TAB", "TAB", "EXIT"}).Run();
  EXPECT_EQ(h.ReadFile("notes.txt"), "\t" + std::string(8 + 2, ' ') + "a\n");
}

// The name is looked at for each TAB: MAIN SCREEN naming the text Makefile
// makes TAB type tabs, naming it otherwise again spaces.
TEST(TabIndent, ARenameDecidesAnew) {
  Harness h;
  h.Start("notes.txt");
  h.editor().settings.tabWidth.Set(8);
  h.Keys({"TAB", "RETURN"}).Run();
  h.Key("MAIN SCREEN").Type("Makefile").Key("RETURN").Run();
  h.Keys({"TAB", "RETURN"}).Run();
  h.Key("MAIN SCREEN").Type("notes.txt").Key("RETURN").Run();
  h.Keys({"TAB", "EXIT"}).Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  EXPECT_EQ(h.ReadFile("notes.txt"), std::string(8, ' ') + "\n\t\n" + std::string(8, ' ') + "\n");
}

struct IndentCase {
  const char* what;
  std::vector<std::string> lines;  // stored, the cursor at the end of line 1
  bool insert;
  int tab;
  std::vector<std::string_view> keys;  // after RETURN
  std::vector<std::string> text;       // the records once the line is closed
  int col;                             // the cursor's column after the keys
};

const IndentCase kIndentCases[] = {
    {"a tab, insert mode",
     {Tab(8) + "$(CC)"},
     true,
     8,
     {"x"},
     {Tab(8) + "$(CC)", Tab(8) + "x"},
     10},
    {"two tabs",
     {Tab(8) + Tab(8) + "y"},
     true,
     8,
     {},
     {Tab(8) + Tab(8) + "y", Tab(8) + Tab(8)},
     17},
    {"spaces, a tab, spaces",
     {"  " + Tab(6) + "  z"},
     true,
     8,
     {"x"},
     {"  " + Tab(6) + "  z", "  " + Tab(6) + "  x"},
     12},
    {"spaces only, as before", {"    w"}, true, 8, {}, {"    w", "    "}, 5},
    {"a tab at width 4", {Tab(4) + "v"}, true, 4, {"x"}, {Tab(4) + "v", Tab(4) + "x"}, 6},
    {"a tab on a new last line in overwrite mode",
     {Tab(8) + "u"},
     false,
     8,
     {"x"},
     {Tab(8) + "u", Tab(8) + "x"},
     10},
    {"a tab carried in front of the text after the cursor",
     {Tab(8) + "ab", "next"},
     true,
     8,
     {},
     {Tab(8) + "ab", Tab(8), "next"},
     9},
};

TEST(TabIndent, AutoIndentCopiesTabsAsTheyStand) {
  for (const IndentCase& c : kIndentCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    Editor& e = h.editor();
    e.settings.tabWidth.Set(c.tab);
    e.settings.autoIndent = true;
    if (!c.insert) ToggleInsertMode(e, e);
    const int end = static_cast<int>(c.lines[0].size()) + 1;
    ShowText(e, c.lines, {1, end, 1});
    h.Key("RETURN").Keys(c.keys).Run();
    EXPECT_EQ(CursorColumn(e), c.col);
    h.Key("BREAK").Run();
    EXPECT_EQ(Lines(e), c.text);
    if (const auto chain = CheckChain(e)) FAIL() << *chain;
    if (const auto screen = TextAreaMismatch(e)) FAIL() << *screen;
  }
}

// Overwrite mode on a line that follows: the cursor goes over the blanks
// and tabs the two lines share, column for column.
TEST(TabIndent, OverwriteReturnSkipsTheSharedTabs) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int col;
  } const cases[] = {
      {"the same tab", {Tab(8) + "a", Tab(8) + "b"}, 9},
      {"a tab under spaces", {std::string(8, ' ') + "a", Tab(8) + "b"}, 1},
      {"spaces, then a tab on both", {"  " + Tab(6) + "a", "  " + Tab(6) + "b"}, 9},
      {"two tabs above, one below", {Tab(8) + Tab(8) + "a", Tab(8) + "b"}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Start();
    Editor& e = h.editor();
    e.settings.tabWidth.Set(8);
    e.settings.autoIndent = true;
    ToggleInsertMode(e, e);
    ShowText(e, c.lines, {1, 1, 1});
    h.Key("RETURN").Run();
    EXPECT_EQ(e.edit.lineNumber, 2u);
    EXPECT_EQ(CursorColumn(e), c.col);
    EXPECT_EQ(Lines(e), c.lines);
  }
}

}  // namespace
}  // namespace zek::testing
