// Characters and columns of a line's bytes: a table of lines with the
// boundaries and columns each must give, the column lookups, the word rule,
// the view's cut, and properties over random bytes.
#include "text/columns.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace zek::testing {
namespace {

// Checks the column functions against tables of exact answers and against each other: the forward
// walk must match the walk back, widths must match differences of columns, and a lookup by column
// must undo a lookup by offset. BoundariesOf is the shared forward walk whose offsets the line
// table, the Unicode cases and the random lines are all compared with. RandomLine builds lines
// from a seeded generator for the rules that hold whatever the bytes. Offsets count bytes in both
// modes, while columns count screen cells.
constexpr ByteMode kUtf8 = ByteMode::kUtf8;
constexpr ByteMode kEightBit = ByteMode::kEightBit;

// Every character boundary of the line, walked forward, and the column at
// each.
std::vector<std::size_t> BoundariesOf(std::string_view line, ByteMode mode) {
  // Starting with 0 in the list makes an empty line give {0}, the same form the table uses.
  std::vector<std::size_t> at{0};
  // The counter caps the walk at size + 1 steps, so a NextBoundary that stopped advancing would
  // give a wrong list instead of an endless loop.
  for (std::size_t n = 0; n <= line.size() && at.back() < line.size(); ++n) {
    at.push_back(NextBoundary(line, at.back(), mode));
  }
  return at;
}

// The two lists run in parallel: columns[i] is the column at boundaries[i], and the last column is
// therefore the width of the whole line.
struct LineCase {
  const char* name;
  // A std::string rather than a pointer, so that the NUL row can hold three bytes with a zero in
  // the middle.
  std::string line;
  std::size_t tabWidth;
  ByteMode mode;
  std::vector<std::size_t> boundaries;  // from 0 to the end
  std::vector<std::size_t> columns;     // at each boundary
};

// A tab runs to the next multiple of the tab width. In "ab\t\tc" at width 4 the first tab goes
// from column 2 to 4, the second, already on a stop, from 4 to 8, and c ends at 9. Literals are
// split where a hex digit follows an escape: written as one, "\x81a" would be read as a single,
// too large escape.
const LineCase kLineCases[] = {
    {"ascii", "abc", 8, kUtf8, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"tab at width 8", "a\tb", 8, kUtf8, {0, 1, 2, 3}, {0, 1, 8, 9}},
    {"tabs at width 4", "ab\t\tc", 4, kUtf8, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 4, 8, 9}},
    {"tabs at width 1", "\t\t", 1, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"tab on a stop",
     "12345678\tx",
     8,
     kUtf8,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17}},
    {"tab after a wide char", "\xE4\xB8\xAD\t", 3, kUtf8, {0, 3, 4}, {0, 2, 3}},
    {"tab width 0 counts as 1", "\tx", 0, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", 8, kUtf8, {0, 3, 6}, {0, 2, 4}},
    {"fullwidth A", "\xEF\xBC\xA1x", 8, kUtf8, {0, 3, 4}, {0, 2, 3}},
    {"Russian with 85h", "\xD0\x96\xD1\x85", 8, kUtf8, {0, 2, 4}, {0, 1, 2}},
    {"e + U+0301", "e\xCC\x81x", 8, kUtf8, {0, 3, 4}, {0, 1, 2}},
    {"two marks", "a\xCC\x81\xCC\xA3", 8, kUtf8, {0, 5}, {0, 1}},
    {"Devanagari ki (spacing mark)", "\xE0\xA4\x95\xE0\xA4\xBF", 8, kUtf8, {0, 6}, {0, 2}},
    {"Devanagari ksha (virama)",
     "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7",
     8,
     kUtf8,
     {0, 6, 9},
     {0, 1, 2}},
    {"Thai with tone mark", "\xE0\xB8\x81\xE0\xB9\x88", 8, kUtf8, {0, 6}, {0, 1}},
    {"Thai sara am", "\xE0\xB8\x81\xE0\xB8\xB3", 8, kUtf8, {0, 6}, {0, 2}},
    {"Hangul syllable", "\xEA\xB0\x80", 8, kUtf8, {0, 3}, {0, 2}},
    {"Hangul LV + T", "\xEA\xB0\x80\xE1\x86\xA8", 8, kUtf8, {0, 6}, {0, 2}},
    {"Hangul jamo L V T", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 8, kUtf8, {0, 9}, {0, 2}},
    {"Hangul jamo L L", "\xE1\x84\x80\xE1\x84\x80", 8, kUtf8, {0, 6}, {0, 4}},
    {"Hangul vowel after a letter", "a\xE1\x85\xA1", 8, kUtf8, {0, 1, 4}, {0, 1, 2}},
    {"emoji", "\xF0\x9F\x98\x80x", 8, kUtf8, {0, 4, 5}, {0, 2, 3}},
    {"ZWJ family",
     "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
     8,
     kUtf8,
     {0, 18},
     {0, 2}},
    {"ZWJ after a letter does not join",
     "a\xE2\x80\x8D\xF0\x9F\x98\x80",
     8,
     kUtf8,
     {0, 4, 8},
     {0, 1, 3}},
    {"flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 8, kUtf8, {0, 8}, {0, 2}},
    {"three regional indicators",
     "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAB",
     8,
     kUtf8,
     {0, 8, 12},
     {0, 2, 3}},
    {"text emoji with VS16", "\xE2\x98\xBA\xEF\xB8\x8F", 8, kUtf8, {0, 6}, {0, 1}},
    {"skin tone modifier", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 8, kUtf8, {0, 8}, {0, 4}},
    {"ZWSP stays with a",
     "a\xE2\x80\x8B"
     "b",
     8,
     kUtf8,
     {0, 4, 5},
     {0, 1, 2}},
    {"lone mark at the start",
     "\xCC\x81"
     "a",
     8,
     kUtf8,
     {0, 2, 3},
     {0, 1, 2}},
    {"mark after a tab", "\t\xCC\x81", 4, kUtf8, {0, 1, 3}, {0, 4, 5}},
    {"mark after a control", "\x1B\xCC\x81", 8, kUtf8, {0, 1, 3}, {0, 1, 2}},
    {"invalid bytes", "\xFF\xC3", 8, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"cut sequence at the end", "a\xE4\xB8", 8, kUtf8, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"lead before ASCII",
     "\xE4"
     "A",
     8,
     kUtf8,
     {0, 1, 2},
     {0, 1, 2}},
    {"over-long form", "\xC0\xAF", 8, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"surrogate", "\xED\xA0\x80", 8, kUtf8, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"past 10FFFFh", "\xF4\x90\x80\x80", 8, kUtf8, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    {"stray continuation before a character", "\x80\xC3\xA4", 8, kUtf8, {0, 1, 3}, {0, 1, 2}},
    {"mark after an invalid byte", "\xFF\xCC\x81", 8, kUtf8, {0, 1, 3}, {0, 1, 2}},
    {"NUL", std::string("a\0b", 3), 8, kUtf8, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"CR LF in a line", "\r\n", 8, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"8-bit bytes", "\xC4\xE4\x85", 8, kEightBit, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"8-bit reads UTF-8 bytewise", "\xE4\xB8\xAD", 8, kEightBit, {0, 1, 2, 3}, {0, 1, 2, 3}},
    {"8-bit tab", "\xE4\t", 4, kEightBit, {0, 1, 2}, {0, 1, 4}},
    {"empty line", "", 8, kUtf8, {0}, {0}},
    // The store's form: C1h is 85h, FEh and a code one character.
    {"stored Cyrillic kha (D1h C1h)", "\xD0\x96\xD1\xC1", 8, kUtf8, {0, 2, 4}, {0, 1, 2}},
    {"C1h alone is the stray byte 85h",
     "a\xC1"
     "b",
     8,
     kUtf8,
     {0, 1, 2, 3},
     {0, 1, 2, 3}},
    {"an escape is one character", "a\xFE@b", 8, kUtf8, {0, 1, 3, 4}, {0, 1, 2, 3}},
    {"escapes in 8-bit text",
     "\xFE"
     "N\xFE"
     "D",
     8,
     kEightBit,
     {0, 2, 4},
     {0, 1, 2}},
    {"a lone escape at the end", "a\xFE", 8, kUtf8, {0, 1, 2}, {0, 1, 2}},
    {"an escape before no code",
     "\xFE"
     "x",
     8,
     kUtf8,
     {0, 1, 2},
     {0, 1, 2}},
    {"a mark after an escape stays apart", "\xFE@\xCC\x81", 8, kUtf8, {0, 2, 4}, {0, 1, 2}},
    {"a tab after an escape", "\xFEZ\t", 4, kUtf8, {0, 2, 3}, {0, 1, 4}},
};

// In "a", FEh, "@" the last two bytes are one character from offset 1 to 3, so offset 2 lies
// inside it in either mode. In D1h C1h the second byte stands for 85h and so continues the lead
// byte, which puts offset 1 inside the character that starts at 0.
TEST(ColumnsTest, TheCodeOfAnEscapeBelongsToIt) {
  for (const ByteMode mode : {kUtf8, kEightBit}) {
    EXPECT_EQ(CharStart("a\xFE@", 2, mode), 1u);
    EXPECT_EQ(PrevBoundary("a\xFE@", 3, mode), 1u);
    EXPECT_FALSE(IsBoundary("a\xFE@", 2, mode));
    EXPECT_EQ(CharStart("\xD1\xC1", 1, kUtf8), 0u);
  }
}

TEST(ColumnsTest, EachLineHasItsBoundariesAndColumns) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(c.boundaries.size(), c.columns.size());
    EXPECT_EQ(BoundariesOf(c.line, c.mode), c.boundaries);
    std::vector<std::size_t> columns;
    // Columns are asked for at the expected boundaries, not at those just walked, so a wrong
    // boundary does not also upset the column check.
    for (std::size_t b : c.boundaries) columns.push_back(ColumnOf(c.line, b, c.tabWidth, c.mode));
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(LineWidth(c.line, c.tabWidth, c.mode), c.columns.back());
    // The same boundaries walked backwards, and each character's width.
    for (std::size_t i = 1; i < c.boundaries.size(); ++i) {
      EXPECT_EQ(PrevBoundary(c.line, c.boundaries[i], c.mode), c.boundaries[i - 1]) << i;
      // CharWidth needs the column where the character starts, since a tab's width depends on it:
      // in "a\tb" at width 8 the tab starts at column 1 and is 8 - 1 = 7 wide.
      EXPECT_EQ(CharWidth(c.line, c.boundaries[i - 1], c.columns[i - 1], c.tabWidth, c.mode),
                c.columns[i] - c.columns[i - 1])
          << i;
    }
  }
}

// Unicode's own cluster cases, but for the two rules the module leaves out.
struct BreakCase {
  // Bytes come with their length, so a zero byte does not end the line early. Only the first count
  // entries of boundaries mean anything; the rest of the fixed array is filler and must not be
  // compared.
  const char* bytes;
  std::size_t length;
  std::array<std::size_t, 8> boundaries;
  std::size_t count;
};
constexpr BreakCase kBreakCases[] = {
#include "text/grapheme_break_cases.inc"
};

TEST(ColumnsTest, ClustersAreUnicodesWhereTheModuleFollowsIt) {
  // Guards against an included table that is cut down or nearly empty, with which the loop below
  // would pass while checking next to nothing.
  ASSERT_GT(std::size(kBreakCases), 500u);
  for (const BreakCase& c : kBreakCases) {
    const std::string line(c.bytes, c.length);
    const std::vector<std::size_t> expected(c.boundaries.begin(), c.boundaries.begin() + c.count);
    std::vector<std::size_t> backwards{line.size()};
    // Walks from the end to 0, putting each boundary in front so that the list comes out ascending
    // like the expected one. The counter ends the walk if PrevBoundary stops moving back.
    for (std::size_t n = 0; n <= line.size() && backwards.front() > 0; ++n) {
      backwards.insert(backwards.begin(), PrevBoundary(line, backwards.front()));
    }
    EXPECT_EQ(BoundariesOf(line, kUtf8), expected) << ::testing::PrintToString(line);
    EXPECT_EQ(backwards, expected) << ::testing::PrintToString(line);
  }
}

TEST(ColumnsTest, OffsetsInsideACharacterBelongToIt) {
  const std::string line =
      "a\xE4\xB8\xAD"
      "b";  // a, a wide char, b
  // The line is five bytes: a at 0, the wide character at 1 to 3, b at 4. Both offsets here fall
  // inside the wide character, so PrevBoundary gives that character's own start, 1, and not the
  // start of a.
  for (std::size_t inside : {2u, 3u}) {
    EXPECT_EQ(CharStart(line, inside), 1u);
    EXPECT_FALSE(IsBoundary(line, inside));
    EXPECT_EQ(NextBoundary(line, inside), 4u);
    EXPECT_EQ(PrevBoundary(line, inside), 1u);
    EXPECT_EQ(ColumnOf(line, inside, 8), 1u);
    EXPECT_EQ(CharWidth(line, inside, 1, 8), 2u);
  }
  // Past the end counts as the end.
  EXPECT_EQ(NextBoundary(line, 99), line.size());
  // Offset 99 is first taken as the end, 5, and the step back from there reaches the start of b at
  // 4. The column at the end is 1 + 2 + 1 = 4.
  EXPECT_EQ(PrevBoundary(line, 99), 4u);
  EXPECT_EQ(ColumnOf(line, 99, 8), 4u);
  EXPECT_EQ(CharWidth(line, 99, 4, 8), 0u);
  EXPECT_EQ(PrevBoundary(line, 0), 0u);
}

TEST(ColumnsTest, AColumnLandsOnTheCharacterThatCoversIt) {
  struct Case {
    const char* line;
    std::size_t tabWidth;
    std::size_t column;
    std::size_t offset;
  };
  // In the first line a covers column 0, the wide character 1 and 2, and b column 3, so column 4
  // and anything beyond give the end offset 5. In "a\tb" the tab covers columns 1 to 7, so 5 and 7
  // both give its offset 1, and 8 gives b at offset 2.
  const Case cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       8, 0, 0},
      {"a\xE4\xB8\xAD"
       "b",
       8, 1, 1},
      {"a\xE4\xB8\xAD"
       "b",
       8, 2, 1},  // the wide char's second column: before it
      {"a\xE4\xB8\xAD"
       "b",
       8, 3, 4},
      {"a\xE4\xB8\xAD"
       "b",
       8, 4, 5},  // the end
      {"a\xE4\xB8\xAD"
       "b",
       8, 40, 5},
      {"a\tb", 8, 1, 1},
      {"a\tb", 8, 5, 1},  // inside the tab: before it
      {"a\tb", 8, 7, 1},
      {"a\tb", 8, 8, 2},
      {"e\xCC\x81x", 8, 1, 3},  // the mark stays with its e
      {"", 8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetAtColumn(c.line, c.column, c.tabWidth), c.offset)
        << c.line << " column " << c.column;
  }
}

TEST(ColumnsTest, WordCharactersOfEveryScript) {
  struct Case {
    char32_t cp;
    bool word;
  };
  // Some rows are easy to get wrong: the underscore is not a word character, while 1Bh is one
  // although NUL, 02h and the tab are not. The combining mark 301h is none on its own; inside a
  // cluster the base answers for it, as the next table shows.
  const Case cases[] = {
      {'a', true},      {'Z', true},    {'7', true},    {' ', false},    {'_', false},
      {'-', false},     {'.', false},   {0x00, false},  {0x09, false},   {0x02, false},
      {0x1B, true},     {0x436, true},  {0x4E2D, true}, {0x663, true},   {0x915, true},
      {0xE01, true},    {0xAC00, true}, {0xAB, false},  {0x2014, false}, {0x301, false},
      {0x1F600, false}, {0xB2, true},
  };
  for (const Case& c : cases) {
    // The cast to unsigned makes the code point print as a hex number; a char32_t cannot be
    // streamed directly.
    EXPECT_EQ(IsWordChar(c.cp), c.word) << std::hex << static_cast<unsigned>(c.cp);
  }
  struct AtCase {
    const char* line;
    std::size_t offset;
    ByteMode mode;
    bool word;
  };
  // The mode changes the meaning of a byte: D7h is a letter in the DEC set, where Latin-1 has the
  // multiplication sign. An offset inside a cluster or an escape gives the answer of its start,
  // and the end of the line gives false.
  const AtCase atCases[] = {
      {"e\xCC\x81", 1, kUtf8, true},  // inside the cluster: its base decides
      {"\xE9", 0, kUtf8, true},       // a stray byte, mostly an 8-bit letter
      {"\xE4", 0, kEightBit, true},   // a with diaeresis
      {"\xD7", 0, kEightBit, true},   // OE in DEC Multinational
      {"\xA9", 0, kEightBit, false},  // copyright sign
      {"\xA4", 0, kEightBit, false},  // no character there
      {"\x85", 0, kEightBit, false},  // a C1 control
      {"a", 1, kUtf8, false},         // the end
      {"\xFE"
       "N",
       0, kEightBit, true},  // A acute kept in an escape
      {"\xFE"
       "N",
       1, kEightBit, true},           // inside the escape: its start decides
      {"\xFE@", 0, kUtf8, false},     // NUL, a delimiter
      {"\xC1", 0, kEightBit, false},  // 85h, a C1 control
  };
  for (const AtCase& c : atCases) {
    EXPECT_EQ(IsWordCharAt(c.line, c.offset, c.mode), c.word) << c.line << " at " << c.offset;
  }
}

TEST(ColumnsTest, TheViewCutsWideCharactersAndTabs) {
  const std::string line =
      "ab\xE4\xB8\xAD"
      "cd";  // columns: a 0, b 1, wide 2-3, c 4, d 5
  using V = VisibleChar;
  // Compares all seven values that the rows spell out, in the order offset, length, viewColumn,
  // columns, cutLeft, cutRight, isTab.
  auto same = [](const V& a, const V& b) {
    return a.offset == b.offset && a.length == b.length && a.viewColumn == b.viewColumn &&
           a.columns == b.columns && a.cutLeft == b.cutLeft && a.cutRight == b.cutRight &&
           a.isTab == b.isTab;
  };
  struct Case {
    const char* name;
    std::string line;
    std::size_t first, width, tabWidth;
    std::vector<V> shown;
  };
  // With first 3 and width 2 the view shows columns 3 and 4: the right half of the wide character,
  // marked cutLeft, then c at view column 1. The tab covers columns 0 to 7 while the view shows 2
  // to 5, so four columns remain and both sides are cut. In the last row first + width would wrap
  // around to 0, yet b must still be shown.
  const Case cases[] = {
      {"cut on the left",
       line,
       3,
       2,
       8,
       {{2, 3, 0, 1, true, false, false}, {5, 1, 1, 1, false, false, false}}},
      {"cut on the right",
       line,
       0,
       3,
       8,
       {{0, 1, 0, 1, false, false, false},
        {1, 1, 1, 1, false, false, false},
        {2, 3, 2, 1, false, true, false}}},
      {"whole", line, 2, 2, 8, {{2, 3, 0, 2, false, false, false}}},
      {"a tab cut on both sides", "\tx", 2, 4, 8, {{0, 1, 0, 4, true, true, true}}},
      {"past the end", line, 30, 10, 8, {}},
      {"no width", line, 0, 0, 8, {}},
      {"as wide as can be", "ab", 1, SIZE_MAX, 8, {{1, 1, 0, 1, false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<V> shown = VisibleChars(c.line, c.first, c.width, c.tabWidth);
    // Fatal, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(shown.size(), c.shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(same(shown[i], c.shown[i])) << i;
  }
}

// Random lines from pieces that meet every rule: stray bytes of all kinds,
// controls, tabs, marks, joiners, regional indicators, jamo, emoji and
// sequences cut anywhere.
std::string RandomLine(std::mt19937& random) {
  // The zero byte is built with a count because a literal "\0" would convert to an empty string.
  static const std::vector<std::string> kPieces = {
      "a",
      " ",
      "\t",
      std::string(1, '\0'),
      "\x1B",
      "\r",
      "\xCC\x81",          // combining acute
      "\xE2\x80\x8D",      // ZWJ
      "\xE2\x80\x8B",      // ZWSP
      "\xEF\xB8\x8F",      // VS16
      "\xF0\x9F\x87\xAB",  // regional indicator
      "\xF0\x9F\x91\xA8",  // man
      "\xF0\x9F\x8F\xBD",  // skin tone
      "\xE1\x84\x80",
      "\xE1\x85\xA1",
      "\xE1\x86\xA8",
      "\xEA\xB0\x80",  // jamo L V T, LV
      "\xE0\xA4\x95",
      "\xE0\xA4\xBF",
      "\xE0\xA5\x8D",  // ka, i, virama
      "\xE4\xB8\xAD",
      "\xD1\x85",
      "\xE0\xB8\xB3",
  };
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  // Four equal chances: a single random byte, a piece cut short, and two that fall to the default
  // and add a whole piece, so about half the additions are well formed.
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string line;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    switch (kind(random)) {
      case 0: line.push_back(static_cast<char>(byte(random))); break;
      case 1: {  // a piece cut short
        const std::string& p = kPieces[piece(random)];
        // The kept length runs from 1 to the full size, so a piece of one byte is left whole and
        // nothing empty is added.
        line += p.substr(0, std::uniform_int_distribution<std::size_t>(1, p.size())(random));
        break;
      }
      default: line += kPieces[piece(random)];
    }
  }
  return line;
}

TEST(ColumnsPropertyTest, BoundariesAndColumnsAgreeOnRandomBytes) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::mt19937 random(seed);
    const std::string line = RandomLine(random);
    // Mode, tab width and view are derived from the seed, so the seed in the trace is enough to
    // repeat a failure. Tab widths run from 1 to 8; width 0 is left to the table.
    const ByteMode mode = seed % 5 == 0 ? kEightBit : kUtf8;
    const std::size_t tabWidth = 1 + seed % 8;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<std::size_t> bounds = BoundariesOf(line, mode);
    // BoundariesOf can give up at its step limit, so this shows that the walk did reach the end
    // before the list is relied on.
    ASSERT_EQ(bounds.back(), line.size());
    // One entry more than the line has bytes, since the end offset is a boundary too.
    std::vector<bool> isBound(line.size() + 1, false);
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      isBound[bounds[i]] = true;
      if (i > 0) {
        ASSERT_LT(bounds[i - 1], bounds[i]);
        ASSERT_EQ(PrevBoundary(line, bounds[i], mode), bounds[i - 1]);
      }
      // Walking back from a boundary finds the same boundary.
      ASSERT_EQ(CharStart(line, bounds[i], mode), bounds[i]);
    }
    std::size_t lastColumn = 0;
    for (std::size_t at = 0; at <= line.size(); ++at) {
      ASSERT_EQ(IsBoundary(line, at, mode), isBound[at]) << at;
      const std::size_t column = ColumnOf(line, at, tabWidth, mode);
      // Columns may stay equal within a character but must not fall as the offset grows.
      ASSERT_GE(column, lastColumn) << at;
      lastColumn = column;
      if (isBound[at]) {
        // The way back from column to offset is exact only because each character takes at least
        // one column, even a lone mark or a control; a character of no width would share its
        // column with the next one.
        ASSERT_EQ(OffsetAtColumn(line, column, tabWidth, mode), at) << at;
      } else {
        ASSERT_EQ(column, ColumnOf(line, CharStart(line, at, mode), tabWidth, mode)) << at;
      }
    }
    // The view shows each column once, whatever its edges.
    const std::size_t first = seed % 7, width = 1 + seed % 9;
    // The view column where the next character must start. Each one has to begin where the last
    // ended, which rules out gaps and overlaps.
    std::size_t next = 0;
    for (const VisibleChar& v : VisibleChars(line, first, width, tabWidth, mode)) {
      ASSERT_EQ(v.viewColumn, next);
      ASSERT_GE(v.columns, 1u);
      next += v.columns;
    }
    ASSERT_EQ(next, std::min(width, LineWidth(line, tabWidth, mode) > first
                                        ? LineWidth(line, tabWidth, mode) - first
                                        : 0));
  }
}

TEST(ColumnsTest, TheTableNamesItsUnicodeVersion) {
  // Widths and cluster rules can differ between Unicode versions, so a table from another version
  // fails here even if the cases above happen to pass.
  EXPECT_EQ(CharTableUnicodeVersion(), "15.0.0");
}

}  // namespace
}  // namespace zek::testing
