// BREAK typed while a search or a replace works through a large text: the
// work stops at its next look at the keyboard, with the busy message shown
// until then; a search leaves the cursor where it was, a replace keeps the
// replacements made, and keys typed meanwhile are kept for afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

constexpr char kSearching[] = "Searching. . .";

// Where a look finds the busy message: on row 24, or among the bytes sent
// since the last look (a replace shows it for the search of each pass and
// closes it again before the next).
enum class Busy { kOnRow24, kSentMeanwhile };

// Checkpoints the work meets at its looks at the keyboard, each finding
// `busy`, then BREAK, seen at look `look`. Returns the count of looks that
// ran.
std::shared_ptr<int> BreakAtLook(Harness& h, int look, const std::string& busy,
                                 Busy where = Busy::kOnRow24) {
  auto looks = std::make_shared<int>(0);
  h.TakeTranscript();
  for (int i = 0; i < look; ++i) {
    h.Checkpoint([looks, busy, where](Harness& at) {
      ++*looks;
      const std::string shown = where == Busy::kOnRow24 ? at.Row(24) : at.TakeTranscript();
      EXPECT_NE(shown.find(busy), std::string::npos) << "look " << *looks << ": " << at.Row(24);
    });
  }
  h.Key("BREAK");
  return looks;
}

// "Z first", some megabytes of lines without a Q or a Z, and a last line of
// 200 dashes and a Q: a forward search from the start looks for the Q, a
// backward one from the end for the Z.
std::string FarApart() {
  std::string file = "Z first\r\n";
  const std::string filler = "the quick brown fox 0123456789\r\n";
  while (file.size() < 4'000'000) file += filler;
  return file + std::string(200, '-') + "Q\r\n";
}

std::vector<std::string_view> WildAnyTimes199ThenQ() {
  std::vector<std::string_view> keys = {"ADDTNL OPTIONS"};
  for (int i = 0; i < 199; ++i) keys.insert(keys.end(), {"SELECT", "x"});
  keys.insert(keys.end(), {"Q", "RETURN"});
  return keys;
}

struct StoppedSearch {
  const char* what;
  bool fromLastLine;  // else from the first
  std::vector<std::string_view> keys;
};

const StoppedSearch kStoppedSearches[] = {
    {"a plain search forward", false, {"FIND", "Q", "RETURN"}},
    {"a plain search backward", true, {"FIND", "UP", "Z", "RETURN"}},
    {"a wild-card search of 199 wild cards and a letter", false, WildAnyTimes199ThenQ()},
    {"a wild-card search backward", true, {"ADDTNL OPTIONS", "UP", "Z", "RETURN"}},
};

TEST(BreakLongWork, StopsASearchAndTheCursorStays) {
  const std::string file = FarApart();
  for (const StoppedSearch& c : kStoppedSearches) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Open("far.txt", file);
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    if (c.fromLastLine) h.Keys({"SHIFT NEXT SCREEN"}).Run();
    const LineNumber line = h.editor().edit.lineNumber;
    h.Keys(c.keys);
    const auto looks = BreakAtLook(h, 2, kSearching);
    h.Run();
    EXPECT_EQ(*looks, 2) << "both looks came while the search ran";
    EXPECT_EQ(h.editor().edit.lineNumber, line) << "the match beyond was not reached";
    EXPECT_EQ(h.editor().edit.curCol - 3, 1) << "nor anything else";
    EXPECT_EQ(h.Row(24).find(kSearching), std::string::npos) << h.Row(24);
    EXPECT_NE(h.Row(24).find("Line:"), std::string::npos) << h.Row(24);
    EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
    EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
    // The search itself is whole: without BREAK it finds the Q.
    h.Keys(c.keys).Run();
    EXPECT_NE(h.editor().edit.lineNumber, line) << "found when left to run";
  }
}

TEST(BreakLongWork, KeysTypedDuringTheSearchAreKept) {
  Harness h;
  h.Open("far.txt", FarApart());
  h.Keys({"FIND", "Q", "RETURN"});
  h.Checkpoint([](Harness&) {});
  h.Keys({"z", "RIGHT ARROW"});
  h.Checkpoint([](Harness&) {});
  h.Keys({"BREAK", "y", "DOWN ARROW"}).Run();
  EXPECT_EQ(LineAt(h.editor(), 1), "zZy first") << "typed in order, after the search stopped";
  EXPECT_EQ(h.editor().edit.lineNumber, 2u);
}

TEST(BreakLongWork, StopsAReplaceKeepingTheReplacementsMade) {
  std::string file;
  for (int i = 0; i < 3000; ++i) file += "ab ab\n";
  Harness h;
  h.Open("many.txt", file);
  h.Keys({"SHIFT FIND", "a", "RETURN", "c", "RETURN"}).Type("65535").Keys({"RETURN", "n"});
  const auto looks = BreakAtLook(h, 3, kSearching, Busy::kSentMeanwhile);
  h.Run();
  EXPECT_EQ(*looks, 3);
  EXPECT_EQ(h.Screen()[23].find("WARNING"), std::string::npos) << "no count ran out";
  EXPECT_EQ(CheckChain(h.editor()), std::nullopt);
  EXPECT_EQ(TextAreaMismatch(h.editor()), std::nullopt);
  h.Key("EXIT").Run();
  const std::string saved = h.ReadFile("many.txt");
  const auto made = std::count(saved.begin(), saved.end(), 'c');
  EXPECT_GT(made, 0) << "some replaced before BREAK";
  EXPECT_LT(made, 6000) << "BREAK stopped the rest";
  // Each pass begins after the cursor: the first a is passed over.
  std::string expected = file;
  for (std::size_t at = 1, n = 0; static_cast<long>(n) < made; ++at) {
    if (expected[at] == 'a') {
      expected[at] = 'c';
      ++n;
    }
  }
  EXPECT_TRUE(saved == expected) << "the first matches replaced, the others as they were";
}

}  // namespace
}  // namespace zek::testing
