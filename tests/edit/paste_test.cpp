// Pasted text goes into the text as it came: tabs as tabs, each line break a
// new line with the text's own line end, no auto-indent, DEL and escape
// sequences as characters; a paste the line cannot hold stops there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "blocks/block_view.h"
#include "console/key_decoder.h"
#include "harness/harness.h"
#include "harness/records.h"
#include "harness/screen_check.h"
#include "text/line_store.h"

namespace zek::testing {
namespace {

using Environment = std::map<std::string, std::string>;

// The keys a terminal's bracketed paste of `text` gives, through the decoder.
void Paste(Harness& h, std::string_view text) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~" + std::string(text) + "\x1b[201~");
  while (decoder.HasEvent()) {
    const KeyEvent event = decoder.PopEvent();
    if (event.kind == KeyEvent::Kind::kKey) h.Code(event.code);
  }
}

struct PasteCase {
  const char* name;
  bool autoIndent;
  bool overwrite;
  std::string file;   // before
  std::string paste;  // at the start of the file
  std::string saved;  // after EXIT
  int bells;
};

const PasteCase kPasteCases[] = {
    {"a Makefile keeps its tabs, auto-indent on", true, false, "",
     "all: zek\n\tcc -o zek main.c\n\t\techo done\n",
     "all: zek\n\tcc -o zek main.c\n\t\techo done\n", 0},
    {"indented lines do not stack up", true, false, "", "  one\n    two\n  three\n",
     "  one\n    two\n  three\n", 0},
    {"CR LF and CR are line breaks of an LF text", false, false, "end\n", "a\r\nb\rc\n",
     "a\nb\nc\nend\n", 0},
    {"a CR LF text gets its own line ends", false, false, "end\r\n", "a\nb\n", "a\r\nb\r\nend\r\n",
     0},
    {"escape sequences are characters", false, false, "", "x\x1b[15~\x1b[1;5Cy",
     "x\x1b[15~\x1b[1;5Cy\n", 0},
    {"DEL is no rubout, 03h no key: both beep", false, false, "",
     "ab\x7f\x03"
     "c",
     "abc\n", 2},
    {"the paste goes in before the text", false, false, "tail\n", "one\ntwo ", "one\ntwo tail\n",
     0},
    {"overwrite mode types over, RETURN goes to the next line", false, true, "hello\nworld\n",
     "HE\tL\nW", "HE\tLo\nWorld\n", 0},
};

TEST(Paste, GoesInAsItCame) {
  for (const PasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.name);
    Harness h(Environment{{"ZEKIND", c.autoIndent ? "Y" : "N"}, {"ZEKBAK", "N"}});
    h.Open("t.txt", c.file);
    if (c.overwrite) h.Key("INSERT");
    h.Run();
    h.TakeTranscript();
    Paste(h, c.paste);
    h.Run();
    EXPECT_EQ(Bells(h.TakeTranscript()), c.bells);
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    if (auto screen = TextAreaMismatch(h.editor())) FAIL() << *screen;
    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.ReadFile("t.txt"), c.saved);
  }
}

// A paste longer than the line can hold stops where the line is full, with
// the one message; the rest of it goes, and the next paste is typed again.
TEST(Paste, ALineFullPasteKeepsWhatWentInAndDropsTheRest) {
  Harness h(Environment{{"ZEKBAK", "N"}});
  const std::string full(0xFB00, 'q');
  h.Open("full.txt", "x\n" + full);
  h.Key("DOWN").Run();
  h.TakeTranscript();
  Paste(h, std::string(1400, 'a') + "\nlost\tbytes\n");  // about 1250 fit
  h.Run();
  EXPECT_EQ(h.RowTrimmed(24).substr(37), "SORRY! The line is full.");
  const std::string sent = h.TakeTranscript();
  EXPECT_EQ(Bells(sent), 1) << "the rest of the paste is dropped without a sound";
  EXPECT_EQ(sent.find("SORRY!"), sent.rfind("SORRY!")) << "the message is sent once";
  h.Key("UP").Run();  // to the end of "x"
  Paste(h, "yz");
  h.Run();
  if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
  h.Key("EXIT").Run();
  ASSERT_FALSE(h.ended()) << h.exitMessage();
  const std::string saved = h.ReadFile("full.txt");
  ASSERT_TRUE(saved.starts_with("xyz\n")) << saved.substr(0, 20);
  const std::string longLine = saved.substr(4);
  const std::size_t typed = longLine.size() - full.size();
  EXPECT_GT(typed, 1000u);
  EXPECT_LT(typed, 1400u);
  EXPECT_EQ(longLine, std::string(typed, 'a') + full);
}

// ESC alone types nothing into the text; Alt-Esc (SHIFT ESC) types the ESC
// character, and a paste may hold one.
TEST(Paste, EscAloneBeepsInTheText) {
  Harness h(Environment{{"ZEKBAK", "N"}});
  h.Open("t.txt", "");
  h.Run();
  h.TakeTranscript();
  h.Keys({"a", "ESC", "b", "SHIFT ESC", "c"}).Run();
  EXPECT_EQ(Bells(h.TakeTranscript()), 1);
  h.Key("EXIT").Run();
  EXPECT_EQ(h.ReadFile("t.txt"),
            "ab\x1b"
            "c\n");
}

// The block's end mark at the end of a line, after the cursor, travels with
// the text after the cursor that a line break of the paste carries down,
// also when the paste has stepped the view right on the way (then the line
// goes on open in place, its tail still waiting).
TEST(Paste, TheEndMarkAfterTheCursorGoesDownWithTheCarriedText) {
  const std::string line(180, 'w');
  // The cursor's column before the paste; from 166 on the view steps right
  // while the paste types in front of the tail.
  for (const int column : {150, 166, 170}) {
    SCOPED_TRACE("column " + std::to_string(column));
    Harness h(Environment{{"ZEKBAK", "N"}});
    h.Open("t.txt", line + "\nnext\n");
    for (int i = 1; i < column; ++i) h.Key("RIGHT");
    h.Key("CTRL SELECT").Run();  // the end mark at the line's end
    Paste(h, "  xa \x1b\r\n\t\n\r");
    h.Run();
    if (auto marks = MarkViolation(h.editor())) FAIL() << *marks;
    h.Key("UP").Run();
    if (auto chain = CheckChain(h.editor())) FAIL() << *chain;
    if (auto marks = MarkViolation(h.editor())) FAIL() << *marks;
    const Editor& e = h.editor();
    const std::string carried = line.substr(static_cast<std::size_t>(column - 1));
    EXPECT_EQ(LineText(e, e.block.blockEndLine), carried);
    EXPECT_EQ(e.block.blockEndCol, e.text.lineEnd(e.block.blockEndLine) - e.block.blockEndLine);
    h.Key("EXIT").Run();
    ASSERT_FALSE(h.ended()) << h.exitMessage();
    EXPECT_EQ(h.ReadFile("t.txt"), line.substr(0, static_cast<std::size_t>(column - 1)) +
                                       "  xa \x1b\n\t\n\n" + carried + "\nnext\n");
  }
}

}  // namespace
}  // namespace zek::testing
