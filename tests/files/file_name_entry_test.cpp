// Typing a file name on row 24 (SHIFT INSERT, MAIN SCREEN), renaming the
// working file, and EXIT on a text without a name.
#include "files/file_name_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "harness/records.h"

namespace zek::testing {
namespace {

// The name the entry accepted, read by a rename: MAIN SCREEN, the keys,
// RETURN, and the working name afterwards.
struct EntryCase {
  const char* what;
  std::vector<std::string_view> keys;
  std::string name;  // the working name afterwards; "OLD.TXT" when unchanged
  int bells;
};

std::string Sixty(char c) { return std::string(60, c); }

TEST(FileNameEntry, KeysOfTheEntry) {
  const EntryCase kCases[] = {
      {"letters", {"N", "E", "W", ".", "T"}, "NEW.T", 0},
      {"the rubout key takes the last character back", {"A", "B", "DEL", "C"}, "AC", 0},
      {"the rubout key on an empty field does nothing", {"DEL", "DEL", "X"}, "X", 0},
      // A name is UTF-8: every character goes in whole, and the rubout key
      // takes a whole one back.
      {"a DEC Multinational letter is kept as UTF-8", {"A", "B", "\xe9"}, "AB\xc3\xa9", 0},
      {"Cyrillic", {"\xd1\x84", "\xd0\xb0", "."}, "\xd1\x84\xd0\xb0.", 0},
      {"the rubout key takes a whole character", {"A", "\xe4\xb8\xad", "DEL", "B"}, "AB", 0},
      {"the rubout key takes an emoji whole", {"\xf0\x9f\x98\x80", "DEL"}, "OLD.TXT", 0},
      {"TAB beeps and is not kept", {"A", "TAB", "B"}, "AB", 1},
      {"a function key beeps", {"A", "UP", "B"}, "AB", 1},
      {"a CTRL key beeps", {"A", "CTRL A", "B"}, "AB", 1},
      {"control characters are kept", {"A", "SHIFT ESC", "BS", "LF"}, "A\x1b\x08\x0a", 0},
      {"an empty entry changes nothing", {}, "OLD.TXT", 0},
  };
  for (const EntryCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.Open("OLD.TXT", "text\n");
    h.TakeTranscript();
    h.Key("MAIN SCREEN").Keys(c.keys).Key("RETURN").Run();
    EXPECT_EQ(h.editor().fileName, c.name);
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells);
  }
}

// A name in any script: the text is saved under it in the directory.
TEST(FileNameEntry, ATextIsSavedUnderACyrillicName) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.Key("MAIN SCREEN").TypeText("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt").Key("RETURN");
  h.Key("EXIT").Run();
  EXPECT_EQ(h.editor().fileName, "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt");
  EXPECT_EQ(h.ReadFile("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt"), "text\n");
}

// A character that would pass the sixty bytes is refused whole.
TEST(FileNameEntry, ACharacterThatDoesNotFitIsRefusedWhole) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.TakeTranscript();
  h.Key("MAIN SCREEN").Type(std::string(58, 'n')).TypeText("\xe4\xb8\xad").Key("x").Key("RETURN");
  h.Run();
  EXPECT_EQ(h.editor().fileName, std::string(58, 'n') + "x");
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
}

TEST(FileNameEntry, SixtyCharactersAtMost) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.TakeTranscript();
  h.Key("MAIN SCREEN").Type(Sixty('n')).Key("x").Key("RETURN").Run();
  EXPECT_EQ(h.editor().fileName, Sixty('n'));
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
}

TEST(FileNameEntry, BreakCancels) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.Key("MAIN SCREEN").Type("NEW").Key("BREAK").Run();
  EXPECT_EQ(h.editor().fileName, "OLD.TXT");
  // SHIFT INSERT too: nothing inserted, no message.
  h.Key("SHIFT INSERT").Type("OLD.TXT").Key("BREAK").Run();
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"text", ""}));
}

TEST(FileNameEntry, ThePromptAndTheEchoOnRow24) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.Key("MAIN SCREEN").Type("A").Key("SHIFT ESC").Checkpoint([](Harness& at) {
    EXPECT_EQ(at.RowTrimmed(24).rfind("Enter new file name:A\u25c6", 0), 0u) << at.Row(24);
  });
  h.Key("RETURN").Run();
  // The status shows the new name.
  EXPECT_NE(h.Row(24).find("File: A?"), std::string::npos) << h.Row(24);
}

TEST(Rename, TheNextSaveWritesTheNewNameAndLeavesTheOldFile) {
  Harness h;
  h.Open("OLD.TXT", "text\n");
  h.Type("x").Key("MAIN SCREEN").Type("NEW.TXT").Key("RETURN").Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("NEW.TXT"), "xtext\n");
  EXPECT_EQ(h.ReadFile("OLD.TXT"), "text\n");
  EXPECT_FALSE(h.FileExists("NEW.BAK"));
}

TEST(Rename, ATextWithoutANameCanBeSavedOnceNamed) {
  Harness h;
  h.Start();
  h.Type("hello").Key("EXIT").Checkpoint([](Harness& at) {
    // Nothing written; row 24 says how to give the text a name.
    EXPECT_NE(at.Row(24).find("MAIN SCREEN names it."), std::string::npos) << at.Row(24);
  });
  h.Key("MAIN SCREEN").Type("HELLO.TXT").Key("RETURN").Key("SHIFT EXIT").Run();
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 0);
  EXPECT_EQ(h.ReadFile("HELLO.TXT"), "hello\n");
}

}  // namespace
}  // namespace zek::testing

namespace zek::testing {
namespace {

TEST(FileNameEntry, ASixtyCharacterNameIsInserted) {
  // The 61st character beeps and is not kept, so the sixty name the file.
  const std::string name = std::string(56, 'n') + ".txt";
  Harness h;
  h.WriteFile(name, "inserted\n");
  h.Open("T.TXT", "text\n");
  h.TakeTranscript();
  h.Key("SHIFT INSERT").Type(name).Key("x").Key("RETURN").Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  EXPECT_EQ(Lines(h.editor()), (std::vector<std::string>{"inserted", "text", ""}));
  // The working name stays: the text has one.
  EXPECT_EQ(h.editor().fileName, "T.TXT");
}

}  // namespace
}  // namespace zek::testing
