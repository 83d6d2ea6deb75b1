// The wild-card help screen: its rows as drawn, and that every sequence it
// names is one the pattern entry takes, each making its own element, all
// the elements there are among them.
#include "search/wild_help.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "search/pattern.h"
#include "search/search_fixture.h"

namespace zek::testing {
namespace {

// A row made of texts that begin at the given columns (from 1).
std::string Cells(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    // Pads up to the column before the text: "<Select> X" at 18 makes the row 27 long, so 5 spaces
    // bring the next text to 33. Pieces must come in rising order without overlap, since resize
    // would cut a row that is already longer.
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

struct HelpRow {
  int row;
  std::string text;
};

// An empty text demands a blank row; a row not listed, such as 6, is not compared.
const HelpRow kHelpRows[] = {
    {1, Cells({{5, "Wild Card Commands:"}})},
    {2, ""},
    {3, Cells({{18, "<Select> X"}, {33, "Accept any character as a match."}})},
    {4, ""},
    {5, Cells({{18, "<Select> -"}, {33, "Accept any non-alphanumeric character."}})},
    {7, Cells({{18, "<Select> A"}, {33, "Accept any alphabetic character."}})},
    {9, Cells({{18, "<Select> 1"}, {33, "Accept any digit."}})},
    {11, Cells({{18, "<Select> ~"}, {33, "Accept any extended character."}})},
    {13, Cells({{18, "<Select> N"}, {33, "Accept any alphanumeric character."}})},
    {15, Cells({{9, "<Select> <Space>"}, {33, "Accept any string of spaces and/or tabs."}})},
    {17, Cells({{18, "<Select> L"}, {33, "Accept any lower-case alphabetic character."}})},
    {19, Cells({{18, "<Select> U"}, {33, "Accept any upper-case alphabetic character."}})},
    {20, ""},
    {21, Cells({{9, "<Select> <Select> x"}, {33, "Accept anything except \"x\"."}})},
    {22, Cells({{9, "<Select> <Return>"}, {33, "Accept any line end."}})},
};

TEST_F(SearchTest, WildCardHelpRows) {
  Show({"first line", "second line"}, {1, 1});
  Queue({"ADDTNL OPTIONS", "HELP"});
  h.Checkpoint([](Harness& h) {
    for (const HelpRow& r : kHelpRows) EXPECT_EQ(h.RowTrimmed(r.row), r.text) << "row " << r.row;
    EXPECT_EQ(h.Attr(3, 18), h.Attr(1, 5)) << "the sequence in bold, as the title";
    EXPECT_NE(h.Attr(3, 33), h.Attr(3, 18)) << "the meaning in normal rendition";
    EXPECT_TRUE(h.RowTrimmed(23).starts_with("─")) << "the rule stays";
    EXPECT_EQ(h.CursorRow(), 24) << "typing goes on on the prompt row";
  });
  // Queued after the checkpoint, so the help is still up when the rows are read.
  Queue({"BREAK"});
  h.Run();
}

// The keys a help sequence names, by the names the harness knows.
std::vector<std::string> KeysOf(std::string_view sequence) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"<Select>", "SELECT"}, {"<Space>", "SPACE"}, {"<Return>", "RETURN"}, {"<ESC>", "ESC"}};
  std::vector<std::string> keys;
  std::istringstream words{std::string(sequence)};
  // Splitting at blanks works because the help writes the space key as <Space>.
  for (std::string word; words >> word;) {
    std::string key = word;
    for (const auto& [shown, name] : kNamed) {
      if (word == shown) key = name;
    }
    // A word not in the table must be a single character, which is its own key: "<Select> <Select>
    // x" gives SELECT, SELECT, x. A longer word is a key name that kNamed lacks, and fails here.
    EXPECT_TRUE(key != word || word.size() == 1) << "a key the help names: " << word;
    keys.push_back(key);
  }
  return keys;
}

TEST_F(SearchTest, EverySequenceOnTheWildCardHelpIsTaken) {
  Show({"text"}, {1, 1});
  std::set<int> elements;
  for (const WildHelpEntry& entry : WildCardHelpEntries()) {
    SCOPED_TRACE(entry.sequence);
    const std::vector<std::string> keys = KeysOf(entry.sequence);
    h.Key("ADDTNL OPTIONS");
    for (const std::string& key : keys) h.Key(key);
    // May capture by reference because the Run below plays the checkpoint within the same turn of
    // the loop.
    h.Checkpoint([&](Harness& h) {
      const SearchText& pattern = h.editor().search.pattern;
      const std::size_t length = SearchLength(pattern);
      EXPECT_EQ(Bells(h.TakeTranscript()), 0) << "no key of it beeps";
      // Leaves only this checkpoint when it fails; with nothing stored, pattern[0] below would say
      // nothing about the sequence.
      ASSERT_GT(length, 0u) << "something stored";
      EXPECT_GE(pattern[0], 0x80) << "an element, not a literal";
      // A last element that begins at 0 is also the first. An exception takes two bytes, its code
      // and the excepted character, and still counts as one.
      EXPECT_EQ(LastElementStart({pattern.data(), length}), 0u) << "one element";
      elements.insert(pattern[0]);
    });
    h.Key("BREAK").Run();
  }
  // Written by hand as the other side of the comparison: a new element code on the help needs a
  // place here too, and one missing on either side fails.
  const std::set<int> all = {element::kAny,     element::kNonAlnum, element::kExcept,
                             element::kAlpha,   element::kExtended, element::kDigit,
                             element::kLineEnd, element::kAlnum,    element::kSpaceRun,
                             element::kLower,   element::kUpper};
  EXPECT_EQ(elements, all) << "every element the entry makes is on the help";
}

}  // namespace
}  // namespace zek::testing
