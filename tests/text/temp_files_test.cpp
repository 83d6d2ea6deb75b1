// Creating and deleting the temporary files: new files only, other names
// when the usual ones are taken, and every end of the program deleting them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/lifecycle.h"
#include "shell/shell_escape.h"
#include "text/paging_fixture.h"

namespace zek::testing {
namespace {

namespace fs = std::filesystem;

// Drives CreateTempFiles and DeleteTempFiles against real files, while a FailingFileService makes
// chosen creations or removals fail. The fixture keeps a reference to that service after handing
// it to the harness, so a test can arrange a failure, call the editor code and then look at both
// the editor's TempFiles and the directory. Fatal ends come back as messages through
// FatalMessageOf. Tests that need fallback directories or a started program build their own
// Harness instead.
class TempFilesTest : public ::testing::Test {
 protected:
  TempFilesTest() : TempFilesTest(std::make_unique<FailingFileService>()) {}
  explicit TempFilesTest(std::unique_ptr<FailingFileService> files)
      : failing_(*files), h_({}, std::move(files)) {}
  Editor& editor() { return h_.editor(); }
  // Has to stay declared before h_: members are initialised in declaration order, and after the
  // move into h_ the pointer would be empty when it is dereferenced here.
  FailingFileService& failing_;
  Harness h_;
};

TEST_F(TempFilesTest, ThreeNewFilesOnlyTheOwnerMayUseAndAZeroedSwapSegment) {
  CreateTempFiles(editor());
  const TempFiles& temp = editor().temp;
  const std::array<std::string, 3> expected{"ZEK.$$1", "ZEK.$$2", "ZEK.$$3"};
  EXPECT_EQ(temp.names, expected);
  for (int role = 0; role < 3; ++role) {
    EXPECT_NE(temp.handles[role], kNoFile);
    EXPECT_EQ(h_.FileMode(expected[role]), 0600u) << expected[role];
    EXPECT_EQ(fs::file_size(expected[role]), 0u);
  }
  EXPECT_EQ(temp.after, 1);
  EXPECT_EQ(temp.afterPosition, 0);
  EXPECT_EQ(temp.beforeLength, 0);
  // The size comes first because all_of is also true for an empty range, which would let a missing
  // swap segment pass as zeroed.
  ASSERT_EQ(temp.swap.size(), kSwapSize);
  EXPECT_TRUE(std::all_of(temp.swap.begin(), temp.swap.end(), [](auto b) { return b == 0; }));
}

// One taken name rules out its whole set. ZEK fails on the link and on ZEK.$$2, ZEK1 gets as far
// as its third name, and ZEK2 is the first set with all three names free.
TEST_F(TempFilesTest, TakenNamesAreLeftAloneAndTheNextFreeSetIsUsed) {
  h_.WriteFile("ZEK.$$2", "someone else's");
  h_.WriteFile("victim", "keep me");
  fs::create_symlink("victim", "ZEK.$$1");
  h_.WriteFile("ZEK1.$$3", "left behind");
  CreateTempFiles(editor());

  const std::array<std::string, 3> expected{"ZEK2.$$1", "ZEK2.$$2", "ZEK2.$$3"};
  EXPECT_EQ(editor().temp.names, expected);
  EXPECT_EQ(h_.ReadFile("ZEK.$$2"), "someone else's");
  // Creating through the link at ZEK.$$1 would have emptied or overwritten this file.
  EXPECT_EQ(h_.ReadFile("victim"), "keep me");
  EXPECT_TRUE(fs::is_symlink("ZEK.$$1"));
  EXPECT_EQ(h_.ReadFile("ZEK1.$$3"), "left behind");
  // What a taken set made before meeting the taken name is gone again.
  EXPECT_FALSE(fs::exists("ZEK1.$$1"));
  EXPECT_FALSE(fs::exists("ZEK1.$$2"));
  EXPECT_FALSE(fs::exists("ZEK.$$3"));

  DeleteTempFiles(editor());
  for (const std::string& name : expected) EXPECT_FALSE(fs::exists(name));
  EXPECT_EQ(h_.ReadFile("ZEK.$$2"), "someone else's");
}

// Unlike a taken name, a refused creation does not lead on to ZEK1. The two files made before the
// third one failed must be gone after the fatal end.
TEST_F(TempFilesTest, AFileThatCannotBeCreatedIsFatal) {
  failing_.FailCreateOf("ZEK.$$3");
  EXPECT_EQ(FatalMessageOf([&] { CreateTempFiles(editor()); }),
            "SORRY! Can't create the temporary files.");
  EXPECT_FALSE(fs::exists("ZEK.$$1"));
  EXPECT_FALSE(fs::exists("ZEK.$$2"));
}

// A current directory that takes no temporary files (read-only, say): the
// first fallback directory that takes a whole set holds them, and reopening
// after a shell and deleting at the end find them there.
TEST(TempFilesFallbackTest, ACurrentDirectoryThatRefusesThemSendsThemToAFallback) {
  struct Case {
    const char* what;
    std::vector<std::string> fallbacks;  // under the test's directory, but ""
    std::string expected;
  };
  const Case cases[] = {
      {"the first fallback", {"tmp_a", "tmp_b"}, "tmp_a"},
      {"an empty one is skipped", {"", "tmp_b"}, "tmp_b"},
      {"a missing one is passed over", {"missing", "tmp_a"}, "tmp_a"},
      {"a trailing slash", {"tmp_a/"}, "tmp_a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = std::make_unique<FailingFileService>();
    FailingFileService& failing = *files;
    Harness h({}, std::move(files));
    // Both directories exist in every case, so the unused one can be checked for leftovers at the
    // end; "missing" is left uncreated.
    for (const char* made : {"tmp_a", "tmp_b"}) fs::create_directory(h.dir() / made);
    std::vector<std::string> fallbacks;
    for (const std::string& name : c.fallbacks) {
      // An empty name is passed on as it is. Joined to h.dir() it would name the test's own
      // directory, a usable fallback, and nothing would be skipped.
      fallbacks.push_back(name.empty() ? name : (h.dir() / name).string());
    }
    h.editor().startupDirectory = h.dir().string();  // as start-up sets it
    // Only the bare names are refused. The same file names behind a fallback directory must still
    // be creatable.
    for (int role = 1; role <= 3; ++role) failing.FailCreateOf("ZEK.$$" + std::to_string(role));
    CreateTempFiles(h.editor(), fallbacks);
    const TempFiles& temp = h.editor().temp;
    for (int role = 0; role < 3; ++role) {
      // Compared as a string, so the "tmp_a/" case also demands a single slash between directory
      // and file name.
      const std::string expected =
          (h.dir() / c.expected / ("ZEK.$$" + std::to_string(role + 1))).string();
      EXPECT_EQ(temp.names[role], expected);
      EXPECT_EQ(h.FileMode(expected), 0600u) << expected;
    }
    // The shell's closing and reopening finds the same files.
    const ClosedTempFiles closed =
        CloseFilesForShell(h.editor(), h.editor().buffers, h.editor().heldFiles);
    ReopenFilesAfterShell(h.editor(), h.editor(), h.editor(), h.editor().buffers,
                          h.editor().saveReserve, h.editor().heldFiles, h.editor().platform,
                          closed);
    // temp still refers to the editor's own record, so these are the handles as the reopening left
    // them.
    for (int role = 0; role < 3; ++role) EXPECT_NE(temp.handles[role], kNoFile);
    DeleteTempFiles(h.editor());
    for (const char* made : {"tmp_a", "tmp_b"}) EXPECT_TRUE(fs::is_empty(h.dir() / made)) << made;
  }
}

TEST_F(TempFilesTest, AFallbackThatRefusesThemTooIsFatal) {
  // With no name given, creation fails everywhere, so the test leaves nothing behind in /tmp.
  failing_.FailCreate();
  EXPECT_EQ(FatalMessageOf([&] { CreateTempFiles(editor(), {"/tmp"}); }),
            "SORRY! Can't create the temporary files.");
}

// A removal that fails must not keep the third file from being deleted, and the handle of the file
// left behind is cleared like the others.
TEST_F(TempFilesTest, DeletingForgetsEachFileFirstSoAFailedDeletionEnds) {
  CreateTempFiles(editor());
  failing_.FailRemoveOf("ZEK.$$2");
  EXPECT_EQ(FatalMessageOf([&] { DeleteTempFiles(editor()); }),
            "WARNING: Temporary files not deleted.");
  EXPECT_FALSE(fs::exists("ZEK.$$1"));
  EXPECT_TRUE(fs::exists("ZEK.$$2"));
  EXPECT_FALSE(fs::exists("ZEK.$$3"));
  for (FileHandle handle : editor().temp.handles) EXPECT_EQ(handle, kNoFile);
  // Nothing is left to do, and nothing is tried twice.
  failing_.Reset();
  EXPECT_EQ(FatalMessageOf([&] { DeleteTempFiles(editor()); }), "");
  // The removal would succeed now, so the file still being there shows that the second call did
  // not try it.
  EXPECT_TRUE(fs::exists("ZEK.$$2"));
}

// Another editor's files under the same names: ours were removed from
// outside and a second editor took the names; the first one's end must not
// delete the second's files, nor what a link at the name points to.
TEST_F(TempFilesTest, OnlyTheFilesItMadeAreDeleted) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> replace;  // what happens to a name from outside
    // Whether something must still lie at the replaced name after the editor has deleted its own
    // files.
    bool leftThere;
  } const cases[] = {
      {"removed from outside", [](const std::string& name) { fs::remove(name); }, false},
      {"removed, then made again by another editor",
       [](const std::string& name) {
         fs::remove(name);
         // The editor still holds the removed file open, so its inode stays in use and the new
         // file under the same name gets a different one.
         std::ofstream(name) << "another editor's";
       },
       true},
      {"replaced by a link",
       [](const std::string& name) {
         fs::remove(name);
         fs::create_symlink("victim", name);
       },
       true},
      {"renamed over by another file",
       [](const std::string& name) {
         std::ofstream("incoming") << "another editor's";
         // Here the name never goes missing: rename puts the other file in its place in one step.
         fs::rename("incoming", name);
       },
       true},
  };
  h_.WriteFile("victim", "keep me");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateTempFiles(editor());
    const std::array<std::string, 3> names = editor().temp.names;
    // Each round needs the plain names free again. A leftover ZEK.$$2 from the round before would
    // push this one on to the ZEK1 set.
    ASSERT_EQ(names[0], "ZEK.$$1");
    c.replace(names[1]);
    // Finding a foreign file, or none, at the name is no failed deletion, so no warning may
    // appear.
    EXPECT_EQ(FatalMessageOf([&] { DeleteTempFiles(editor()); }), "");
    EXPECT_FALSE(fs::exists(names[0]));
    EXPECT_FALSE(fs::exists(names[2]));
    // exists follows links, so is_symlink is asked as well to count the link itself, whatever
    // became of its target.
    EXPECT_EQ(fs::is_symlink(names[1]) || fs::exists(names[1]), c.leftThere);
    if (c.leftThere && !fs::is_symlink(names[1])) {
      EXPECT_EQ(h_.ReadFile(names[1]), "another editor's");
    }
    EXPECT_EQ(h_.ReadFile("victim"), "keep me");
    // Clears the name for the next case; remove just returns false when nothing is there.
    fs::remove(names[1]);
  }
}

TEST_F(TempFilesTest, ThePlatformKnowsTheFilesUntilTheyAreDeleted) {
  CreateTempFiles(editor());
  // The keys are the roles, the same indexes as in temp.names and temp.handles.
  const std::map<int, std::string> expected{{0, "ZEK.$$1"}, {1, "ZEK.$$2"}, {2, "ZEK.$$3"}};
  EXPECT_EQ(h_.platform().ownFiles, expected);
  EXPECT_TRUE(TempFilesHeld(editor().temp));
  DeleteTempFiles(editor());
  EXPECT_TRUE(h_.platform().ownFiles.empty());
  EXPECT_FALSE(TempFilesHeld(editor().temp));
}

TEST(TempFilesLifeTest, EveryEndOfTheProgramDeletesThem) {
  struct Case {
    const char* name;
    // May return, leaving the exit code in the harness, or leave by a ProgramEnded exception that
    // carries it; the loop below accepts both.
    std::function<void(Harness&)> end;
    int code;
  };
  const Case kCases[] = {
      {"CANCEL, then Yes",
       [](Harness& h) {
         h.Key("CANCEL").Type("y");
         h.Run();
       },
       0},
      {"a fatal error",
       [](Harness& h) { FatalError(h.editor(), "\x1b[1mSORRY!\x1b[0m Something.\x85$"); }, 1},
      {"a terminating signal",
       [](Harness& h) {
         h.platform().pendingSignals.terminate = true;
         // 15 is SIGTERM, and the expected code 128 + 15 = 143 is the one shells report for a
         // program ended by that signal.
         h.platform().pendingSignals.terminateSignal = 15;
         HandleSignals(h.editor());
       },
       128 + 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case, since the one before has already ended its program.
    Harness h;
    h.Start();
    ASSERT_FALSE(h.ended());
    // Without this check, files that were never made would pass as deleted below.
    for (const char* name : {"ZEK.$$1", "ZEK.$$2", "ZEK.$$3"}) ASSERT_TRUE(h.FileExists(name));
    // No case expects -1, so a code that was never set cannot match.
    int code = -1;
    try {
      c.end(h);
      code = h.exitCode();
    } catch (const ProgramEnded& end) {
      code = end.code;
    }
    EXPECT_EQ(code, c.code);
    for (const char* name : {"ZEK.$$1", "ZEK.$$2", "ZEK.$$3"}) EXPECT_FALSE(h.FileExists(name));
  }
}

}  // namespace
}  // namespace zek::testing
