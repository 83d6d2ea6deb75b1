// Laying tabs out again after an edit, and turning one into spaces.
#include "text/tab_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "files/form_support.h"

namespace zek::testing {
namespace {

// A tab is stored as its own byte plus one filler for each further column it covers.
std::string F(std::size_t n) { return std::string(n, '\x02'); }

// `first` is the column, counted from 1, where the text begins.
std::string Lay(const std::string& text, std::size_t width, std::size_t first = 1) {
  const auto out = LayOutTabs(Bytes(text), width, first);
  return std::string(out.begin(), out.end());
}

TEST(TabLayout, TabsGetTheirFillers) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
    std::string laid;
  };
  // At width 8 a tab in column 3 reaches column 8, so "ab\t" takes 5 fillers. At width 4 the tab
  // of "abc\t" sits in column 4, the last before the stop, and takes none.
  const Case kCases[] = {
      {"no tabs", "abc", 8, "abc"},
      {"a tab at the start", "\tx", 8, "\t" + F(7) + "x"},
      {"a tab at width 4", "a\tb", 4, "a\t" + F(2) + "b"},
      {"a character typed before a tab shortens it", "ab\t" + F(6) + "c", 8, "ab\t" + F(5) + "c"},
      {"a deleted character lengthens it", "\t" + F(5) + "c", 8, "\t" + F(7) + "c"},
      {"a tab pushed past its stop takes the next", "abcdefgh\t" + F(6) + "x", 8,
       "abcdefgh\t" + F(7) + "x"},
      {"a tab just before a stop takes one column", "abc\t" + F(3), 4, "abc\t"},
      {"stray fillers are dropped", F(2) + "a" + F(1) + "b", 8, "ab"},
      {"a new width", "\t" + F(7) + "a\t" + F(6), 4, "\t" + F(3) + "a\t" + F(2)},
      {"two tabs", "\t\t", 4, "\t" + F(3) + "\t" + F(3)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Hex(Lay(c.text, c.width)), Hex(c.laid)) << c.what;
    // Laying out twice changes nothing more.
    EXPECT_EQ(Hex(Lay(c.laid, c.width)), Hex(c.laid)) << c.what;
  }
}

TEST(TabLayout, APartOfALineGoesOnFromItsColumn) {
  // From column 4 the tab reaches column 8: itself and 4 fillers, not the 7 it takes from column
  // 1.
  EXPECT_EQ(Hex(Lay("\tx", 8, 4)), Hex("\t" + F(4) + "x"));
}

TEST(TabLayout, LoadedLinesAreLaidOutAlready) {
  for (const std::size_t width : {4u, 8u}) {
    CharTable table;
    // The last tab follows a two-byte UTF-8 letter, so the loader and LayOutTabs must agree on the
    // columns it takes.
    const std::string line = "a\tbc\t\tdefgh\t \t\xc3\xa9\t";
    std::string stored = LoadBytes(line, width, table).stream;
    stored.pop_back();  // the end mark
    EXPECT_EQ(Hex(Lay(stored, width)), Hex(stored)) << width;
  }
}

TEST(TabLayout, TabToSpaces) {
  // By index: a 0, tab 1, fillers 2 and 3, b 4, tab 5, c 6. The stored run sets the number of
  // spaces, not the tab stops: the bare tab at 5 becomes one space.
  const std::string text = "a\t" + F(2) + "b\tc";
  struct Case {
    std::size_t position;
    std::string result;
  };
  const Case kCases[] = {
      {0, text},                  // not in a tab
      {1, "a   b\tc"},            // on the tab
      {2, "a   b\tc"},            // on a filler
      {3, "a   b\tc"},            // on its last filler
      {4, text},                  // after it
      {5, "a\t" + F(2) + "b c"},  // a tab without fillers
      {7, text},                  // past the end
  };
  for (const auto& c : kCases) {
    const auto out = TabToSpaces(Bytes(text), c.position);
    EXPECT_EQ(Hex(std::string(out.begin(), out.end())), Hex(c.result)) << c.position;
  }
  // Asked at its last filler, the run still begins at the tab, and its length counts the tab with
  // its 2 fillers.
  const auto run = TabRunAt(Bytes(text), 3);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->begin, 1u);
  EXPECT_EQ(run->length, 3u);
  EXPECT_FALSE(TabRunAt(Bytes(F(3) + "x"), 1));  // stray fillers are no tab
}

}  // namespace
}  // namespace zek::testing
