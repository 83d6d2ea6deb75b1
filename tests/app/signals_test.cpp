// Signals at every moment: a wish to end is seen while loading and while a
// macro plays, not only while waiting for a key; a terminal made too small
// shows a notice and waits until it is large enough again.
#include <gtest/gtest.h>

#include <string>

#include "app/editor.h"
#include "app/lifecycle.h"
#include "harness/harness.h"
#include "text/line_counts.h"

namespace zek::testing {
namespace {

constexpr char kNotice[] = "ZEK needs a terminal of at least 80 columns and 24 rows.";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void AskToEnd(Harness& h, int signal) {
  h.platform().pendingSignals.terminate = true;
  h.platform().pendingSignals.terminateSignal = signal;
}

// No key is given: only a look between the blocks of loading can end it.
TEST(SafePoints, LoadingEndsWhenASignalAsks) {
  std::string file;
  for (int n = 0; file.size() < 300'000; ++n)
    file += "a line of the file " + std::to_string(n) + "\r\n";
  Harness h;
  h.WriteFile("F.TXT", file);
  AskToEnd(h, 15);
  h.Start("F.TXT");
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 143);
  EXPECT_EQ(h.exitMessage(),
            "ended by signal 15; the text was not saved (it had no unsaved changes)");
  EXPECT_TRUE(h.ReadFile("F.TXT") == file);
  for (const char* name : {"ZEK.$$1", "ZEK.$$2", "ZEK.$$3", "F.TXT.save"}) {
    EXPECT_FALSE(h.FileExists(name)) << name;
  }
  EXPECT_EQ(Count(h.hostBytes(), "Insert ON"), 0u);  // the editing screen never came
}

// A macro's keys never wait for the keyboard; the signal is seen between
// them, before the rest of the macro plays.
TEST(SafePoints, APlayingMacroEndsWhenASignalAsks) {
  Harness h;
  h.Start();
  h.Type("b").Run();
  MacroTable& macros = h.editor().macros;
  for (int i = 0; i < 40; ++i) macros.words[i] = KeyCode::Character('a');
  macros.words[40] = KeyCode();
  macros.macroPlaying = true;
  macros.macroNext = 0;
  AskToEnd(h, 2);
  h.Run();  // no key from the keyboard: only the macro's own keys come
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 130);
  EXPECT_EQ(h.exitMessage(), "ended by signal 2; the text was saved in ZEK.save");
  EXPECT_EQ(h.ReadFile("ZEK.save"), "b\n");
}

// A jump across a large text walks when the line counts are lost, bringing
// the text in a chunk at a time; a signal stops the walk between two
// chunks, and the edit made before is kept.
TEST(SafePoints, AJumpAcrossALargeTextGivesWayToASignal) {
  std::string file;
  int lines = 0;
  for (; file.size() < 2'000'000; ++lines)
    file += "a line of the file " + std::to_string(lines) + "\r\n";
  Harness h;
  h.WriteFile("F.TXT", file);
  h.Start("F.TXT");
  h.Type("x").Run();
  // The signal comes once the walk has brought text in a few times.
  h.platform().signalAfterLooks = 10;
  ForgetLineCounts(h.editor());
  h.Keys({"SHIFT NEXT SCREEN", "y"}).Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 143);
  EXPECT_EQ(h.exitMessage(), "ended by signal 15; the text was saved in F.TXT.save");
  EXPECT_TRUE(h.ReadFile("F.TXT.save") == "x" + file);
  // It stopped on the way: far from the last line.
  EXPECT_GT(h.editor().edit.lineNumber, 1);
  EXPECT_LT(h.editor().edit.lineNumber, lines / 2);
}

TEST(SmallTerminal, ANoticeUntilTheTerminalIsLargeEnoughThenEverythingAgain) {
  Harness h;
  h.WriteFile("F.TXT", "one\r\ntwo\r\n");
  h.Start("F.TXT");
  const std::size_t before = h.hostBytes().size();
  TestPlatform& p = h.platform();
  p.hostSize = {20, 60};
  p.pendingSignals.resized = true;
  p.sizesWhileWaiting = {{20, 60}, {30, 79}, {24, 80}};
  h.Type("X").Run();
  ASSERT_FALSE(h.ended());
  EXPECT_EQ(p.waits, 3);
  const std::string sent = h.hostBytes().substr(before);
  // Once for 60x20 (not again while it stays so), once for 79x30.
  EXPECT_EQ(Count(sent, kNotice), 2u);
  const std::size_t lastNotice = sent.rfind(kNotice);
  const std::string after = sent.substr(lastNotice);
  // Then the whole screen from nothing, with the key typed meanwhile.
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(after.find("Insert ON"), std::string::npos);
  EXPECT_NE(after.find("Xone"), std::string::npos);
  EXPECT_EQ(h.RowTrimmed(1), "Xone");
}

TEST(SmallTerminal, ASignalWhileWaitingStillEndsAndKeepsTheText) {
  Harness h;
  h.WriteFile("F.TXT", "one\r\n");
  h.Start("F.TXT");
  h.Type("X").Run();
  TestPlatform& p = h.platform();
  p.hostSize = {10, 40};
  p.pendingSignals.resized = true;
  p.signalWhileWaiting = 1;
  h.Key("DOWN").Run();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.exitCode(), 129);
  EXPECT_EQ(h.exitMessage(), "ended by signal 1; the text was saved in F.TXT.save");
  EXPECT_EQ(h.ReadFile("F.TXT.save"), "Xone\r\n");
}

TEST(SmallTerminal, AGrowingTerminalNeedsNoNotice) {
  Harness h;
  h.Start();
  const std::size_t before = h.hostBytes().size();
  h.platform().hostSize = {40, 120};
  h.platform().pendingSignals.resized = true;
  h.Type("X").Run();
  EXPECT_EQ(h.platform().waits, 0);
  EXPECT_EQ(Count(h.hostBytes().substr(before), kNotice), 0u);
}

}  // namespace
}  // namespace zek::testing
