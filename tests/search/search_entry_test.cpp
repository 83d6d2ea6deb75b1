// The entry of strings and patterns on the prompt row: what each key stores,
// what it shows, and what it refuses with a bell.
#include <gtest/gtest.h>

#include "search/pattern.h"
#include "search/search_fixture.h"

namespace zek::testing {
namespace {

std::string Stored(const SearchText& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), SearchLength(text));
}

struct EntryCase {
  const char* what;
  std::vector<std::string_view> keys;  // after the command key, before RETURN
  std::string stored;
  int bells = 0;
  friend void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.what; }
};

const EntryCase kStringCases[] = {
    {"characters are stored as typed", {"a", "B", " ", "~"}, "aB ~"},
    {"TAB is refused", {"a", "TAB", "b"}, "ab", 1},
    {"BS, LF and the ESC character (Alt-Esc) are taken", {"BS", "LF", "SHIFT ESC"}, "\x08\x0a\x1b"},
    {"DEL takes the last character back", {"a", "b", "DEL", "c"}, "ac"},
    {"DEL on an empty string does nothing", {"DEL", "DEL", "x"}, "x"},
    {"function and keypad keys beep", {"a", "F17", "KEYPAD 5", "CTRL a", "b"}, "ab", 3},
    {"SHIFT arrows are no direction keys", {"SHIFT UP", "SHIFT LEFT", "a"}, "a", 2},
    {"arrows change the direction only", {"UP", "a", "DOWN", "b"}, "ab"},
    // A UTF-8 text (the fixture's) holds its characters as their UTF-8
    // bytes, and the string the same.
    {"characters of any script as their UTF-8 bytes",
     {"\xd0\xb6", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"},
     "\xd0\xb6\xe4\xb8\xad\xf0\x9f\x98\x80"},
    {"a DEC Multinational key as the letter's UTF-8 bytes", {"\xe9"}, "\xc3\xa9"},
    {"DEL takes a whole character back", {"a", "\xf0\x9f\x98\x80", "DEL", "b"}, "ab"},
    {"DEL takes a combining mark alone", {"e", "\xcc\x81", "DEL"}, "e"},
};

class StringEntry : public SearchTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(StringEntry, StoresWhatItShows) {
  const EntryCase& c = GetParam();
  Show({"text"}, {1, 1});
  Queue(std::vector<std::string_view>{"FIND"} + c.keys);
  h.Checkpoint([&](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.findText), c.stored) << c.what;
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells) << c.what;
  });
  Queue({"RETURN"});
  h.Run();
  EXPECT_EQ(Stored(h.editor().search.findText), c.stored) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, StringEntry, ::testing::ValuesIn(kStringCases));

// The keys C1h and FEh are DEC Multinational: C1h is Á, which a UTF-8 text
// takes as its UTF-8 bytes; FEh holds no character and is refused. Neither
// byte goes into the string as itself, where the store keeps it only in
// its escapes.
TEST_F(SearchTest, TheKeysOfTheStoresEscapeBytesAreReadAsDecMultinational) {
  Show({"text"}, {1, 1});
  h.Key("FIND").Type("a").Code(KeyCode::Character(0xC1)).Code(KeyCode::Character(0xFE));
  h.Type("b");
  h.Checkpoint([&](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.findText),
              "a\xc3\x81"
              "b");
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  });
  h.Key("RETURN").Run();
}

const std::string kAny(1, '\x80');
const std::string kExcept(1, '\x84');

const EntryCase kPatternCases[] = {
    {"letters are folded to capitals", {"a", "B", "1"}, "AB1"},
    {"SELECT x is any character", {"SELECT", "x"}, kAny},
    {"so is SELECT X", {"SELECT", "X"}, kAny},
    {"and SELECT SHIFT X", {"SELECT", "SHIFT X"}, kAny},
    {"SELECT with the ESC character beeps and stores nothing",
     {"SELECT", "SHIFT ESC", "a"},
     "A",
     1},
    {"each class its code",
     {"SELECT", "-", "SELECT", "a", "SELECT", "~", "SELECT", "1", "SELECT", "RETURN", "SELECT", "n",
      "SELECT", "SPACE", "SELECT", "l", "SELECT", "u"},
     "\x82\x86\x88\x8a\x8c\x8e\x90\x92\x94"},
    {"SELECT SELECT q is all but q", {"SELECT", "SELECT", "q"}, kExcept + "Q"},
    {"SELECT SELECT RETURN is all but the line end",
     {"SELECT", "SELECT", "RETURN"},
     kExcept + "\x85"},
    {"after a refused TAB the two SELECTs still wait",
     {"SELECT", "SELECT", "TAB", "q"},
     kExcept + "Q",
     1},
    {"DEL after an exception takes both bytes", {"x", "SELECT", "SELECT", "q", "DEL"}, "X"},
    {"DEL takes one element", {"x", "SELECT", "1", "DEL", "y"}, "XY"},
    {"TAB is refused", {"TAB", "a"}, "A", 1},
    {"LF, and SHIFT LF as form feed", {"LF", "SHIFT LF", "BS", "SHIFT ESC"}, "\x0a\x0c\x08\x1b"},
    {"other function keys beep", {"F17", "REMOVE", "a"}, "A", 2},
    {"arrows change the direction only", {"UP", "a", "DOWN", "b"}, "AB"},
    {"a character of UTF-8 form is refused whole", {"a", "\xd0\xb6", "b"}, "AB", 1},
    {"and is no operand", {"SELECT", "SELECT", "\xd0\xb6", "b"}, "B", 1},
};

class PatternEntry : public SearchTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PatternEntry, StoresTheElements) {
  const EntryCase& c = GetParam();
  Show({"text"}, {1, 1});
  Queue(std::vector<std::string_view>{"ADDTNL OPTIONS"} + c.keys);
  h.Checkpoint([&](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.pattern), c.stored) << c.what;
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells) << c.what;
  });
  Queue({"RETURN"});
  h.Run();
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternEntry, ::testing::ValuesIn(kPatternCases));

TEST_F(SearchTest, AStringHoldsTwoHundredCharacters) {
  Show({"text"}, {1, 1});
  Queue(std::vector<std::string_view>{"FIND"} + Typed(std::string(201, 'q')));
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.findText), std::string(200, 'q'));
    EXPECT_EQ(Bells(h.TakeTranscript()), 1) << "the 201st beeps";
  });
  Queue({"DEL", "RETURN"});
  h.Run();
  EXPECT_EQ(Stored(h.editor().search.findText), std::string(199, 'q')) << "DEL took the 200th";
}

// A character is taken whole or not at all.
TEST_F(SearchTest, ACharacterThatWouldPassTwoHundredBytesIsRefused) {
  Show({"text"}, {1, 1});
  Queue(std::vector<std::string_view>{"FIND"} + Typed(std::string(199, 'q')) +
        std::vector<std::string_view>{"\xd0\xb6", "z"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.findText), std::string(199, 'q') + "z");
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  });
  Queue({"RETURN"});
  h.Run();
}

// An 8-bit text holds DEC Multinational bytes: the string takes a letter as
// its byte and refuses a character the set lacks.
TEST_F(SearchTest, AnEightBitTextTakesDecLettersOnly) {
  Show({"text"}, {1, 1});
  h.editor().form.encoding = TextEncoding::kEightBit;
  Queue({"FIND", "\xe9", "\xd0\xb6", "a"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.findText),
              "\xe9"
              "a");
    EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  });
  Queue({"RETURN"});
  h.Run();
}

TEST_F(SearchTest, APatternHoldsTwoHundredBytesAnExceptionTwo) {
  Show({"text"}, {1, 1});
  Queue(std::vector<std::string_view>{"ADDTNL OPTIONS"} + Typed(std::string(199, 'Q')));
  Queue({"SELECT", "SELECT", "x"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.pattern), std::string(199, 'Q'));
    EXPECT_EQ(Bells(h.TakeTranscript()), 1) << "no room for an exception";
  });
  Queue({"z", "y"});
  h.Checkpoint([](Harness& h) {
    EXPECT_EQ(Stored(h.editor().search.pattern), std::string(199, 'Q') + "Z");
    EXPECT_EQ(Bells(h.TakeTranscript()), 1) << "the 201st beeps";
  });
  Queue({"RETURN"});
  h.Run();
}

TEST_F(SearchTest, PromptsShowTheDirection) {
  Show({"text"}, {1, 1});
  Queue({"FIND", "a"});
  h.Checkpoint([](Harness& h) {
    EXPECT_TRUE(h.RowTrimmed(24).starts_with("──>  Find what?  a")) << h.RowTrimmed(24);
    EXPECT_EQ(h.CursorCol(), 19);
  });
  Queue({"UP"});
  h.Checkpoint([](Harness& h) {
    EXPECT_TRUE(h.RowTrimmed(24).starts_with("<──  Find what?  a")) << h.RowTrimmed(24);
    EXPECT_EQ(h.CursorCol(), 19) << "the typing position stays";
    EXPECT_TRUE(h.editor().search.findBackward);
  });
  Queue({"BREAK"});
  h.Run();
  EXPECT_TRUE(h.editor().search.findBackward) << "kept after BREAK";
  EXPECT_EQ(h.RowTrimmed(24).find("Find what"), std::string::npos);
  Queue({"SHIFT FIND", "a", "RETURN"});
  h.Checkpoint([](Harness& h) {
    EXPECT_TRUE(h.RowTrimmed(24).starts_with("<──  Replace with what?")) << h.RowTrimmed(24);
  });
  Queue({"DOWN", "RETURN"});
  h.Checkpoint([](Harness& h) {
    EXPECT_TRUE(h.RowTrimmed(24).starts_with("How many times (default=1, max=65535)?"))
        << h.RowTrimmed(24);
    EXPECT_FALSE(h.editor().search.findBackward) << "an arrow in the replacement turns it";
  });
  Queue({"BREAK"});
  h.Run();
}

TEST_F(SearchTest, ControlCharactersShowAsTheirGlyphs) {
  Show({"text"}, {1, 1});
  Queue({"FIND", "SHIFT ESC", "BS", "LF"});
  h.Checkpoint([](Harness& h) {
    const std::string sent = h.TakeTranscript();
    EXPECT_NE(sent.find("\x1b(0`\x1b(B\x1b(0"
                        "a\x1b(B\x1b(0"
                        "e\x1b(B"),
              std::string::npos);
  });
  Queue({"BREAK", "ADDTNL OPTIONS", "SELECT", "1", "SELECT", "SELECT", "q"});
  h.Checkpoint([](Harness& h) {
    const std::string sent = h.TakeTranscript();
    EXPECT_NE(sent.find("\x1b[1m1\x1b[m"), std::string::npos) << "a class in bold";
    EXPECT_NE(sent.find("\x1b[7mq\x1b[m"), std::string::npos) << "an exception in reverse";
  });
  Queue({"BREAK"});
  h.Run();
}

// A control byte reaches the entry as a character key (pasted, or played by
// a macro) and is taken, as every control but TAB is, shown as the
// form-feed symbol. The bytes the store keeps in escapes (01h, 02h, 03h,
// 1Ah) are found where a file holds them, in memory and beyond the window,
// and are replaced as well.
TEST(SearchEntryControls, TheBytesTheStoreEscapesAreTakenAndFound) {
  std::string far;
  for (int i = 0; i < 20000; ++i) far += "line of text number " + std::to_string(i) + "\n";
  for (const std::uint8_t byte : {0x01, 0x02, 0x03, 0x1A, 0x04}) {
    for (const bool beyondTheWindow : {false, true}) {
      const std::string what = "byte " + std::to_string(byte) + (beyondTheWindow ? ", far" : "");
      const std::string before = beyondTheWindow ? far : std::string("xx\n");
      Harness h;
      h.Open("text.txt", before + "ab" + static_cast<char>(byte) + "cd\n" + before);
      h.TakeTranscript();
      h.Key("FIND").Code(KeyCode::Character(byte));
      h.Checkpoint([&](Harness& at) {
        EXPECT_EQ(Stored(at.editor().search.findText), std::string(1, static_cast<char>(byte)))
            << what;
        const std::string sent = at.TakeTranscript();
        EXPECT_EQ(Bells(sent), 0) << what;
        EXPECT_NE(sent.find("\x1b(0c\x1b(B"), std::string::npos) << what;
      });
      const LineNumber line = beyondTheWindow ? 20001 : 2;
      h.Key("RETURN").Run();
      EXPECT_EQ(h.editor().edit.lineNumber, line) << what;
      EXPECT_EQ(h.editor().edit.curCol - kTextStart, 2) << what;
      h.Keys({"UP", "SHIFT FIND"}).Code(KeyCode::Character(byte));
      h.Keys({"RETURN", "=", "RETURN", "RETURN", "n", "SHIFT EXIT"}).Run();
      EXPECT_EQ(h.ReadFile("text.txt"), before + "ab=cd\n" + before) << what;
    }
  }
}

// The string entry shows a narrow character of any script as itself, a
// wide one as the stand-in: one cell a character.
TEST(SearchEntryEcho, NarrowCharactersShowAsThemselves) {
  Harness h;
  h.Start();
  h.Key("FIND").TypeText("\u0436x\u4e2d");
  h.Checkpoint([](Harness& h) {
    EXPECT_NE(h.RowTrimmed(24).find("\u0436x\ufffd"), std::string::npos) << h.RowTrimmed(24);
  });
  h.Key("RETURN").Run();
}

}  // namespace
}  // namespace zek::testing
