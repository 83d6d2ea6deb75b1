// The emergency file: every end the user did not choose (a signal, a fatal
// failure of the temporary files) keeps a text with unsaved edits in
// NAME.save, written new, in the form saving writes.
#include "files/emergency_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/lifecycle.h"
#include "harness/failing_file_service.h"
#include "harness/harness.h"
#include "text/line_store.h"
#include "text/paging_support.h"
#include "text/temp_files.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// Numbered lines with CR LF, up to `size` bytes: larger than the window
// when `size` is, so that the text lies in all three places.
std::string NumberedLines(std::size_t size) {
  std::string out;
  for (int n = 1; out.size() < size; ++n) {
    out += "line " + std::to_string(n) + " of the text, with some words after it\r\n";
  }
  return out;
}

// Ends the run through a terminating signal seen at the next key wait.
void EndBySignal(Harness& h, int signal) {
  h.platform().pendingSignals.terminate = true;
  h.platform().pendingSignals.terminateSignal = signal;
  h.Type("z").Run();
}

bool TempFilesGone(const Harness& h) {
  for (const char* name : {"ZEK.$$1", "ZEK.$$2", "ZEK.$$3"}) {
    if (h.FileExists(name)) return false;
  }
  return true;
}

class EmergencyTest : public ::testing::Test {
 protected:
  EmergencyTest() : EmergencyTest(std::make_unique<FailingFileService>()) {}
  explicit EmergencyTest(std::unique_ptr<FailingFileService> files)
      : failing_(*files), h_({}, std::move(files)) {}
  FailingFileService& failing_;
  Harness h_;
};

TEST(EmergencyNames, BesideTheFileNumberedThenZekSaveInTheStartUpDirectory) {
  struct Case {
    const char* file;
    std::vector<std::string> first;  // the first names, in order
  } const cases[] = {
      {"F.TXT", {"F.TXT.save", "F.TXT.save.1", "F.TXT.save.2"}},
      {"sub/notes", {"sub/notes.save", "sub/notes.save.1"}},
      {"", {"ZEK.save", "ZEK.save.1", "ZEK.save.2"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = EmergencyNames(c.file);
    ASSERT_GE(names.size(), c.first.size()) << c.file;
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(names[i], c.first[i]) << c.file;
    EXPECT_EQ(names.back(), "ZEK.save." + std::to_string(kEmergencyNumbers)) << c.file;
  }
  EXPECT_EQ(EmergencyNames("F.TXT")[kEmergencyNumbers + 1], "ZEK.save");
}

TEST(EmergencySave, EveryTerminatingSignalKeepsTheEditedText) {
  for (int signal : {15, 1, 2, 3}) {
    SCOPED_TRACE(signal);
    Harness h;
    h.WriteFile("F.TXT", "one\r\ntwo\r\n");
    h.Start("F.TXT");
    h.Key("DOWN").Type("X").Run();  // the line is still open
    EndBySignal(h, signal);
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitCode(), 128 + signal);
    EXPECT_EQ(h.exitMessage(),
              "ended by signal " + std::to_string(signal) + "; the text was saved in F.TXT.save");
    EXPECT_EQ(h.ReadFile("F.TXT.save"), "one\r\nXtwo\r\n");
    EXPECT_EQ(h.ReadFile("F.TXT"), "one\r\ntwo\r\n");
    EXPECT_FALSE(h.FileExists("F.BAK"));
    EXPECT_TRUE(TempFilesGone(h));
    struct stat st {};
    ASSERT_EQ(::lstat((h.dir() / "F.TXT.save").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(h.platform().ownFiles.empty());
  }
}

TEST(EmergencySave, ATextWithoutUnsavedEditsNeedsNone) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } const cases[] = {
      {"nothing typed", {"DOWN", "RIGHT"}},
      {"typed, then saved", {"a", "b", "EXIT", "DOWN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.WriteFile("F.TXT", "one\r\ntwo\r\n");
    h.Start("F.TXT");
    for (const std::string& key : c.keys) h.Key(key);
    h.Run();
    EndBySignal(h, 15);
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.exitCode(), 143);
    EXPECT_EQ(h.exitMessage(),
              "ended by signal 15; the text was not saved (it had no unsaved changes)");
    EXPECT_FALSE(h.FileExists("F.TXT.save"));
    EXPECT_TRUE(TempFilesGone(h));
  }
}

TEST(EmergencySave, NeverOverAnExistingFileNorThroughALink) {
  Harness h;
  h.WriteFile("F.TXT", "one\r\n");
  h.WriteFile("F.TXT.save", "an older rescue");
  h.WriteFile("victim", "keep me");
  fs::create_symlink("victim", h.dir() / "F.TXT.save.1");
  fs::create_symlink("nowhere", h.dir() / "F.TXT.save.2");  // dangling: still taken
  h.Start("F.TXT");
  h.Type("new ").Run();
  EndBySignal(h, 1);
  EXPECT_EQ(h.exitMessage(), "ended by signal 1; the text was saved in F.TXT.save.3");
  EXPECT_EQ(h.ReadFile("F.TXT.save.3"), "new one\r\n");
  EXPECT_EQ(h.ReadFile("F.TXT.save"), "an older rescue");
  EXPECT_EQ(h.ReadFile("victim"), "keep me");
  EXPECT_TRUE(fs::is_symlink(h.dir() / "F.TXT.save.2"));
  EXPECT_FALSE(fs::exists(h.dir() / "nowhere"));
}

// The copy is written as a save would write it: the file's own line ends,
// tabs and characters, and its final Ctrl-Z only when it had one.
TEST(EmergencySave, TheCopyKeepsTheFileForm) {
  const std::string files[] = {"caf\u00e9\n\tx \u20ac\n", "a\tb\r\n\xe9\r\n\x1a"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Harness h;
    h.Open("F.TXT", file);
    h.Type("X").Run();
    EndBySignal(h, 15);
    EXPECT_EQ(h.ReadFile("F.TXT.save"), "X" + file);
  }
}

TEST(EmergencySave, ATextWithoutANameGoesToZekSave) {
  Harness h;
  h.Start();
  h.Type("hello").Key("RETURN").Type("world").Run();
  EndBySignal(h, 15);
  EXPECT_EQ(h.exitMessage(), "ended by signal 15; the text was saved in ZEK.save");
  EXPECT_EQ(h.ReadFile("ZEK.save"), "hello\nworld\n");
}

TEST_F(EmergencyTest, ADirectoryThatRefusesTheFileSendsItToTheStartUpDirectory) {
  fs::create_directory(h_.dir() / "sub");
  h_.WriteFile("sub/F.TXT", "one\r\n");
  failing_.FailCreateOf("sub/F.TXT.save");
  h_.Start("sub/F.TXT");
  h_.Type("X").Run();
  EndBySignal(h_, 15);
  EXPECT_EQ(h_.exitMessage(), "ended by signal 15; the text was saved in ZEK.save");
  EXPECT_EQ(h_.ReadFile("ZEK.save"), "Xone\r\n");
  EXPECT_FALSE(h_.FileExists("sub/F.TXT.save.1"));  // the rest of that place was not tried
}

TEST_F(EmergencyTest, AFileThatCannotBeWrittenIsNotLeftHalfWritten) {
  h_.WriteFile("F.TXT", NumberedLines(3000));
  h_.Start("F.TXT");
  h_.Type("X").Run();
  failing_.FailWriteAfterBytes(1000);
  EndBySignal(h_, 15);
  EXPECT_EQ(h_.exitCode(), 143);
  EXPECT_EQ(h_.exitMessage(),
            "ended by signal 15; the text was not saved: no emergency file could be written");
  EXPECT_FALSE(h_.FileExists("F.TXT.save"));
  EXPECT_TRUE(TempFilesGone(h_));
  EXPECT_TRUE(h_.platform().ownFiles.empty());
}

// An unreadable temporary file costs its own piece and no more; the
// message says that the copy is not whole.
TEST_F(EmergencyTest, WhatCanStillBeReadIsKeptWhenATemporaryFileFails) {
  const std::string original = NumberedLines(200'000);
  h_.WriteFile("F.TXT", original);
  h_.Start("F.TXT");
  h_.Type("X").Key("DOWN").Run();
  ASSERT_FALSE(h_.ended());
  failing_.RefuseReadOn(h_.editor().temp.afterFile());
  EndBySignal(h_, 15);
  EXPECT_EQ(h_.exitMessage(),
            "ended by signal 15; the temporary files could not all be read; what could be read "
            "of the text was saved in F.TXT.save");
  const std::string kept = h_.ReadFile("F.TXT.save");
  const std::string edited = "X" + original;
  ASSERT_GT(kept.size(), 40'000u);
  ASSERT_LT(kept.size(), edited.size());
  // The window's text, in the file's form (which has no final Ctrl-Z).
  EXPECT_TRUE(kept == edited.substr(0, kept.size()));
}

// A real failure of the temporary files while editing: paging in finds the
// after file unreadable. The text in memory survives the fatal end.
TEST_F(EmergencyTest, AFatalEndOfTheTemporaryFilesKeepsTheTextFirst) {
  const std::string original = NumberedLines(200'000);
  h_.WriteFile("F.TXT", original);
  h_.Start("F.TXT");
  h_.Type("X").Run();
  failing_.RefuseReadOn(h_.editor().temp.afterFile());
  h_.Key("SHIFT NEXT SCREEN").Run();
  ASSERT_TRUE(h_.ended());
  EXPECT_EQ(h_.exitCode(), 1);
  EXPECT_EQ(h_.exitMessage(),
            "SORRY! Can't read temp files. The temporary files could not all be read; what could "
            "be read of the text was saved in F.TXT.save.");
  const std::string kept = h_.ReadFile("F.TXT.save");
  EXPECT_EQ(kept.substr(0, 20), ("X" + original).substr(0, 20));
  EXPECT_EQ(h_.ReadFile("F.TXT"), original);
  EXPECT_TRUE(TempFilesGone(h_));
}

TEST(EmergencySave, AFatalEndWithTheTextWholeKeepsAllOfIt) {
  Harness h;
  h.WriteFile("F.TXT", "one\r\ntwo");
  h.Start("F.TXT");
  h.Key("DOWN").Key("SHIFT RIGHT").Type("!").Run();
  EXPECT_EQ(FatalMessageOf([&] { FatalError(h.editor(), temp_message::kNotEnoughRoom); }),
            "SORRY! Not enough room for temporary files. The text was saved in F.TXT.save.");
  EXPECT_EQ(h.ReadFile("F.TXT.save"), "one\r\ntwo!");
}

// CANCEL's Yes gives the edits up on purpose: a fatal end on the way out
// (the temporary files cannot be deleted) keeps nothing.
TEST_F(EmergencyTest, AnEndTheUserChoseKeepsNoCopy) {
  h_.WriteFile("F.TXT", "one\r\n");
  h_.Start("F.TXT");
  h_.Type("X").Run();
  failing_.FailRemoveOf("ZEK.$$2");
  h_.Key("CANCEL").Type("y").Run();
  ASSERT_TRUE(h_.ended());
  EXPECT_EQ(h_.exitMessage(), "WARNING: Temporary files not deleted.");
  EXPECT_FALSE(h_.FileExists("F.TXT.save"));
}

// The emergency copy is the text saving writes, byte for byte, wherever
// the random keys left the window and the open line: each copy is compared
// with the file EXIT writes right after it.
TEST(EmergencyModel, TheCopyIsWhatSavingWrites) {
  for (unsigned seed : {11u, 12u, 13u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Harness h;
    h.WriteFile("big.txt", NumberedLines(150'000 + 100'000 * (seed % 3)));
    h.Start("big.txt");
    ASSERT_FALSE(h.ended());
    static const char* const kKeys[] = {"UP",
                                        "DOWN",
                                        "LEFT",
                                        "RIGHT",
                                        "RETURN",
                                        "TAB",
                                        "INSERT",
                                        "CTRL DOWN",
                                        "CTRL UP",
                                        "NEXT SCREEN",
                                        "PREV SCREEN",
                                        "SHIFT RIGHT",
                                        "SHIFT LEFT",
                                        "SHIFT NEXT SCREEN",
                                        "SHIFT PREV SCREEN"};
    int copies = 0;
    for (int step = 0; step < 1500; ++step) {
      if (random() % 2 == 0) {
        h.Code(KeyCode::Character(static_cast<std::uint8_t>('a' + random() % 26)));
      } else {
        h.Key(kKeys[random() % std::size(kKeys)]);
      }
      h.Run();
      ASSERT_FALSE(h.ended()) << "step " << step << ": " << h.exitMessage();
      if (step % 250 != 249 || !h.editor().edit.textChanged) continue;
      const EmergencyOutcome kept =
          SaveEmergencyCopy(h.editor(), h.editor(), h.editor().saveReserve, h.editor().platform);
      ASSERT_EQ(kept.kind, EmergencyOutcome::Kind::kSaved) << "step " << step;
      EXPECT_EQ(kept.name, copies == 0 ? "big.txt.save" : "big.txt.save." + std::to_string(copies));
      ++copies;
      EXPECT_FALSE(h.editor().edit.textChanged);
      h.Key("EXIT").Run();
      ASSERT_FALSE(h.ended());
      ASSERT_TRUE(h.ReadFile(kept.name) == h.ReadFile("big.txt"))
          << "step " << step << ": the copy differs from the saved file";
      if (auto chain = CheckChain(h.editor())) FAIL() << "step " << step << ": " << *chain;
    }
    EXPECT_GT(copies, 2);
  }
}

}  // namespace
}  // namespace zek::testing
