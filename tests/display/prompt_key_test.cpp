// ESC alone and Ctrl-C cancel every prompt and question exactly as BREAK
// does; a paste types its characters into an entry but never finishes it,
// and answers no question.
#include "display/prompt_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "harness/harness.h"
#include "harness/records.h"

namespace zek::testing {
namespace {

struct PromptCase {
  const char* prompt;
  std::vector<std::string_view> keys;  // up to the prompt, which then waits
};

// Each prompt as the keys reach it in a text of two lines, "one" and "two e",
// with other.txt beside it.
const PromptCase kPrompts[] = {
    {"the search string of FIND", {"FIND", "o"}},
    {"the pattern of ADDTNL OPTIONS, a SELECT pending", {"ADDTNL OPTIONS", "o", "SELECT"}},
    {"the replacement of SHIFT FIND", {"SHIFT FIND", "e", "RETURN", "E"}},
    {"the count of SHIFT FIND", {"SHIFT FIND", "e", "RETURN", "E", "RETURN", "3"}},
    {"the confirmation question of SHIFT FIND",
     {"SHIFT FIND", "e", "RETURN", "E", "RETURN", "RETURN"}},
    {"O.K. to replace?", {"SHIFT FIND", "e", "RETURN", "E", "RETURN", "RETURN", "y"}},
    {"the line number of RESUME", {"RESUME", "2"}},
    {"the file name of MAIN SCREEN", {"MAIN SCREEN", "N", "E", "W"}},
    {"the file name of SHIFT INSERT",
     {"SHIFT INSERT", "o", "t", "h", "e", "r", ".", "t", "x", "t"}},
    {"the CANCEL question", {"CANCEL"}},
    {"the save question over another file",
     {"MAIN SCREEN", "o", "t", "h", "e", "r", ".", "t", "x", "t", "RETURN", "EXIT"}},
    {"the first question of the options dialog", {"SHIFT MAIN SCREEN"}},
    {"the tab width of the options dialog", {"SHIFT MAIN SCREEN", "RETURN", "RETURN", "RETURN"}},
};

struct Outcome {
  std::vector<std::string> screen;
  int cursorRow;
  int cursorCol;
  std::vector<std::string> text;
  std::string fileName;
  bool ended;
  bool autoIndent;
};

// The prompt reached, answered with `cancel`, then "x" typed.
Outcome CancelWith(const PromptCase& c, std::string_view cancel) {
  Harness h(std::map<std::string, std::string>{{"ZEKBAK", "N"}});
  h.WriteFile("other.txt", "OTHER\n");
  h.Open("t.txt", "one\ntwo e\n");
  h.Keys(c.keys).Key(cancel).Key("x").Run();
  return {h.Screen(),
          h.CursorRow(),
          h.CursorCol(),
          Lines(h.editor()),
          h.editor().fileName,
          h.ended(),
          h.editor().settings.autoIndent};
}

TEST(PromptKeys, EscAndCtrlCCancelAsBreakDoes) {
  for (const PromptCase& c : kPrompts) {
    SCOPED_TRACE(c.prompt);
    const Outcome byBreak = CancelWith(c, "BREAK");
    // BREAK left the prompt: the "x" went into the text.
    ASSERT_FALSE(byBreak.ended);
    std::string all;
    for (const std::string& line : byBreak.text) all += line + "\n";
    EXPECT_EQ(std::count(all.begin(), all.end(), 'x'), 1) << all;
    for (const std::string_view cancel : {"ESC", "CTRL c"}) {
      SCOPED_TRACE(std::string(cancel));
      const Outcome other = CancelWith(c, cancel);
      EXPECT_EQ(other.screen, byBreak.screen);
      EXPECT_EQ(other.cursorRow, byBreak.cursorRow);
      EXPECT_EQ(other.cursorCol, byBreak.cursorCol);
      EXPECT_EQ(other.text, byBreak.text);
      EXPECT_EQ(other.fileName, byBreak.fileName);
      EXPECT_EQ(other.ended, byBreak.ended);
      EXPECT_EQ(other.autoIndent, byBreak.autoIndent);
    }
  }
}

// The keys of a paste as the decoder gives them.
std::vector<KeyCode> Pasted(std::string_view text) {
  std::vector<KeyCode> keys;
  bool first = true;
  for (const char ch : text) {
    std::uint8_t states = KeyCode::kPastedState;
    if (first) states |= KeyCode::kPasteBeginsState;
    first = false;
    keys.push_back(KeyCode::Character(static_cast<std::uint8_t>(ch)).withStates(states));
  }
  return keys;
}

TEST(PromptKeys, APasteTypesIntoAnEntryButNeverEndsOrEditsIt) {
  Harness h;
  h.Open("t.txt", "one\ntwo e\n");
  h.Key("FIND");
  for (const KeyCode key : Pasted("tw\ro\x7f\x1b")) h.Code(key);
  h.Checkpoint([](Harness& at) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at.editor().search.findText.data())),
              "two\x1b")
        << "the line break and DEL are dropped, ESC is a character";
  });
  h.Key("BREAK").Run();
}

TEST(PromptKeys, APasteAnswersNoQuestion) {
  Harness h;
  h.Open("t.txt", "one\n");
  h.Key("CANCEL");
  for (const KeyCode key : Pasted("y\r")) h.Code(key);
  h.Checkpoint([](Harness& at) {
    EXPECT_FALSE(at.ended());
    EXPECT_NE(at.Row(24).find("Are you sure you want to quit?"), std::string::npos);
  });
  h.Key("n").Run();
  EXPECT_FALSE(h.ended());
}

}  // namespace
}  // namespace zek::testing
