// Random keys against the invariants: after every key the chain of records is
// consistent, the text area the editor drew step by step equals what the
// records say, the cursor stands where the editing state says, and the line
// number counts the lines above the cursor.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "display/redisplay.h"
#include "harness/harness.h"
#include "harness/screen_check.h"
#include "harness/text_builder.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

const char* const kKeys[] = {
    "RETURN",     "TAB",         "LF",           "SHIFT LF",          "BS",
    "ESC",        "INSERT",      "KEYPAD 7",     "KEYPAD ENTER",      "UP",
    "DOWN",       "LEFT",        "RIGHT",        "SHIFT UP",          "SHIFT DOWN",
    "SHIFT LEFT", "SHIFT RIGHT", "CTRL UP",      "CTRL DOWN",         "CTRL LEFT",
    "CTRL RIGHT", "PREV SCREEN", "NEXT SCREEN",  "SHIFT PREV SCREEN", "SHIFT NEXT SCREEN",
    "DEL",        "REMOVE",      "SHIFT REMOVE", "CTRL REMOVE",
};

std::vector<std::string> StartingText(std::mt19937& random) {
  std::vector<std::string> lines;
  std::uniform_int_distribution<int> kind(0, 9);
  for (int i = 0; i < 40; ++i) {
    int k = kind(random);
    int length = k < 2   ? 0
                 : k < 7 ? 1 + static_cast<int>(random() % 30)
                         : 60 + static_cast<int>(random() % 150);
    std::string line;
    for (int c = 0; c < length; ++c)
      line += static_cast<char>(random() % 3 == 0 ? ' ' : 'a' + random() % 26);
    lines.push_back(line);
  }
  return lines;
}

// The cursor's line number worked out from the chain.
int LineNumberFromChain(const Editor& editor) {
  int n = 1;
  for (Offset line = editor.edit.curLine; IsPrevRecord(editor.text.prevLink(line));
       line = editor.text.prevLink(line))
    ++n;
  return n;
}

std::optional<std::string> Violation(Harness& h) {
  const Editor& e = h.editor();
  if (auto chain = CheckChain(e)) return "chain: " + *chain;
  if (auto screen = TextAreaMismatch(e)) return "screen: " + *screen;
  int wantCol = std::min(e.edit.curCol - 2 - e.edit.hOffset, 80);
  if (h.CursorRow() != e.edit.cursorRow || h.CursorCol() != wantCol) {
    std::ostringstream out;
    out << "cursor at " << h.CursorRow() << "," << h.CursorCol() << ", state says "
        << e.edit.cursorRow << "," << wantCol;
    return out.str();
  }
  if (LineNumberFromChain(e) != e.edit.lineNumber)
    return "line number " + std::to_string(e.edit.lineNumber);
  if (e.edit.cursorRow < 1 || e.edit.cursorRow > 22) return "cursor row out of the text area";
  if (e.edit.cursorRow - 1 > LineNumberFromChain(e) - 1)
    return "the screen's top line does not exist";
  if ((e.edit.hOffset - 1) % 30 != 0) return "view offset not a step of 30";
  int column = e.edit.curCol - 3;
  if (!e.edit.lineOpen && (column < e.edit.hOffset || column > e.edit.hOffset + 80))
    return "cursor outside the view";
  return std::nullopt;
}

class RandomKeys : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomKeys, KeepTheInvariants) {
  const unsigned seed = GetParam();
  std::mt19937 random(seed);
  Harness h;
  h.Start();
  SetLines(h.editor(), StartingText(random));
  h.editor().settings.autoIndent = seed % 2 == 1;
  Redisplay(h.editor());
  PlaceCursor(h.editor());

  std::string history;
  for (int step = 0; step < 3000; ++step) {
    std::string key;
    int pick = static_cast<int>(random() % 100);
    if (pick < 45) {
      key = std::string(1, static_cast<char>(' ' + random() % 95));
      h.Code(static_cast<KeyCode>(static_cast<unsigned char>(key[0])));
    } else {
      key = kKeys[random() % std::size(kKeys)];
      h.Key(key);
    }
    history += " [" + key + "]";
    if (history.size() > 400) history.erase(0, history.size() - 400);
    h.Run();
    ASSERT_FALSE(h.ended()) << "seed " << seed << ", step " << step;
    auto violation = Violation(h);
    ASSERT_FALSE(violation) << "seed " << seed << ", step " << step << ": " << *violation
                            << "\nlast keys:" << history;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::Values(1u, 2u, 3u, 2024u));

}  // namespace
}  // namespace zek::testing
