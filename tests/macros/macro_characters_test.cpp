// Macros of characters beyond ASCII: every key of a character is recorded
// or none, the rubout key takes a whole character, and a recorded character
// plays back, from the macro file too; a macro file written before such
// characters were keys loads the same words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/character_keys.h"
#include "edit/open_line.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "macros/macro_file.h"
#include "macros/macro_table.h"

namespace zek::testing {
namespace {

const std::string kZhe = "\xd0\xb6";           // ж: two keys
const std::string kGrin = "\xf0\x9f\x98\x80";  // 😀: four keys

std::vector<KeyCode> SlotWords(const Editor& editor, int slot) {
  std::vector<KeyCode> words;
  for (int i = 0; i < MacroTable::kWordsPerSlot; ++i) {
    words.push_back(editor.macros.words[SlotStart(slot) + static_cast<std::size_t>(i)]);
  }
  return words;
}

std::vector<KeyCode> KeysOf(const std::string& utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto codePoint = DecodeUtf8(std::span<const std::uint8_t>(bytes, utf8.size()));
  const CharacterKeys keys = KeysOfCharacter(codePoint.value_or(0));
  return {keys.keys.begin(), keys.keys.begin() + static_cast<std::ptrdiff_t>(keys.count)};
}

TEST(MacroCharacters, ACharacterIsRecordedAsItsKeysAndPlaysBack) {
  Harness h;
  h.Start();
  h.Keys({"CTRL DO", "F17", "a"}).TypeText(kZhe).Key("CTRL RETURN").Run();
  std::vector<KeyCode> expected(MacroTable::kWordsPerSlot);
  expected[0] = KeyCode::Character('a');
  const std::vector<KeyCode> zhe = KeysOf(kZhe);
  std::copy(zhe.begin(), zhe.end(), expected.begin() + 1);
  EXPECT_EQ(SlotWords(h.editor(), 0), expected);
  h.Key("F17").Key("F17").Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"a" + kZhe + "a" + kZhe});
}

// The rubout key takes the character back whole, and its one cell.
TEST(MacroCharacters, TheRuboutKeyTakesAWholeCharacter) {
  Harness h;
  h.Start();
  h.Keys({"CTRL DO", "F18", "a"}).TypeText(kGrin).Keys({"DEL", "b", "CTRL RETURN"}).Run();
  EXPECT_EQ(SlotWords(h.editor(), 1)[0], KeyCode::Character('a'));
  EXPECT_EQ(SlotWords(h.editor(), 1)[1], KeyCode::Character('b'));
  EXPECT_EQ(SlotWords(h.editor(), 1)[2], KeyCode());
}

// 47 keys leave room for ж (two keys) but not for 😀 (four): it beeps and
// nothing of it is kept, and the slot's last word stays zero.
TEST(MacroCharacters, TheLimitTakesACharacterWholeOrNotAtAll) {
  Harness h;
  h.Start();
  h.TakeTranscript();
  h.Keys({"CTRL DO", "F19"}).Type(std::string(46, 'x'));
  h.TypeText(kGrin).TypeText(kZhe).TypeText(kZhe).Key("CTRL RETURN").Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 2);
  const std::vector<KeyCode> words = SlotWords(h.editor(), 2);
  const std::vector<KeyCode> zhe = KeysOf(kZhe);
  EXPECT_EQ(words[45], KeyCode::Character('x'));
  EXPECT_EQ(words[46], zhe[0]);
  EXPECT_EQ(words[47], zhe[1]);
  EXPECT_EQ(words[48], KeyCode());
  EXPECT_EQ(words[49], KeyCode());
}

TEST(MacroCharacters, ACharacterComesBackFromTheMacroFileAfterARestart) {
  std::string saved;
  {
    Harness h;
    h.Start();
    h.Keys({"CTRL DO", "PF1"}).TypeText(kZhe + kGrin).Key("x").Key("CTRL RETURN");
    h.Key("SHIFT DO").Run();
    saved = h.ReadFile("MACROS.ZEK");
  }
  ASSERT_EQ(saved.size(), kMacroFileSize);
  Harness h;
  h.WriteFile("MACROS.ZEK", saved);
  h.Start();
  h.Key("PF1").Run();
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{kZhe + kGrin + "x"});
}

// A file of today's words: letters, a DEC Multinational letter (é, E9h), a
// key with the first further state and a function key; it loads word for
// word and plays as before.
TEST(MacroCharacters, AnOlderMacroFileLoadsTheSameWords) {
  const std::vector<std::uint16_t> words = {0x0063, 0x00E9, 0x0020, 0x0861, 0x012D, 0x0062, 0x0000};
  std::string file(kMacroFileSize, '\0');
  for (std::size_t i = 0; i < words.size(); ++i) {
    file[2 * i] = static_cast<char>(words[i] & 0xFF);
    file[2 * i + 1] = static_cast<char>(words[i] >> 8);
  }
  Harness h;
  h.WriteFile("MACROS.ZEK", file);
  h.Start();
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(h.editor().macros.words[i].word(), words[i]) << "word " << i;
  }
  h.editor().form.encoding = TextEncoding::kEightBit;
  h.Key("F17").Run();
  CloseLine(h.editor(), h.editor());
  // c, é, space, a, LEFT, b.
  EXPECT_EQ(Lines(h.editor()), std::vector<std::string>{"c\xe9 ba"});
  h.Key("SHIFT DO").Run();
  EXPECT_TRUE(h.ReadFile("MACROS.ZEK") == file);
}

}  // namespace
}  // namespace zek::testing
